// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real executable run as a user runs it, in a given working directory.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

namespace shop::testing {

// How a run ended; its standard output and error as written (UTF-8 text).
struct ShopkeeperRun {
  int exit_code = -1;
  bool crashed = false;
  std::string out;
  std::string err;
};

// Runs `shopkeeper <arguments>` to its end in `directory` (empty: the test's own
// working directory) with the given environment.
ShopkeeperRun run_shopkeeper(
    const QStringList& arguments, const std::filesystem::path& directory = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// The same in two steps, for a test that acts on the process while it runs. A
// process still running when its QProcess goes is killed.
std::unique_ptr<QProcess> start_shopkeeper(
    const QStringList& arguments, const std::filesystem::path& directory = {},
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
ShopkeeperRun finish_shopkeeper(QProcess& process);

// Sends `signal` to the running process.
void send_signal(const QProcess& process, int signal);

// A path as an argument or environment value of the process.
inline QString path_text(const std::filesystem::path& path) {
  return QString::fromStdString(path.native());
}

// The test's environment without a session bus: no desktop notification reaches
// the desktop the tests run on.
QProcessEnvironment environment_without_session_bus(const std::filesystem::path& runtime_dir);
// The test's environment without a display of any kind.
QProcessEnvironment environment_without_display();

}  // namespace shop::testing
