// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "history/history_observer.h"
#include "history/history_recorder.h"
#include "history/sqlite_db.h"
#include "support/core/history_records.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using testing::failed_record;
using testing::found_record;
using testing::not_within_record;

// Opens its own read-only connection, so the value comes from the file on disk and not from a
// store the test still holds. The connection closes when the function returns.
std::int64_t pragma(const std::filesystem::path& file, const char* sql) {
  SqliteConnection db(file, SQLITE_OPEN_READONLY);
  return db.query_integer(sql);
}

// Writes one record of each outcome with three different origins, closes the store, then reads the
// records back through a store opened only for an existing file.
TEST(HistoryStore, KeepsEveryOutcomeAcrossReopening) {
  testing::TempDir dir;
  const auto file = dir.file("h.db");
  // Asking for an existing store on a missing path gives null, and the next check shows the
  // attempt left no file behind.
  EXPECT_EQ(HistoryStore::open_existing(file), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file)) << "reading must not create the file";

  std::vector<CheckRecord> written = {found_record(0, 43), not_within_record(1), failed_record(2),
                                      found_record(3, 1, "B")};
  // Two origins are changed so the round trip shows that origin is stored, not just its default.
  written[1].origin = CheckOrigin::window;
  written[2].origin = CheckOrigin::command_line;
  {
    auto store = HistoryStore::open(file);
    for (const CheckRecord& record : written) {
      EXPECT_TRUE(store->add(record));
    }
    // Adding the same record again returns false instead of writing a second row. The message
    // names the four fields that make two records the same.
    EXPECT_FALSE(store->add(written[0])) << "same time, marketplace, item key and keyword";
  }
  auto store = HistoryStore::open_existing(file);
  ASSERT_NE(store, nullptr);
  // With only the marketplace set and both optional filters empty, every record of that
  // marketplace comes back, in the order written.
  EXPECT_EQ(store->records({"taobao", std::nullopt, std::nullopt}), written);
  // Setting the keyword and "B" as well narrows the result to the single record written with "B".
  EXPECT_EQ(store->records({"taobao", std::string("连衣裙"), std::string("B")}),
            std::vector<CheckRecord>{written[3]});
  // A marketplace with no rows gives an empty list, not an error.
  EXPECT_TRUE(store->records({"paipai", std::nullopt, std::nullopt}).empty());
  // The schema version lives in SQLite's user_version header field, so it can be read without
  // going through the store.
  EXPECT_EQ(pragma(file, "PRAGMA user_version"), HistoryStore::kSchemaVersion);
}

// A zero-byte file is not refused. Opening migrates it to the current schema and switches it to
// write-ahead logging, and the first add then lands in it.
TEST(HistoryStore, MigratesAnEmptyFileToTheCurrentSchemaInWalMode) {
  testing::TempDir dir;
  const auto file = dir.file("h.db");
  testing::write_file(file, "");
  HistoryStore::open(file)->add(found_record(0, 5));
  EXPECT_EQ(pragma(file, "PRAGMA user_version"), HistoryStore::kSchemaVersion);
  SqliteConnection db(file, SQLITE_OPEN_READONLY);
  // The journal mode is read on a fresh connection. WAL mode is kept in the file itself, so "wal"
  // here shows the store set it.
  SqliteStatement mode(db, "PRAGMA journal_mode");
  ASSERT_TRUE(mode.step());
  EXPECT_EQ(mode.text(0), "wal");
}

// Builds a file that has a checks table but a user_version of 99, and returns its exact bytes for
// the later untouched check. The inner scope closes the connection before the bytes are read.
std::string newer_database(const std::filesystem::path& file) {
  {
    SqliteConnection db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.execute("CREATE TABLE checks (x); PRAGMA user_version = 99");
  }
  return testing::read_file(file);
}

// Builds a valid SQLite file that lacks the store's table and still has user_version 0. Unlike the
// empty file above, it must be refused as not a database rather than migrated.
std::string foreign_database(const std::filesystem::path& file) {
  {
    SqliteConnection db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.execute("CREATE TABLE notes (text)");
  }
  return testing::read_file(file);
}

// One parameter: a name for the test, a function that writes the file and returns its bytes, and
// the problem the store must report.
struct UnusableCase {
  const char* name;
  std::string (*make)(const std::filesystem::path&);
  HistoryProblem problem;
};

class UnusableHistory : public ::testing::TestWithParam<UnusableCase> {};

