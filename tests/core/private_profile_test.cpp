// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/private_profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/core/hostile_file_kinds.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using testing::gbk;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// Tests for reading and writing INI-style profile entries. read_profile_string returns a key's
// value from a section, or a default; write_profile_string sets one key in place;
// profile_file_problem reports whether a path can be used. Each parameterised case writes a file
// into a fresh TempDir, calls the function and compares either the value returned or the whole
// file afterwards. The read cases fix how names, blanks, quotes, line ends, duplicates and the
// 10239-byte cut are handled, and the write cases fix that only the one key line changes and the
// file's own line-end style is kept. Further tests cover paths that are not regular files,
// unwritable places and files at or past kProfileFileSizeLimit.
struct ReadCase {
  const char* name;
  // Whole content of a.ini, written byte for byte; it may be empty, so the read finds no section
  // and gives the default.
  Text file;
  Text section;
  Text key;
  // Returned when no key matches, after the same trailing-blank trim and cut a value gets, so " d
  // " comes back as " d".
  Text default_value;
  Text expected;
};

class ReadProfileString : public ::testing::TestWithParam<ReadCase> {};

// Each case gets its own TempDir, so no case sees a file left behind by another.
TEST_P(ReadProfileString, FollowsTheReadingRules) {
  const ReadCase& c = GetParam();
  TempDir dir;
  write_file(dir.file("a.ini"), c.file);
  EXPECT_EQ(read_profile_string(dir.file("a.ini"), c.section, c.key, c.default_value), c.expected);
}

// 12000 bytes is more than the 10239 a read returns, so a long value or default is seen cut to its
// first 10239 bytes.
const Text kLong(12000, 'x');

