// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/browser_support.h"
#include "cli/user_data_directory.h"
#include "web/program_version.h"

namespace shop {
namespace {

// One entry per SHOP_COMMAND line of commands.def. `name` is matched against the first positional
// argument, `run` gets the command's arguments and returns the exit code, and `summary` is the
// command's line in the global help.
struct Command {
  const char* name;
  int (*run)(const QStringList& arguments);
  const char* summary;
};

// The table expands commands.def with SHOP_COMMAND as an aggregate initializer, so it and the
// declarations in the header come from one list. Its order is the order of the help's command list
// and of the lookup in command_named.
constexpr Command kCommands[] = {
#define SHOP_COMMAND(name, function, summary) {name, function, summary},
#include "cli/commands.def"
#undef SHOP_COMMAND
};

// Stays empty until set_browser_support is called. While its make_application is empty,
// start_browser_application returns false.
BrowserSupport installed_browser;

// The application object of the running command, and what it was made from.
std::unique_ptr<QCoreApplication> command_application;
// Set once make_application has produced an application. From then on, start_browser_application
// returns true without building another one.
bool browser_application = false;
// QCoreApplication keeps a reference to argc, so argc must outlive every application and lives at
// namespace scope. Its value of 1 passes only argv[0] to Qt, so options such as --dir never reach
// Qt's own argument handling.
int application_argc = 1;
// Set by run_command_line before the command's application is made. start_browser_application
// reuses it so the browser application gets the same program name.
char** application_argv = nullptr;

// Linear, exact and case-sensitive search over kCommands. It returns null for an unknown name,
// which run_command_line reports as a usage error.
const Command* command_named(const QString& name) {
  for (const Command& command : kCommands) {
    if (name == QLatin1String(command.name)) {
      return &command;
    }
  }
  return nullptr;
}

// A function rather than one shared object, so that the global parser and each CommandParser get
// equal options. The same --dir is then accepted both before and after a command's name.
QCommandLineOption directory_option() {
  return QCommandLineOption(QStringLiteral("dir"),
                            QStringLiteral("Work in DIR (created when missing) instead of the "
                                           "current directory."),
                            QStringLiteral("DIR"));
}

// The help text embeds user_data_directory(), so the path it shows is the one
// enter_chosen_directory enters.
QCommandLineOption user_data_option() {
  return QCommandLineOption(
      QStringLiteral("user-data"),
      QStringLiteral("Work in the user's data folder (%1, created when missing), as the "
                     "desktop menu entry does.")
          .arg(user_data_directory()));
}

// Creates the directory when missing and makes it the working directory.
bool enter_directory(const QString& directory, QString& reason) {
  // QFile::encodeName gives the file system's 8-bit form of the name, so std::filesystem receives
  // the bytes the platform expects.
  const std::filesystem::path path(QFile::encodeName(directory).toStdString());
  std::error_code error;
  // Succeeds without error when the directory already exists. The change of directory is tried
  // only if creation worked, so `error` keeps the first failure.
  std::filesystem::create_directories(path, error);
  if (!error) {
    std::filesystem::current_path(path, error);
  }
  // The reason reads as "cannot work in DIR: " followed by the system's message for the error
  // code, decoded from the local 8-bit encoding.
  if (error) {
    reason = QStringLiteral("cannot work in %1: %2")
                 .arg(directory, QString::fromLocal8Bit(error.message().c_str()));
    return false;
  }
  return true;
}

// Enters the directory that --dir or --user-data names; stays where it is without them.
bool enter_chosen_directory(const QCommandLineParser& parser, const QCommandLineOption& directory,
                            const QCommandLineOption& user_data, QString& reason) {
  // When both options are given, the call refuses rather than picking one, and the caller exits
  // with kExitUsage.
  if (parser.isSet(directory) && parser.isSet(user_data)) {
    reason = QStringLiteral("--dir and --user-data exclude each other");
    return false;
  }
  if (parser.isSet(user_data)) {
    return enter_directory(user_data_directory(), reason);
  }
  // Short-circuits: without --dir this returns true and the process stays in its current
  // directory.
  return !parser.isSet(directory) || enter_directory(parser.value(directory), reason);
}

QString global_help() {
  QString help =
      QStringLiteral(
          "Usage: shopkeeper [--dir DIR | --user-data] [COMMAND [ARGUMENTS]]\n"
          "Ranking check, friend-link check and shop code generation for Taobao and Paipai "
          "sellers.\n"
          "Without a command, opens the window.\n\n"
          "Options:\n"
          "  --dir DIR     Work in DIR (created when missing) instead of the current directory.\n"
          "  --user-data   Work in the user's data folder, %1 (created when\n"
          "                missing), as the desktop menu entry does.\n"
          "  --version     Print the version and exit.\n"
          "  -h, --help    Print this help and exit.\n\n"
          "Commands:\n")
          .arg(user_data_directory());
  // A field width of -14 left-aligns each name in 14 columns. For example, "friends" is followed
  // by 7 spaces and then its summary. A name of 14 or more characters runs straight into its
  // summary.
  for (const Command& command : kCommands) {
    help += QStringLiteral("  %1%2\n")
                .arg(QLatin1String(command.name), -14)
                .arg(QString::fromUtf8(command.summary));
  }
  help += QStringLiteral("\n'shopkeeper COMMAND --help' describes a command.");
  return help;
}

// Each line is converted to the locale's 8-bit encoding and flushed at once, so lines written to
// stdout and stderr appear in the order they were written.
void write_line(std::FILE* stream, const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

}  // namespace

void print_line(const QString& line) {
  write_line(stdout, line);
}

void print_error_line(const QString& line) {
  write_line(stderr, line);
}

// If this Qt build has no GBK decoder, the text is read as Latin-1, one character per byte,
// instead of failing.
QString from_gbk_text(const Text& text) {
  QStringDecoder decoder("GBK");
  return decoder.isValid() ? decoder.decode(QByteArray::fromStdString(text))
                           : QString::fromLatin1(text.c_str());
}

QString version_line() {
  return QStringLiteral("shopkeeper ") + QString::fromLatin1(kProgramVersion);
}

std::optional<int> run_command_line(int argc, char** argv) {
  QStringList arguments;
  // Every argument, including argv[0], is decoded from the local 8-bit encoding.
  // QCommandLineParser::parse treats the first element as the program name and skips it.
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }
  QCommandLineParser parser;
  // Everything after the command's name belongs to the command.
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
  const QCommandLineOption directory = directory_option();
  const QCommandLineOption user_data = user_data_option();
  const QCommandLineOption version(QStringLiteral("version"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  parser.addOptions({directory, user_data, version, help});
  // Fails on an unknown option or a --dir without a value given before the command name. For
  // example, "shopkeeper --foo" prints the parser's error and exits with 2.
  if (!parser.parse(arguments)) {
    print_error_line(QStringLiteral("shopkeeper: ") + parser.errorText());
    return kExitUsage;
  }
  // --version is checked before --help, so giving both prints only the version. Neither option
  // enters a directory.
  if (parser.isSet(version)) {
    print_line(version_line());
    return kExitSuccess;
  }
  if (parser.isSet(help)) {
    print_line(global_help());
    return kExitSuccess;
  }
  QString reason;
  // The directory is entered before the command is looked up. The window therefore opens there
  // (nullopt), and an unknown command still leaves a newly created directory behind.
  if (!enter_chosen_directory(parser, directory, user_data, reason)) {
    print_error_line(QStringLiteral("shopkeeper: ") + reason);
    return kExitUsage;
  }
  const QStringList positional = parser.positionalArguments();
  // Returning nullopt tells the caller to open the window.
  if (positional.isEmpty()) {
    return std::nullopt;
  }
  const Command* command = command_named(positional.front());
  if (command == nullptr) {
    print_error_line(QStringLiteral("shopkeeper: unknown command '%1' (see shopkeeper --help)")
                         .arg(positional.front()));
    return kExitUsage;
  }
  application_argv = argv;
  // The command runs with a plain QCoreApplication built from argc 1 and the real argv. It exists
  // only during run and is destroyed right after.
  command_application = std::make_unique<QCoreApplication>(application_argc, argv);
  QStringList command_arguments = positional.mid(1);
  // The command's parser skips its first argument as the program name. Putting "shopkeeper NAME"
  // there leaves only the command's own arguments to be parsed.
  command_arguments.prepend(QStringLiteral("shopkeeper ") + positional.front());
  const int exit_code = command->run(command_arguments);
  // Destroys whichever application exists at this point, including a browser application that
  // start_browser_application made during the run.
  command_application.reset();
  return exit_code;
}

void set_browser_support(BrowserSupport support) {
  installed_browser = std::move(support);
}

const BrowserSupport& browser_support() {
  return installed_browser;
}

// Qt allows one application object at a time, so the plain one is destroyed before
// make_application runs. If make_application returns null, a plain QCoreApplication is made again
// so the running command still has one, and false is returned. A later call then tries again.
bool start_browser_application(bool window) {
  if (browser_application) {
    return true;
  }
  if (!installed_browser.make_application) {
    return false;
  }
  command_application.reset();
  command_application =
      installed_browser.make_application(application_argc, application_argv, window);
  browser_application = command_application != nullptr;
  if (!browser_application) {
    command_application = std::make_unique<QCoreApplication>(application_argc, application_argv);
  }
  return browser_application;
}

// --dir and --user-data are added here. Callers add their own options through parser() before
// calling parse, which adds --help.
CommandParser::CommandParser(const QString& name, const QString& synopsis,
                             const QString& description)
    : name_(name),
      synopsis_(synopsis),
      directory_option_(directory_option()),
      user_data_option_(user_data_option()) {
  parser_.setApplicationDescription(description);
  parser_.addOptions({directory_option_, user_data_option_});
}

// Call parse once per CommandParser: each call adds another --help option.
std::optional<int> CommandParser::parse(const QStringList& arguments) {
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Print this help and exit."));
  parser_.addOption(help);
  // Unknown options or missing option values become "shopkeeper NAME: <error>" on stderr and exit
  // code 2.
  if (!parser_.parse(arguments)) {
    return usage_error(parser_.errorText());
  }
  if (parser_.isSet(help)) {
    QString text = parser_.helpText();
    // Qt's usage line names the executable's path; ours names the command.
    text.replace(0, text.indexOf(QLatin1Char('\n')),
                 QStringLiteral("Usage: shopkeeper %1 %2[--dir DIR | --user-data]")
                     .arg(name_, synopsis_.isEmpty() ? QString() : synopsis_ + QLatin1Char(' ')));
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return kExitSuccess;
  }
  QString reason;
  // Runs after the --help check, so asking for help never creates or enters a directory.
  if (!enter_chosen_directory(parser_, directory_option_, user_data_option_, reason)) {
    return usage_error(reason);
  }
  return std::nullopt;
}

int CommandParser::usage_error(const QString& reason) const {
  return fail(reason, kExitUsage);
}

int CommandParser::fail(const QString& reason, int exit_code) const {
  print_error_line(QStringLiteral("shopkeeper %1: %2").arg(name_, reason));
  return exit_code;
}

}  // namespace shop
