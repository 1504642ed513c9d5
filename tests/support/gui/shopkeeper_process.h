// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real executable run as a user runs it, in a given working directory.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>

namespace shop::testing {

struct ShopkeeperRun {
  int exit_code = -1;
  bool crashed = false;
  QString out;
  QString err;
};

// Runs `shopkeeper <arguments>` to its end with the given environment.
ShopkeeperRun run_shopkeeper(const QStringList& arguments, const std::filesystem::path& directory,
                             const QProcessEnvironment& environment);
// The same in two steps, for a test that acts on the process while it runs.
std::unique_ptr<QProcess> start_shopkeeper(const QStringList& arguments,
                                           const std::filesystem::path& directory,
                                           const QProcessEnvironment& environment);
ShopkeeperRun finish_shopkeeper(QProcess& process);

// The test's environment without a session bus: no desktop notification reaches
// the desktop the tests run on.
QProcessEnvironment environment_without_session_bus(const std::filesystem::path& runtime_dir);

}  // namespace shop::testing