// Worked examples from the table: "[s]\r\na=1\r\n[t]\r\n[s]\r\nk=2\r\n" gives the default because
// only the first [s] is searched; "k=v\rw" gives "v" because a lone carriage return ends the line;
// "k=\"v'" keeps both quotes because they do not match. The lambda names each case after its first
// field, so a failure reports it as Cases/ReadProfileString.FollowsTheReadingRules/<name>.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadProfileString,
    ::testing::Values(
        ReadCase{"PlainValue", "[s]\r\nk=v\r\n", "s", "k", "d", "v"},
        ReadCase{"NamesIgnoreLetterCase", "[Edit]\r\nBox1=v\r\n", "eDIT", "box1", "d", "v"},
        ReadCase{"ChineseNames", "[" + gbk("编辑框") + "]\r\n" + gbk("编辑框1=连衣裙") + "\r\n",
                 gbk("编辑框"), gbk("编辑框1"), "", gbk("连衣裙")},
        // The trail byte of a two-byte character is no letter to fold, and no "]".
        ReadCase{"TrailBytesAreNotFolded", "[s]\r\n\x81\x61=v\r\n", "s", "\x81\x41", "d", "d"},
        ReadCase{"TrailByteIsNoClosingBracket", "[" + gbk("乚") + "]\r\nk=v\r\n", gbk("乚"), "k",
                 "d", "v"},
        ReadCase{"EmptyValue", "[s]\r\nk=\r\n", "s", "k", "d", ""},
        ReadCase{"CommentLineIsNoKey", "[s]\r\n;k=c\r\nk=v\r\n", "s", "k", "d", "v"},
        ReadCase{"FirstDuplicateKeyWins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "d", "1"},
        ReadCase{"OnlyFirstDuplicateSectionSearched", "[s]\r\na=1\r\n[t]\r\n[s]\r\nk=2\r\n", "s",
                 "k", "d", "d"},
        ReadCase{"KeyOfAnotherSectionNotSeen", "[t]\r\nk=1\r\n[s]\r\n", "s", "k", "d", "d"},
        ReadCase{"BlanksAroundNameAndValueDropped", "[ s ]\r\n  k \t= \t v w \t\r\n", "s", "k", "d",
                 "v w"},
        ReadCase{"DoubleQuotesRemoved", "[s]\r\nk= \" v \" \r\n", "s", "k", "d", " v "},
        ReadCase{"SingleQuotesRemoved", "[s]\r\nk='v'\r\n", "s", "k", "d", "v"},
        ReadCase{"UnmatchedQuotesKept", "[s]\r\nk=\"v'\r\n", "s", "k", "d", "\"v'"},
        ReadCase{"LoneQuoteKept", "[s]\r\nk=\"\r\n", "s", "k", "d", "\""},
        ReadCase{"LineWithoutEqualsIsNoKey", "[s]\r\nk\r\n", "s", "k", "d", "d"},
        ReadCase{"GarbageLinesIgnored", "junk\r\n=x\r\n[s]\r\n???\r\nk=v\r\n", "s", "k", "d", "v"},
        ReadCase{"LongValueCut", "[s]\r\nk=" + kLong + "\r\n", "s", "k", "d",
                 kLong.substr(0, 10239)},
        ReadCase{"DefaultLosesTrailingSpaces", "", "s", "k", " d  ", " d"},
        ReadCase{"LongDefaultCut", "", "s", "k", kLong, kLong.substr(0, 10239)},
        ReadCase{"LeadingControlsOfNamesDropped", "[s]\r\nk=v\r\n", "\t\x01 s", "\n k", "d", "v"},
        ReadCase{"LineFeedOnlyLines", "[s]\nk=v\n", "s", "k", "d", "v"},
        ReadCase{"LoneCarriageReturnsEndLines", "[t]\rk=1\r[s]\ra=2\rk=v\r", "s", "k", "d", "v"},
        ReadCase{"LoneCarriageReturnInsideCrLfFile", "[s]\r\nx=1\rk=v\r\n", "s", "k", "d", "v"},
        ReadCase{"LoneCarriageReturnEndsTheValue", "[s]\r\nk=v\rw\r\n", "s", "k", "d", "v"},
        ReadCase{"CarriageReturnAfterLineFeedIsABlankLine", "[s]\n\rk=v\n", "s", "k", "d", "v"},
        ReadCase{"LastLineWithoutBreak", "[s]\r\nk=v", "s", "k", "d", "v"},
        ReadCase{"InvalidGbkValueKept", "[s]\r\nk=\xFF\x80\r\n", "s", "k", "d", "\xFF\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// The default "d " loses its trailing blank, and a read must not create the file it looks for.
TEST(ReadProfileString, MissingFileGivesTheDefaultAndCreatesNothing) {
  TempDir dir;
  EXPECT_EQ(read_profile_string(dir.file("none.ini"), "s", "k", "d "), "d");
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.ini")));
}

// native() gives the path as a string so blanks can be put before it; the read drops them and
// still opens a.ini.
TEST(ReadProfileString, LeadingBlanksOfThePathDropped) {
  TempDir dir;
  write_file(dir.file("a.ini"), "[s]\r\nk=v\r\n");
  EXPECT_EQ(read_profile_string(" \t" + dir.file("a.ini").native(), "s", "k", "d"), "v");
}

// before is the whole file ahead of the write, and after is the whole file expected once the write
// is done.
struct WriteCase {
  const char* name;
  Text before;
  Text section;
  Text key;
  Text value;
  Text after;
};

class WriteProfileString : public ::testing::TestWithParam<WriteCase> {};

// The whole file is compared, so any change to another line, to a line end or to a missing final
// break fails the case.
TEST_P(WriteProfileString, ChangesOnlyItsKey) {
  const WriteCase& c = GetParam();
  TempDir dir;
  write_file(dir.file("a.ini"), c.before);
  write_profile_string(dir.file("a.ini"), c.section, c.key, c.value);
  EXPECT_EQ(read_file(dir.file("a.ini")), c.after);
}

// ExistingKeyKeepsItsPlace shows the key line is rewritten in place with the key spelled as passed
// ("K=new"). NewKeyAtTheEndOfItsSection puts the new line after the section's last key and before
// the blank line. Files whose lines end in "\r" or "\n" alone get new lines ending the same way,
// and a last line without a break gets one before the appended section.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteProfileString,
    ::testing::Values(
        WriteCase{"EmptyFileGetsTheSection", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        WriteCase{"ExistingKeyKeepsItsPlace", "[s]\r\na=1\r\nk=old\r\nb=2\r\n", "s", "K", "new",
                  "[s]\r\na=1\r\nK=new\r\nb=2\r\n"},
        WriteCase{"NewKeyAtTheEndOfItsSection", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "S", "k", "v",
                  "[s]\r\na=1\r\nk=v\r\n\r\n[t]\r\nb=2\r\n"},
        WriteCase{"NewKeyInAnEmptySection", "[s]\r\n[t]\r\n", "s", "k", "v",
                  "[s]\r\nk=v\r\n[t]\r\n"},
        WriteCase{"MissingSectionAppended", "[t]\r\nb=2\r\n", "s", "k", "v",
                  "[t]\r\nb=2\r\n[s]\r\nk=v\r\n"},
        WriteCase{"LastLineWithoutBreakEnded", "[t]\r\nb=2", "s", "k", "v",
                  "[t]\r\nb=2\r\n[s]\r\nk=v\r\n"},
        WriteCase{"OnlyFirstDuplicateSectionWritten", "[s]\r\na=1\r\n[s]\r\nk=2\r\n", "s", "k", "3",
                  "[s]\r\na=1\r\nk=3\r\n[s]\r\nk=2\r\n"},
        WriteCase{"FirstDuplicateKeyReplaced", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "3",
                  "[s]\r\nk=3\r\nk=2\r\n"},
        WriteCase{"ValueWrittenVerbatim", "", "s", "k", " \"v\" ", "[s]\r\nk= \"v\" \r\n"},
        WriteCase{"LeadingControlsOfNamesDropped", "", "\x02 s", "\t k", "v", "[s]\r\nk=v\r\n"},
        WriteCase{"LoneCarriageReturnFileKeepsItsLineEnds", "[s]\ra=1\r\r[t]\rk=2\r", "s", "k", "v",
                  "[s]\ra=1\rk=v\r\r[t]\rk=2\r"},
        WriteCase{"LoneCarriageReturnKeyReplaced", "[t]\rk=0\r[s]\rk=1\rb=2", "s", "k", "v",
                  "[t]\rk=0\r[s]\rk=v\rb=2"},
        WriteCase{"LoneCarriageReturnFileGetsTheSection", "[t]\rb=2", "s", "k", "v",
                  "[t]\rb=2\r[s]\rk=v\r"},
        WriteCase{"LineFeedFileKeepsItsLineEnds", "[s]\na=1\n", "s", "k", "v", "[s]\na=1\nk=v\n"},
        WriteCase{"OtherLinesUntouched",
                  "junk\r\n;c\r\n[s]\r\nx\r\nk=1\r\n[u]\r\nz=" + kLong + "\r\n", "s", "k", "2",
                  "junk\r\n;c\r\n[s]\r\nx\r\nk=2\r\n[u]\r\nz=" + kLong + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty value written for the second key reads back as "" rather than the default "d", so an
// empty value still counts as a present key.
TEST(WriteProfileString, WrittenValuesReadBack) {
  TempDir dir;
  const auto file = dir.file("a.ini");
  write_profile_string(file, gbk("编辑框"), gbk("编辑框1"), gbk("连衣裙"));
  write_profile_string(file, gbk("组合框"), gbk("组合框1"), "20");
  write_profile_string(file, gbk("编辑框"), gbk("编辑框2"), "");
  EXPECT_EQ(read_profile_string(file, gbk("编辑框"), gbk("编辑框1"), ""), gbk("连衣裙"));
  EXPECT_EQ(read_profile_string(file, gbk("组合框"), gbk("组合框1"), ""), "20");
  EXPECT_EQ(read_profile_string(file, gbk("编辑框"), gbk("编辑框2"), "d"), "");
}

// Only read bits are left, so the write cannot open the file and its old content must stay. A path
// inside a folder that does not exist must not lead to that folder being created.
TEST(WriteProfileString, ReadOnlyFileOrMissingFolderKeepsWhatWasThere) {
  TempDir dir;
  const auto file = dir.file("a.ini");
  write_file(file, "[s]\r\nk=1\r\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  write_profile_string(file, "s", "k", "2");
  EXPECT_EQ(read_file(file), "[s]\r\nk=1\r\n");

  write_profile_string(dir.file("missing/a.ini"), "s", "k", "2");
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// A section name that ends inside a two-byte character reads back as written (found
// by fuzzing: the "]" behind it was taken for the character's second byte).
TEST(WriteProfileString, SectionNameEndingInsideACharacterReadsBack) {
  // All sections are written into one file one after another, so each read must pick out its own
  // section among those written before it.
  TempDir dir;
  const auto file = dir.file("a.ini");
  for (const Text& section : {Text("\xB0"), Text("s\xB0"), Text("\xB0\xA1\xB0"), Text("\xB0]")}) {
    write_profile_string(file, section, "k", "v" + section);
    // PrintToString shows the section's raw bytes when the check fails.
    EXPECT_EQ(read_profile_string(file, section, "k", "d"), "v" + section)
        << ::testing::PrintToString(section);
  }
  // "s" was never written as a whole section name, so it must not match the section "s\xB0"
  // written above.
  EXPECT_EQ(read_profile_string(file, "s", "k", "d"), "d");
}

class ProfileHostileFiles : public ::testing::TestWithParam<testing::HostileFileCase> {};

// An INI file that is not a regular file, or beyond the cap, gives every default and
// is never written; a symlink is read and written through.
TEST_P(ProfileHostileFiles, GiveDefaultsAndAreLeftAlone) {
  const testing::HostileFileKind kind = GetParam().kind;
  // A process with effective user id 0 can still read the unreadable kind, so that case cannot
  // hold there and is skipped.
  if (kind == testing::HostileFileKind::unreadable && ::geteuid() == 0) {
    GTEST_SKIP() << "every file is readable for root";
  }
  TempDir dir;
  const auto file = dir.file("a.ini");
  const Text content = "[s]\r\nk=v\r\n";
  // The size is one byte past the cap; the too_large check below expects the file to keep exactly
  // that size after the write.
  testing::make_hostile_file(file, kind, kProfileFileSizeLimit + 1, content);
  // symlink_status does not follow links, so this is the type of the path itself. Comparing it
  // after the write shows that a symlink was not replaced by a regular file.
  const auto type_before = std::filesystem::symlink_status(file).type();
  // Only a symlink to a regular file is read through. A dangling symlink reads as missing, but the
  // write goes through it, so both symlink kinds read back "w" afterwards.
  const bool readable = kind == testing::HostileFileKind::symlink_to_file;
  const bool writable = readable || kind == testing::HostileFileKind::dangling_symlink;

  EXPECT_EQ(read_profile_string(file, "s", "k", "d"), readable ? "v" : "d");
  EXPECT_EQ(profile_file_problem(file) == FileProblem::none, readable);
  write_profile_string(file, "s", "k", "w");
  // symlink_to_file gives "v" before the write and "w" after; dangling_symlink gives "d" and then
  // "w"; every other kind gives "d" both times.
  EXPECT_EQ(read_profile_string(file, "s", "k", "d"), writable ? "w" : readable ? "v" : "d");
  EXPECT_EQ(std::filesystem::symlink_status(file).type(), type_before);
  if (kind == testing::HostileFileKind::too_large) {
    EXPECT_EQ(std::filesystem::file_size(file), kProfileFileSizeLimit + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProfileHostileFiles,
                         ::testing::ValuesIn(testing::hostile_file_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file of a million empty lines is read line by line, within the cap.
TEST(ReadProfileString, ManyEmptyLinesWithinTheCap) {
  TempDir dir;
  const auto file = dir.file("a.ini");
  // The line feeds plus the 10-byte section and key make exactly kProfileFileSizeLimit bytes, so
  // the file is still within the cap, and the key is found only after all the empty lines.
  write_file(file, Text(kProfileFileSizeLimit - 10, '\n') + "[s]\r\nk=v\r\n");
  EXPECT_EQ(read_profile_string(file, "s", "k", "d"), "v");
}

}  // namespace
}  // namespace shop
