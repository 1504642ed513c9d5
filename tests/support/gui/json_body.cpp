// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gui/json_body.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace shop::testing {

// Parsing text that is not JSON leaves the object empty, so callers then see missing fields.
QJsonObject json_body(const test_support::RecordedRequest& post) {
  QJsonParseError error;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(post.body), &error);
  // EXPECT rather than ASSERT lets the test go on; the failure message shows the raw body.
  EXPECT_EQ(error.error, QJsonParseError::NoError) << post.body;
  return document.object();
}

}  // namespace shop::testing