// Such a file stays byte for byte as it was; the run is told once and goes on.
TEST_P(UnusableHistory, IsLeftUntouchedAndReportedOnce) {
  testing::TempDir dir;
  const auto file = dir.file("h.db");
  // These bytes are the reference for the final comparison that proves nothing was written.
  const std::string before = GetParam().make(file);
  try {
    // Opening must throw. Falling through to the next line means the file was accepted.
    HistoryStore::open(file);
    ADD_FAILURE() << "opened";
  } catch (const HistoryError& error) {
    EXPECT_EQ(error.problem(), GetParam().problem);
  }

  // Three records go through the recorder, but the report callback must fire only once, with the
  // message for the same problem.
  std::vector<Text> reports;
  HistoryRecorder recorder(file, [&](const Text& message) { reports.push_back(message); });
  for (int day = 0; day < 3; ++day) {
    recorder.record(found_record(day, 1));
  }
  EXPECT_EQ(reports, std::vector<Text>{history_problem_message(GetParam().problem)});
  EXPECT_EQ(testing::read_file(file), before);
  // A -wal file is what a WAL-mode connection writes beside the database, so its absence carries
  // the untouched check beyond the main file.
  EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

// The last lambda names each instantiated test after the case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, UnusableHistory,
                         ::testing::Values(UnusableCase{"TextFile",
                                                        [](const std::filesystem::path& file) {
                                                          const std::string text =
                                                              "not a database, just some text\n";
                                                          testing::write_file(file, text);
                                                          return text;
                                                        },
                                                        HistoryProblem::not_a_database},
                                           UnusableCase{"OtherProgramsDatabase", foreign_database,
                                                        HistoryProblem::not_a_database},
                                           UnusableCase{"NewerVersion", newer_database,
                                                        HistoryProblem::newer_version}),
                         [](const auto& info) { return std::string(info.param.name); });

// Constructing the recorder must not create the file; only the first record does. Any report fails
// the test.
TEST(HistoryRecorder, CreatesTheFileOnlyWithTheFirstRecord) {
  testing::TempDir dir;
  const auto file = dir.file("h.db");
  HistoryRecorder recorder(file, [](const Text&) { ADD_FAILURE() << "reported"; });
  EXPECT_FALSE(std::filesystem::exists(file));
  recorder.record(not_within_record(0));
  // The two empty filters match every keyword and item, so exactly the one record is found.
  EXPECT_EQ(HistoryStore::open_existing(file)->records({"taobao", {}, {}}).size(), 1u);
}

// A directory at the database path makes opening fail. Two records give one report, and once the
// directory is removed the next record creates the database.
TEST(HistoryRecorder, AFileThatCannotBeOpenedIsReportedOnceAndLaterRowsStillLand) {
  testing::TempDir dir;
  const auto file = dir.file("h.db");
  std::filesystem::create_directory(file);  // stands where the database should be
  int reports = 0;
  HistoryRecorder recorder(file, [&](const Text&) { ++reports; });
  recorder.record(found_record(0, 1));
  recorder.record(found_record(1, 1));
  EXPECT_EQ(reports, 1);
  std::filesystem::remove(file);
  recorder.record(found_record(2, 1));
  // Only the record made after the removal is stored; the two earlier ones are not written later.
  EXPECT_EQ(HistoryStore::open_existing(file)->records({"taobao", {}, {}}).size(), 1u);
}

// A window and a command-line run finishing rows at the same moment: both land.
TEST(HistoryRecorder, TwoProcessesRecordingAtOnceLoseNothing) {
  testing::TempDir dir;
  const auto file = dir.file("h.db");
  constexpr int kRecordsEach = 300;
  std::vector<pid_t> children;
  // Each child uses its own item, so the two sets of 300 records differ from each other.
  for (const char* item : {"A", "B"}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int reports = 0;
      HistoryRecorder recorder(file, [&](const Text&) { ++reports; });
      for (int day = 0; day < kRecordsEach; ++day) {
        recorder.record(found_record(day, day % 7 + 1, item));
      }
      // _exit ends the child without running the exit handlers and static destructors it inherited
      // from the test runner.
      _exit(reports == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a record was not written";
  }
  // Both children's records must all be present: 2 × 300 = 600.
  EXPECT_EQ(HistoryStore::open_existing(file)->records({"taobao", {}, {}}).size(),
            2u * kRecordsEach);
}

// The observer of a run records each finished row in UTF-8, with the item key the
// run's rules take, the reason of a failure, the pages read, where the run was
// started, and a rank counted with the items on a page of the run's rules.
TEST(HistoryObserver, RecordsTheRowAsTheRunsRulesSeeIt) {
  testing::TempDir dir;
  const auto file = dir.file("h.db");
  ScanRules rules;
  // The item key is the digits captured from the address, and a page holds 48 items.
  rules.paipai_item_code = ListingPattern("item-([0-9]+)");
  rules.paipai_items_per_page = 48;
  // The first lambda supplies the sort choice stored with each record. The second fails the test
  // if any report is made.
  HistoryObserver observer(
      file, Marketplace::paipai, CheckOrigin::command_line, [] { return Text("&sort=x"); },
      [](const Text&) { ADD_FAILURE() << "reported"; }, rules);
  // The keyword is given in GBK, yet the record must hold it in UTF-8.
  const TrackedItem row = {"0", testing::gbk("连衣裙"), "http://p/item-777.html", "", "", ""};
  RowOutcome found;
  found.kind = RowOutcome::Kind::found;
  found.page = 2;
  found.place = 3;
  found.text = testing::gbk("2页第3个");
  found.pages_read = 2;
  observer.row_started(0, row, 10);
  observer.row_finished(0, row, found);
  observer.row_finished(1, row, failed_outcome(FailureReason::blocked, {2, 5}));

  const std::vector<CheckRecord> records =
      HistoryStore::open_existing(file)->records({"paipai", {}, {}});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].keyword, "连衣裙");
  EXPECT_EQ(records[0].result_text, "2页第3个");
  // "777" is the group the pattern captures from "item-777.html".
  EXPECT_EQ(records[0].item_key, "777");
  EXPECT_EQ(records[0].sort_choice, "&sort=x");
  // Rank counts the items on earlier pages. Page 2, place 3 gives (2 − 1) × 48 + 3 = 51.
  EXPECT_EQ(records[0].rank, 48 + 3);
  EXPECT_EQ(records[0].items_per_page, 48);
  EXPECT_EQ(records[0].pages_read, 2);
  EXPECT_EQ(records[0].failure, "");
  EXPECT_EQ(records[0].origin, CheckOrigin::command_line);
  EXPECT_EQ(records[1].outcome, CheckOutcome::failed);
  EXPECT_EQ(records[1].failure, "blocked");
  // The failed row stores 0 pages read and no rank or page, whatever pages its outcome was given.
  EXPECT_EQ(records[1].pages_read, 0);
  EXPECT_EQ(records[1].rank, std::nullopt);
  EXPECT_EQ(records[1].page, std::nullopt);
}

