// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gui/recorders.h"

#include <gtest/gtest.h>

#include <ostream>

#include "ui/gbk.h"

namespace shop::testing {

MessageRecorder::MessageRecorder() {
  // The previous sink is kept so that the destructor can put it back.
  previous_ = set_message_sink([this](const Message& message) { add(message); });
}

MessageRecorder::~MessageRecorder() {
  // The sink is restored first, so no message arrives during the check. Messages hold GBK text,
  // converted here so the failure message is readable.
  set_message_sink(previous_);
  for (const Message& message : take()) {
    ADD_FAILURE() << "unexpected message: " << from_gbk(message.text).toStdString();
  }
}

BrowserRecorder::BrowserRecorder() {
  previous_ = set_browser_sink([this](const Text& address) { add(address); });
}

// Unlike messages, addresses left untaken do not fail the test.
BrowserRecorder::~BrowserRecorder() {
  set_browser_sink(previous_);
}

}  // namespace shop::testing

namespace shop {

// Lets gtest compare messages with EXPECT_EQ.
bool operator==(const Message& a, const Message& b) {
  return a.text == b.text && a.title == b.title && a.flags == b.flags;
}

// gtest's hook for printing a Message in failure output, as {"text", "title", flags}.
void PrintTo(const Message& message, std::ostream* out) {
  *out << "{\"" << from_gbk(message.text).toStdString() << "\", \""
       << from_gbk(message.title).toStdString() << "\", " << message.flags << "}";
}

}  // namespace shop
