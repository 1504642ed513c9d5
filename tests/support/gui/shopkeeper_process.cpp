// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gui/shopkeeper_process.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <csignal>

namespace shop::testing {

// Runs the shopkeeper executable as a QProcess with a given environment and working directory,
// waits for it to end, and collects its exit code, crash flag and both outputs. run_shopkeeper is
// start_shopkeeper followed by finish_shopkeeper; the split lets a test signal or inspect the
// process in between. The environment helpers copy the test's own environment and take variables
// out, so a run cannot reach the desktop's session bus or display.
ShopkeeperRun run_shopkeeper(const QStringList& arguments, const std::filesystem::path& directory,
                             const QProcessEnvironment& environment) {
  return finish_shopkeeper(*start_shopkeeper(arguments, directory, environment));
}

std::unique_ptr<QProcess> start_shopkeeper(const QStringList& arguments,
                                           const std::filesystem::path& directory,
                                           const QProcessEnvironment& environment) {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(environment);
  // An empty path gives an empty string, and QProcess then starts in the test's own working
  // directory.
  process->setWorkingDirectory(path_text(directory));
  process->start(QStringLiteral(SHOP_EXECUTABLE), arguments);
  EXPECT_TRUE(process->waitForStarted());
  return process;
}

ShopkeeperRun finish_shopkeeper(QProcess& process) {
  // The process may have ended while events were handled (a dialog's loop).
  EXPECT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(120000));
  // Outputs are read only once the process has ended, so they hold all it wrote.
  return {process.exitCode(), process.exitStatus() == QProcess::CrashExit,
          process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

void send_signal(const QProcess& process, int signal) {
  ::kill(static_cast<pid_t>(process.processId()), signal);
}

QProcessEnvironment environment_without_session_bus(const std::filesystem::path& runtime_dir) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  // XDG_RUNTIME_DIR points to runtime_dir, not to the test's own runtime directory.
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path_text(runtime_dir));
  return environment;
}

QProcessEnvironment environment_without_display() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM is removed as well, so no platform chosen for the tests carries over.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  return environment;
}

}  // namespace shop::testing
