// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_csv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "history/history_csv_text.h"
#include "history/history_store.h"
#include "support/core/history_records.h"
#include "support/core/temp_dir.h"

namespace shop {
namespace {

using testing::failed_record;
using testing::found_record;
using testing::gbk;
using testing::not_within_record;

// The header of files written before checks kept their reason, pages read and items
// on a page.
const std::string kEarlierHeader =
    "time,marketplace,keyword,item_address,item_key,sort_choice,page_count,outcome,page,place,"
    "result_text,rank\r\n";
// The header of files written before checks kept where they were started.
const std::string kVersion2Header =
    "time,marketplace,keyword,item_address,item_key,sort_choice,page_count,outcome,page,place,"
    "result_text,rank,failure,pages_read,items_per_page\r\n";
// Files written today start with these sixteen columns; the older headers above must still import.
const std::string kHeader =
    "time,marketplace,keyword,item_address,item_key,sort_choice,page_count,outcome,page,place,"
    "result_text,rank,failure,pages_read,items_per_page,origin\r\n";

// The store is checked before use, so a history that cannot be opened reads as no records.
std::vector<CheckRecord> all_records(const std::filesystem::path& history) {
  auto store = HistoryStore::open_existing(history);
  std::vector<CheckRecord> records;
  if (store) {
    store->for_each_record([&](const CheckRecord& record) { records.push_back(record); });
  }
  return records;
}

// Texts that need quoting: separators, quotes, line breaks, blanks at the ends.
std::vector<CheckRecord> awkward_records() {
  // The address and keyword hold commas and quotes, and the result text holds CR LF and a lone LF,
  // all of which need quoting in CSV.
  CheckRecord quoted = found_record(0, 43, "http://x/?a=1,b=\"2\"", "连衣裙 \"夏\",新款");
  quoted.result_text = "line one\r\nline two\n";
  // Blanks at both ends must survive the export and the import unchanged, which a trimming reader
  // would break.
  CheckRecord blanks = not_within_record(1, "  spaced  ", " 毛衣 ");
  blanks.sort_choice = "&sort=credit-desc";
  blanks.origin = CheckOrigin::window;
  CheckRecord failed = failed_record(2);
  failed.origin = CheckOrigin::command_line;
  // Four records with different seeds; the last one is the record
  // ImportingTheSameFileTwiceAddsNothing adds to its target first.
  return {quoted, blanks, failed, found_record(3, 1, "B")};
}

std::filesystem::path history_with(const testing::TempDir& dir,
                                   const std::vector<CheckRecord>& records) {
  const auto history = dir.file("h.db");
  // open creates the file if needed; records go in the order given, and the tests later compare
  // that order.
  auto store = HistoryStore::open(history);
  for (const CheckRecord& record : records) {
    store->add(record);
  }
  return history;
}

TEST(HistoryCsv, ExportThenImportIntoAnEmptyHistoryGivesTheSameRecords) {
  testing::TempDir from;
  const std::vector<CheckRecord> records = awkward_records();
  const auto csv = from.file("out.csv");
  const CsvResult exported = export_history_csv(history_with(from, records), csv);
  ASSERT_TRUE(exported.ok) << exported.problem;
  EXPECT_EQ(exported.records, 4);
  const std::string bytes = testing::read_file(csv);
  // The export starts with the UTF-8 byte-order mark EF BB BF, then the current header with CR LF.
  EXPECT_EQ(bytes.substr(0, 3 + kHeader.size()), "\xEF\xBB\xBF" + kHeader);

  testing::TempDir to;
  // The import goes into a new file in another folder, so nothing can come from the first history.
  const CsvResult imported = import_history_csv(to.file("h.db"), csv);
  ASSERT_TRUE(imported.ok) << imported.problem;
  EXPECT_EQ(imported.records, 4);
  // The full equality shows that every field, the origin included, survives the export and the
  // import.
  EXPECT_EQ(all_records(to.file("h.db")), records);
}

TEST(HistoryCsv, ImportingTheSameFileTwiceAddsNothing) {
  testing::TempDir dir;
  const auto csv = dir.file("out.csv");
  ASSERT_TRUE(export_history_csv(history_with(dir, awkward_records()), csv).ok);
  const auto target = dir.file("other.db");
  // This record matches the fourth exported one, so the import must recognise it as already there.
  HistoryStore::open(target)->add(found_record(3, 1, "B"));  // already there

  const CsvResult first = import_history_csv(target, csv);
  // Three records are new and one duplicate is skipped; the second import finds all four and adds
  // none, leaving four in all.
  EXPECT_EQ(first.records, 3);
  EXPECT_EQ(first.skipped, 1);
  const CsvResult second = import_history_csv(target, csv);
  EXPECT_TRUE(second.ok);
  EXPECT_EQ(second.records, 0);
  EXPECT_EQ(second.skipped, 4);
  EXPECT_EQ(all_records(target).size(), 4u);
}

TEST(HistoryCsv, ExportOfAMissingHistoryIsTheHeaderAlone) {
  testing::TempDir dir;
  ASSERT_TRUE(export_history_csv(dir.file("h.db"), dir.file("out.csv")).ok);
  // An export of a history that is not there writes only the mark and the header, and it creates
  // no history file.
  EXPECT_EQ(testing::read_file(dir.file("out.csv")), "\xEF\xBB\xBF" + kHeader);
  EXPECT_FALSE(std::filesystem::exists(dir.file("h.db")));
}

const std::string kTime = "2026-01-02T03:04:05.000Z";
// A found record: page 2, place 3, rank 43, which fits 40 items on a page, since (2 - 1) * 40 + 3
// = 43.
const std::string kGoodLine = kTime + ",taobao,k,A,1,,10,found,2,3,2页第3个,43\r\n";

// A record line with the time, page count and outcome columns as given.
std::string record_line(const std::string& time, const std::string& page_count,
                        const std::string& outcome_page_place, const std::string& rank) {
  // The twelve columns of the earliest header: keyword k, address A, key 1, an empty sort choice
  // and result text x; the third argument fills outcome, page and place at once.
  return time + ",taobao,k,A,1,," + page_count + "," + outcome_page_place + ",x," + rank + "\r\n";
}

// A file of the earlier columns still imports: its failed checks were checks with a
// page not fetched, the pages they read and where they were started are unknown, and
// a page held 40 items.
TEST(HistoryCsv, AFileWithoutTheLaterColumnsImports) {
  testing::TempDir dir;
  const auto csv = dir.file("in.csv");
  // A failed line with empty page, place and rank, as a failed check has no position.
  testing::write_file(csv, kEarlierHeader + kGoodLine +
                               "2026-01-03T03:04:05.000Z,taobao,k,A,1,,10,failed,,,x,\r\n");
  ASSERT_TRUE(import_history_csv(dir.file("h.db"), csv).ok);
  const std::vector<CheckRecord> records = all_records(dir.file("h.db"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].failure, "");
  // The found record gets no reason, and the failed one is given "network".
  EXPECT_EQ(records[1].failure, "network");
  for (const CheckRecord& record : records) {
    EXPECT_EQ(record.pages_read, std::nullopt);
    EXPECT_EQ(record.items_per_page, 40);
    // The earlier columns carry no pages read and no origin, so those fields take their unknown
    // values, and the page size is taken as 40.
    EXPECT_EQ(record.origin, CheckOrigin::unknown);
  }
}

struct MalformedCase {
  const char* name;
  std::string file;
  // Kept as UTF-8 here and turned into GBK by gbk() before it is compared, since the import
  // reports its problems in GBK.
  std::string problem;  // UTF-8
};

class MalformedCsv : public ::testing::TestWithParam<MalformedCase> {};

// The whole file is refused: neither a new history file nor a record of it.
TEST_P(MalformedCsv, AddsNothingAndNamesTheLine) {
  testing::TempDir dir;
  const auto csv = dir.file("in.csv");
  testing::write_file(csv, GetParam().file);

  // The history file does not exist beforehand, and a refused import must not create it.
  const CsvResult into_nothing = import_history_csv(dir.file("new.db"), csv);
  EXPECT_FALSE(into_nothing.ok);
  EXPECT_EQ(into_nothing.problem, gbk(GetParam().problem));
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.db")));

  const auto history = history_with(dir, {found_record(9, 1)});
  EXPECT_FALSE(import_history_csv(history, csv).ok);
  // A history that already holds one record keeps exactly that one, so no line of a refused file
  // is added, not even the good lines before the bad one.
  EXPECT_EQ(all_records(history).size(), 1u);
}

// The message after the line number for a value that fails its check; the column name and the
// reason follow it.
const std::string kBad = "取值不对，文件未导入：";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedCsv,
    ::testing::Values(
        MalformedCase{"QuoteNotClosed", kEarlierHeader + kGoodLine + "\"2026,taobao\r\nmore\r\n",
                      "第3行：引号不成对，文件未导入"},
        MalformedCase{"StrayQuote", kEarlierHeader + kGoodLine + kGoodLine + "a\"b,c\r\n",
                      "第4行：引号不成对，文件未导入"},
        MalformedCase{"FieldMissing", kEarlierHeader + kGoodLine + kTime + ",taobao\r\n",
                      "第3行：列数与表头不符，文件未导入"},
        MalformedCase{"NotUtf8", kEarlierHeader + kGoodLine + kGoodLine + gbk(kGoodLine),
                      "第4行：不是UTF-8编码，文件未导入"},
        MalformedCase{"BadOutcome", kEarlierHeader + record_line(kTime, "10", "lost,,", ""),
                      "第2行：" + kBad + "outcome，超出范围"},
        MalformedCase{"BadMarketplace", kEarlierHeader + kTime + ",ebay,k,A,1,,10,failed,,,x,\r\n",
                      "第2行：" + kBad + "marketplace，超出范围"},
        // Outcome and position out of step.
        MalformedCase{"FoundWithoutPlace",
                      kEarlierHeader + record_line(kTime, "10", "found,2,", "43"),
                      "第2行：" + kBad + "place，结果为found时须有page、place和rank"},
        MalformedCase{"FoundWithoutRank",
                      kEarlierHeader + record_line(kTime, "10", "found,2,3", ""),
                      "第2行：" + kBad + "rank，结果为found时须有page、place和rank"},
        MalformedCase{"NotWithinWithARank",
                      kEarlierHeader + record_line(kTime, "10", "not_within,,", "7"),
                      "第2行：" + kBad + "rank，结果不是found时不应有page、place和rank"},
        MalformedCase{"FailedWithAPage", kEarlierHeader + record_line(kTime, "10", "failed,1,", ""),
                      "第2行：" + kBad + "page，结果不是found时不应有page、place和rank"},
        MalformedCase{"RankOutOfStep", kEarlierHeader + record_line(kTime, "10", "found,2,3", "3"),
                      "第2行：" + kBad + "rank，与page、place和items_per_page不符"},
        // Numbers that are not positive or beyond their range.
        MalformedCase{"NegativePage", kEarlierHeader + record_line(kTime, "10", "found,-2,3", "43"),
                      "第2行：" + kBad + "page，不是不带符号的整数"},
        MalformedCase{"PageZero", kEarlierHeader + record_line(kTime, "10", "found,0,3", "3"),
                      "第2行：" + kBad + "page，超出范围"},
        MalformedCase{"PlaceZero", kEarlierHeader + record_line(kTime, "10", "found,2,0", "40"),
                      "第2行：" + kBad + "place，超出范围"},
        MalformedCase{"PageBeyondThePageCount",
                      kEarlierHeader + record_line(kTime, "1", "found,2,3", "43"),
                      "第2行：" + kBad + "page，超出范围"},
        MalformedCase{"HugePageCount",
                      kEarlierHeader + record_line(kTime, "9223372036854775807", "failed,,", ""),
                      "第2行：" + kBad + "page_count，不是不带符号的整数"},
        MalformedCase{"PageCountBeyondItsRange",
                      kEarlierHeader + record_line(kTime, "2147483648", "failed,,", ""),
                      "第2行：" + kBad + "page_count，超出范围"},
        MalformedCase{"NoPageCount", kEarlierHeader + record_line(kTime, "0", "failed,,", ""),
                      "第2行：" + kBad + "page_count，超出范围"},
        MalformedCase{"PageCountWithASign",
                      kEarlierHeader + record_line(kTime, "+10", "failed,,", ""),
                      "第2行：" + kBad + "page_count，不是不带符号的整数"},
        // Times that are not real UTC times in the export's format.
        MalformedCase{
            "Month13",
            kEarlierHeader + record_line("2026-13-02T03:04:05.000Z", "10", "failed,,", ""),
            "第2行：" + kBad + "time，不是带毫秒的真实UTC时间（如2026-12-11T13:40:05.123Z）"},
        MalformedCase{
            "NoLeapDay",
            kEarlierHeader + record_line("2025-02-29T03:04:05.000Z", "10", "failed,,", ""),
            "第2行：" + kBad + "time，不是带毫秒的真实UTC时间（如2026-12-11T13:40:05.123Z）"},
        MalformedCase{
            "Hour24",
            kEarlierHeader + record_line("2026-01-02T24:00:00.000Z", "10", "failed,,", ""),
            "第2行：" + kBad + "time，不是带毫秒的真实UTC时间（如2026-12-11T13:40:05.123Z）"},
        MalformedCase{
            "NoMilliseconds",
            kEarlierHeader + record_line("2026-01-02T03:04:05Z", "10", "failed,,", ""),
            "第2行：" + kBad + "time，不是带毫秒的真实UTC时间（如2026-12-11T13:40:05.123Z）"},
        MalformedCase{
            "LocalTime",
            kEarlierHeader + record_line("2026-01-02T03:04:05.000+08:00", "10", "failed,,", ""),
            "第2行：" + kBad + "time，不是带毫秒的真实UTC时间（如2026-12-11T13:40:05.123Z）"},
        MalformedCase{
            "NotATime", kEarlierHeader + record_line("yesterday", "10", "failed,,", ""),
            "第2行：" + kBad + "time，不是带毫秒的真实UTC时间（如2026-12-11T13:40:05.123Z）"},
        // A quoted line break makes one record of two physical lines.
        MalformedCase{"LineCountedAfterQuotedBreak",
                      kEarlierHeader + kTime + ",taobao,\"a\r\nb\",A,1,,10,failed,,,x,\r\n" +
                          record_line(kTime, "ten", "failed,,", ""),
                      "第4行：" + kBad + "page_count，不是不带符号的整数"},
        // Sizes no history file has.
        MalformedCase{"RecordOverAMebibyte",
                      kEarlierHeader + kGoodLine + kTime + ",taobao,\"" +
                          std::string(1 << 20, 'k') + "\",A,1,,10,failed,,,x,\r\n",
                      "第3行：记录超过1 MiB，文件未导入"},
        MalformedCase{"TooManyFields", kEarlierHeader + std::string(100000, ',') + "\r\n",
                      "第2行：列数过多，文件未导入"},
        // The later columns.
        MalformedCase{"UnknownReason",
                      kVersion2Header + kTime + ",taobao,k,A,1,,10,failed,,,x,,lost,1,40\r\n",
                      "第2行：" + kBad + "failure，超出范围"},
        MalformedCase{
            "ReasonOfACheckThatDidNotFail",
            kVersion2Header + kTime + ",taobao,k,A,1,,10,not_within,,,x,,network,10,40\r\n",
            "第2行：" + kBad + "failure，结果不是failed时不应有失败原因"},
        MalformedCase{"NoItemsOnAPage",
                      kVersion2Header + kTime + ",taobao,k,A,1,,10,failed,,,x,,,1,0\r\n",
                      "第2行：" + kBad + "items_per_page，超出范围"},
        MalformedCase{"MoreItemsOnAPageThanTheSettingsAllow",
                      kVersion2Header + kTime + ",taobao,k,A,1,,10,failed,,,x,,,1,1001\r\n",
                      "第2行：" + kBad + "items_per_page，超出范围"},
        MalformedCase{"MorePagesReadThanChecked",
                      kVersion2Header + kTime + ",taobao,k,A,1,,10,failed,,,x,,network,11,40\r\n",
                      "第2行：" + kBad + "pages_read，超出范围"},
        MalformedCase{"RankOfAnotherPageSize",
                      kVersion2Header + kTime + ",taobao,k,A,1,,10,found,2,3,x,43,,2,44\r\n",
                      "第2行：" + kBad + "rank，与page、place和items_per_page不符"},
        MalformedCase{"UnknownOrigin",
                      kHeader + kTime + ",taobao,k,A,1,,10,failed,,,x,,network,1,40,cron\r\n",
                      "第2行：" + kBad + "origin，超出范围"},
        MalformedCase{"MissingColumns", "time,marketplace,keyword\r\n",
                      "第1行：缺少列，文件未导入：item_address, item_key, sort_choice, "
                      "page_count, outcome, page, place, result_text, rank"},
        MalformedCase{"Empty", "", "第1行：缺少列，文件未导入："}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a regular file within the size cap is read: a FIFO would block the import for
// ever, and a device such as /dev/zero would fill the memory.
TEST(HistoryCsv, ImportReadsOnlyARegularFileWithinTheCap) {
  testing::TempDir dir;
  // The FIFO has no writer, so opening it for reading would wait for ever; it must be refused
  // before it is opened.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder"));
  { std::ofstream sparse(dir.file("huge.csv")); }
  std::filesystem::resize_file(dir.file("huge.csv"), kCsvImportSizeLimit + 1);  // holds no blocks
  // The test expects /dev/zero and a folder to be refused as not regular, the sparse file for its
  // size, and a missing file as unreadable.
  const struct {
    std::filesystem::path file;
    const char* problem;
  } cases[] = {
      {dir.file("fifo"), "不是普通文件，未导入"},
      {"/dev/zero", "不是普通文件，未导入"},
      {dir.file("folder"), "不是普通文件，未导入"},
      {dir.file("huge.csv"), "CSV文件超过2 GiB，未导入"},
      {dir.file("missing.csv"), "CSV文件无法读取"},
  };
  for (const auto& c : cases) {
    const CsvResult result = import_history_csv(dir.file("h.db"), c.file);
    EXPECT_FALSE(result.ok) << c.file;
    EXPECT_EQ(result.problem, gbk(c.problem)) << c.file;
  }
  // None of the refused imports leaves a history file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("h.db")));
}

// A byte-order mark is taken off only at the very start; records come whole
// whatever pieces the text arrives in.
TEST(HistoryCsvText, PiecesOfAnySizeGiveTheSameRecords) {
  // The text starts with the byte-order mark, which text.substr(3) below takes off.
  const std::string text = history_csv_text(awkward_records());
  // Pieces of 1, 2 and 7 bytes split the mark, CR LF pairs, multi-byte characters and quoted
  // fields across feed calls; the last size feeds the whole text at once.
  for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, text.size()}) {
    std::vector<CheckRecord> records;
    HistoryCsvReader reader([&](const CheckRecord& record) { records.push_back(record); });
    for (size_t at = 0; at < text.size(); at += piece) {
      ASSERT_TRUE(reader.feed(std::string_view(text).substr(at, piece))) << reader.problem();
    }
    // finish is checked as well, since the text's end must also end the last record.
    ASSERT_TRUE(reader.finish()) << reader.problem();
    EXPECT_EQ(records, awkward_records()) << piece;
  }
  // Text with no mark parses too.
  EXPECT_TRUE(parse_history_csv(text.substr(3)).ok);
  // Only the first mark is taken off: the second stays at the front of the first header name, so
  // the column "time" is reported missing.
  EXPECT_EQ(parse_history_csv("\xEF\xBB\xBF\xEF\xBB\xBF" + text.substr(3)).problem,
            gbk("第1行：缺少列，文件未导入：time"));
}

}  // namespace
}  // namespace shop