// A history of version 1 with records in it: each keeps what it held, a failed check
// gets the one reason version 1 knew (a page not fetched), the pages read stay
// unknown, as is where each was started, and new records with every field land
// beside them.
TEST(HistoryStore, MigratesAVersion1HistoryWithItsRecords) {
  testing::TempDir dir;
  const auto file = dir.file("h.db");
  {
    // Builds a version 1 file by hand. Its checks table has no columns for failure reason, pages
    // read, origin or items per page, and it holds three rows.
    SqliteConnection db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.execute(R"sql(
      CREATE TABLE checks (
        id INTEGER PRIMARY KEY, time TEXT NOT NULL, marketplace TEXT NOT NULL,
        keyword TEXT NOT NULL, item_address TEXT NOT NULL, item_key TEXT NOT NULL,
        sort_choice TEXT NOT NULL, page_count INTEGER NOT NULL,
        outcome TEXT NOT NULL CHECK (outcome IN ('found', 'not_within', 'failed')),
        page INTEGER, place INTEGER, result_text TEXT NOT NULL, rank INTEGER);
      CREATE UNIQUE INDEX checks_identity ON checks (time, marketplace, item_key, keyword);
      CREATE INDEX checks_by_item ON checks (marketplace, keyword, item_address, time);
      INSERT INTO checks VALUES
        (1, '2020-01-01T08:00:00.000Z', 'taobao', 'k', 'A', 'id-A', '', 10, 'found', 2, 3, '2页第3个', 43),
        (2, '2020-01-02T08:00:00.000Z', 'taobao', 'k', 'A', 'id-A', '', 10, 'failed', NULL, NULL, '查询失败', NULL),
        (3, '2020-01-03T08:00:00.000Z', 'taobao', 'k', 'A', 'id-A', '', 10, 'not_within', NULL, NULL, '不在10页内', NULL);
      PRAGMA user_version = 1;
    )sql");
  }
  // Opening migrates the version 1 file in place instead of refusing it.
  auto store = HistoryStore::open(file);
  EXPECT_EQ(pragma(file, "PRAGMA user_version"), HistoryStore::kSchemaVersion);
  CheckRecord added = failed_record(3, "A", "k");
  added.origin = CheckOrigin::window;
  EXPECT_TRUE(store->add(added));
  const std::vector<CheckRecord> records = store->records({"taobao", {}, {}});
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].rank, 43);
  EXPECT_EQ(records[0].result_text, "2页第3个");
  std::vector<std::string> failures;
  std::vector<CheckOrigin> origins;
  for (const CheckRecord& record : records) {
    // Every record reads 40 items per page, including the three migrated rows whose table had no
    // such column.
    EXPECT_EQ(record.items_per_page, 40);
    failures.push_back(record.failure);
    origins.push_back(record.origin);
  }
  // Migrated found and not_within rows get an empty failure, the migrated failed row gets
  // "network", and the new record keeps "blocked".
  EXPECT_EQ(failures, (std::vector<std::string>{"", "network", "", "blocked"}));
  EXPECT_EQ(origins, (std::vector<CheckOrigin>{CheckOrigin::unknown, CheckOrigin::unknown,
                                               CheckOrigin::unknown, CheckOrigin::window}));
  // The migrated not_within row has no value for pages read.
  EXPECT_EQ(records[2].pages_read, std::nullopt);
  // The record added after migration reads back equal in every field.
  EXPECT_EQ(records[3], added);
}

}  // namespace
}  // namespace shop
