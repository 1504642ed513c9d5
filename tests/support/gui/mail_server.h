// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An SMTP server for tests (Debian's python3-aiosmtpd) on 127.0.0.1: each mail it
// receives is parsed by Python's mail parser, so a test sees what a mail reader shows.

#include <QJsonObject>
#include <QProcess>
#include <string>
#include <vector>

#include "support/core/temp_dir.h"

namespace shop::testing {

class MailServer {
 public:
  MailServer();
  ~MailServer();

  // "smtp://127.0.0.1:<port>"
  std::string address() const;
  int port() const { return port_; }
  // Every mail received so far: mail_from, rcpt_tos, from, to, subject,
  // content_type, charset, body, seven_bit, longest_line.
  std::vector<QJsonObject> mails() const;

 private:
  TempDir directory_;
  QProcess server_;
  int port_ = 0;
};

}  // namespace shop::testing
