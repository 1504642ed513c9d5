// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gui/mail_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

namespace shop::testing {
namespace {

QString record_file(const TempDir& directory) {
  return QString::fromStdString(directory.file("mails.jsonl").string());
}

}  // namespace

MailServer::MailServer() {
  // The script's errors show in the test output, while its standard output stays readable for the
  // port.
  server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server_.start(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral(SHOP_TEST_SUPPORT_DIR "/gui/mail_server.py"), record_file(directory_)});
  if (!server_.waitForStarted(10000)) {
    ADD_FAILURE() << "the mail server did not start";
    return;
  }
  // Waits until a whole line has arrived, or until 10 s pass with nothing new.
  while (!server_.canReadLine() && server_.waitForReadyRead(10000)) {
  }
  // A missing or non-numeric line leaves port 0, which the next check reports.
  port_ = server_.readLine().trimmed().toInt();
  EXPECT_GT(port_, 0) << "the mail server printed no port";
}

// directory_ is declared before server_, so the folder outlives the process that writes into it.
MailServer::~MailServer() {
  server_.kill();
  server_.waitForFinished(5000);
}

std::string MailServer::address() const {
  return "smtp://127.0.0.1:" + std::to_string(port_);
}

std::vector<QJsonObject> MailServer::mails() const {
  QFile file(record_file(directory_));
  std::vector<QJsonObject> mails;
  // Before the first mail, the record file may not exist yet; that case gives an empty list.
  if (!file.open(QIODevice::ReadOnly)) {
    return mails;
  }
  while (!file.atEnd()) {
    const QByteArray line = file.readLine();
    // A last line without its newline is left out, so a record still being written is not read
    // half.
    if (line.endsWith('\n')) {
      mails.push_back(QJsonDocument::fromJson(line).object());
    }
  }
  return mails;
}

}  // namespace shop::testing
