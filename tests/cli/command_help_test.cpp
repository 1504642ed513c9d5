// SPDX-License-Identifier: GPL-3.0-or-later
// The help of the command line speaks in one voice: every command's usage line ends
// with the working-directory options, every description of an option, an argument or
// a command is a sentence (a capital first, a full stop last), and every command
// says what its exit status means.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/gui/shopkeeper_process.h"

namespace shop {
namespace {

QString help_of(const QStringList& arguments) {
  const testing::ShopkeeperRun run = testing::run_shopkeeper(arguments);
  EXPECT_EQ(run.exit_code, 0) << arguments.join(' ').toStdString();
  return QString::fromStdString(run.out);
}

// The entries of the help's lists: a line that starts with two blanks opens one, a
// deeper indented line continues it. Each entry is its name and its description.
struct Entry {
  QString name;
  QString description;
};

std::vector<Entry> listed_entries(const QString& help) {
  static const QRegularExpression opening(QStringLiteral("^  (\\S.*?)  +(\\S.*)$"));
  static const QRegularExpression continuation(QStringLiteral("^   +(\\S.*)$"));
  std::vector<Entry> entries;
  for (const QString& line : help.split(QLatin1Char('\n'))) {
    if (const QRegularExpressionMatch match = opening.match(line); match.hasMatch()) {
      entries.push_back({match.captured(1), match.captured(2)});
    } else if (const QRegularExpressionMatch more = continuation.match(line);
               more.hasMatch() && !entries.empty()) {
      entries.back().description += QLatin1Char(' ') + more.captured(1);
    }
  }
  return entries;
}

void expect_sentences(const std::vector<Entry>& entries, const QString& where) {
  ASSERT_FALSE(entries.empty()) << where.toStdString();
  for (const Entry& entry : entries) {
    const QString& text = entry.description;
    EXPECT_TRUE(text.front().isUpper() && text.endsWith(QLatin1Char('.')))
        << where.toStdString() << ": " << entry.name.toStdString() << ": " << text.toStdString();
  }
}

std::vector<QString> command_names(const QString& global_help) {
  std::vector<QString> names;
  const QString commands = global_help.mid(global_help.indexOf(QStringLiteral("Commands:")));
  for (const Entry& entry : listed_entries(commands)) {
    names.push_back(entry.name);
  }
  return names;
}

TEST(CommandHelp, GlobalHelpListsOptionsAndCommandsAsSentences) {
  const QString help = help_of({QStringLiteral("--help")});
  expect_sentences(listed_entries(help), QStringLiteral("shopkeeper --help"));
  EXPECT_GE(command_names(help).size(), 5u);
}

TEST(CommandHelp, EveryCommandSpeaksInTheSameVoice) {
  for (const QString& name : command_names(help_of({QStringLiteral("--help")}))) {
    SCOPED_TRACE(name.toStdString());
    const QString help = help_of({name, QStringLiteral("--help")});
    const QString usage = help.left(help.indexOf(QLatin1Char('\n')));
    EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: shopkeeper ") + name + ' '))
        << usage.toStdString();
    EXPECT_TRUE(usage.endsWith(QStringLiteral(" [--dir DIR | --user-data]")))
        << usage.toStdString();
    EXPECT_EQ(usage.count(QStringLiteral("--dir")), 1) << usage.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("\nExit status: 0 "))) << help.toStdString();
    expect_sentences(listed_entries(help.mid(help.indexOf(QStringLiteral("\nOptions:")))),
                     QStringLiteral("shopkeeper ") + name + QStringLiteral(" --help"));
  }
}

}  // namespace
}  // namespace shop
