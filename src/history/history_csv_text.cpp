// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_csv_text.h"

#include <csv.h>

#include <array>
#include <exception>
#include <optional>
#include <utility>

#include "history/record_validation.h"
#include "ranking/row_outcome.h"
#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// UTF-8 byte-order mark, so that spreadsheet programs read the file as UTF-8.
constexpr unsigned char kBomBytes[] = {0xEF, 0xBB, 0xBF};
// Views the mark's bytes as chars. history_csv_head writes it, and take_head strips it when it
// begins the text being read.
const std::string_view kBom(reinterpret_cast<const char*>(kBomBytes), sizeof kBomBytes);

// The enumerator values index both kColumnNames and positions_, and fields_of must list a record's
// fields in this same order.
enum Column {
  kTime,
  kMarketplace,
  kKeyword,
  kItemAddress,
  kItemKey,
  kSortChoice,
  kPageCount,
  kOutcome,
  kPage,
  kPlace,
  kResultText,
  kRank,
  // Columns a file of an earlier version does not have.
  kFailure,
  kPagesRead,
  kItemsPerPage,
  kOrigin,
  kColumnCount
};
// The twelve columns from time through rank must appear in a header. failure and the columns after
// it may be absent and then read as empty.
constexpr int kRequiredColumnCount = kFailure;
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "time",       "marketplace", "keyword",        "item_address", "item_key",    "sort_choice",
    "page_count", "outcome",     "page",           "place",        "result_text", "rank",
    "failure",    "pages_read",  "items_per_page", "origin"};
constexpr size_t kAbsent = std::string::npos;

// An empty optional is written as an empty field, and parse_number turns an empty field back into
// nullopt, so the round trip keeps it.
std::string number_text(std::optional<std::int64_t> value) {
  return value ? std::to_string(*value) : std::string();
}

std::array<std::string, kColumnCount> fields_of(const CheckRecord& record) {
  return {record.time,
          record.marketplace,
          record.keyword,
          record.item_address,
          record.item_key,
          record.sort_choice,
          std::to_string(record.page_count),
          std::string(outcome_name(record.outcome)),
          number_text(record.page),
          number_text(record.place),
          record.result_text,
          number_text(record.rank),
          record.failure,
          number_text(record.pages_read),
          std::to_string(record.items_per_page),
          std::string(origin_name(record.origin))};
}

// A leading or trailing blank also forces quotes, because the reader keeps blanks as part of an
// unquoted field.
bool needs_quotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos ||
         (!text.empty() && (text.front() == ' ' || text.back() == ' '));
}

// Appends the fields as one CSV line (quoted by libcsv where needed, CR LF at the end).
template <class Fields>
void append_line(std::string& out, const Fields& fields) {
  bool first = true;
  for (const auto& field : fields) {
    if (!first) {
      out += ',';
    }
    first = false;
    const std::string_view text(field);
    if (!needs_quotes(text)) {
      out += text;
      continue;
    }
    const size_t start = out.size();
    // Worst case, every byte is a quote that gets doubled, plus the two enclosing quotes. For a"b,
    // 3 bytes reserve 8 and "a""b" uses 6; the string is then cut back to what was written.
    out.resize(start + text.size() * 2 + 2);
    const size_t written =
        csv_write(out.data() + start, out.size() - start, text.data(), text.size());
    out.resize(start + written);
  }
  out += "\r\n";
}

Text line_problem(std::int64_t line, const Text& what) {
  return kCsvLineWord + std::to_string(line) + kCsvLineSuffix + what;
}

// Decimal digits only: no sign, no blanks, at most 18 of them.
std::optional<std::int64_t> parse_number(std::string_view text) {
  // Eighteen digits stay below 10^18, well inside int64's range, so the loop below cannot
  // overflow. A value of 19 digits is refused even when it would fit.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (const char digit : text) {
    value = value * 10 + (digit - '0');
  }
  return value;
}

}  // namespace

// Feeds libcsv a line at a time, so that each record knows the line it began on.
class HistoryCsvReader::Parser {
 public:
  // CSV_STRICT makes libcsv stop at malformed quoting. CSV_STRICT_FINI makes csv_fini fail on a
  // text that ends inside a quoted field.
  explicit Parser(std::function<void(const CheckRecord&)> use) : use_(std::move(use)) {
    csv_init(&csv_, CSV_STRICT | CSV_STRICT_FINI);
    // Blanks around unquoted fields are part of the field.
    csv_set_space_func(&csv_, [](unsigned char) { return 0; });
  }
  ~Parser() { csv_free(&csv_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  bool feed(std::string_view piece) {
    if (!problem_.empty()) {
      return false;
    }
    if (!head_done_) {
      head_.append(piece);
      // A first piece shorter than the mark that matches its beginning cannot yet tell whether the
      // mark is there, so it waits for more bytes. Any other piece settles the head.
      if (head_.size() < kBom.size() && kBom.starts_with(head_)) {
        return true;  // not yet known whether the file begins with the mark
      }
      return take_head();
    }
    // Pieces are cut after each LF so that line_ advances exactly once per line. A tail without LF
    // is parsed as its own segment, and its line continues in the next piece.
    while (!piece.empty() && problem_.empty()) {
      const size_t newline = piece.find('\n');
      const std::string_view segment =
          piece.substr(0, newline == std::string_view::npos ? piece.size() : newline + 1);
      piece.remove_prefix(segment.size());
      parse(segment);
    }
    return problem_.empty();
  }

  bool finish() {
    // Covers a whole text shorter than the mark, whose head never got settled while feeding.
    if (!head_done_ && !take_head()) {
      return false;
    }
    // csv_fini hands over the last record when the text lacks a final line break. A nonzero return
    // is reported at the line where that record began, or at the current line if none had begun.
    if (problem_.empty() && csv_fini(&csv_, on_field, on_record, this) != 0) {
      fail(record_line_ == 0 ? line_ : record_line_, kCsvBadQuotesMessage);
    }
    rethrow_kept_error();
    // An empty text, or one holding only line breaks, never produced a header record.
    if (problem_.empty() && !header_read_) {
      fail(1, kCsvMissingColumnsMessage);
    }
    return problem_.empty();
  }

  const Text& problem() const { return problem_; }

 private:
  // head_done_ is set before the rest is fed, so the nested feed splits lines instead of returning
  // here.
  bool take_head() {
    head_done_ = true;
    std::string head = std::move(head_);
    std::string_view rest(head);
    if (rest.starts_with(kBom)) {
      rest.remove_prefix(kBom.size());
    }
    return feed(rest);
  }

  void parse(std::string_view segment) {
    // The start line is taken from the first segment with content, so blank lines before a record
    // are not counted as its start. A quoted field spanning several lines keeps its first line.
    if (record_line_ == 0 && segment.find_first_not_of("\r\n") != std::string_view::npos) {
      record_line_ = line_;
    }
    if (record_line_ != 0) {
      // The count adds up every segment of the record, so a quoted field running over many lines
      // is bounded too.
      record_bytes_ += segment.size();
      if (record_bytes_ > kCsvRecordByteLimit) {
        fail(record_line_, kCsvRecordTooLong);
        return;
      }
    }
    const size_t parsed =
        csv_parse(&csv_, segment.data(), segment.size(), on_field, on_record, this);
    rethrow_kept_error();
    // libcsv stops short of the segment's end at bad quoting. A problem already raised by a
    // callback takes precedence, because fail keeps only the first problem.
    if (parsed != segment.size() && problem_.empty()) {
      fail(line_, kCsvBadQuotesMessage);
    }
    // Safe: feed never passes an empty segment, since each one holds at least one byte of a
    // non-empty piece.
    if (segment.back() == '\n') {
      ++line_;
    }
  }

  // Keeps the earliest problem only, so the message names the first faulty line and later faults
  // are dropped.
  void fail(std::int64_t line, const Text& reason) {
    if (problem_.empty()) {
      problem_ = line_problem(line, reason);
    }
  }

  // exchange clears error_ before throwing, so a later call cannot throw the same exception again.
  void rethrow_kept_error() {
    if (error_) {
      std::rethrow_exception(std::exchange(error_, nullptr));
    }
  }

  static void on_field(void* data, size_t size, void* self_pointer) {
    auto& self = *static_cast<Parser*>(self_pointer);
    // After a problem or a kept exception, the rest of the record's fields are dropped unread.
    if (!self.problem_.empty() || self.error_) {
      return;
    }
    if (self.record_line_ == 0) {
      // For "a\rb\n", parse sets the start line once for the segment, on_record for "a" resets it
      // to 0, and field "b" sets it again here.
      self.record_line_ = self.line_;  // a record that began after a lone CR
    }
    if (self.fields_.size() >= kCsvMostFields) {
      self.fail(self.record_line_, kCsvTooManyFields);
      return;
    }
    try {
      self.fields_.emplace_back(static_cast<const char*>(data), size);
    } catch (...) {
      self.error_ = std::current_exception();
    }
  }

  // No exception may cross the C library's frames: it is kept and thrown again once
  // libcsv has returned.
  static void on_record(int, void* self_pointer) {
    auto& self = *static_cast<Parser*>(self_pointer);
    if (self.problem_.empty() && !self.error_) {
      try {
        self.take(self.record_line_ == 0 ? self.line_ : self.record_line_);
      } catch (...) {
        self.error_ = std::current_exception();
      }
    }
    // The state is reset after every record, even one that failed or was skipped, so the next
    // record starts from nothing.
    self.fields_.clear();
    self.record_line_ = 0;
    self.record_bytes_ = 0;
  }

  void take(std::int64_t line) {
    // The first record is always taken as the header; every later record must have exactly as many
    // fields as it had.
    if (!header_read_) {
      read_header(line);
      return;
    }
    // A 16-column header with a 15-field line fails here, even when the short column is an
    // optional one.
    if (fields_.size() != header_size_) {
      fail(line, kCsvFieldCountMessage);
      return;
    }
    for (const std::string& field : fields_) {
      if (!is_valid_utf8(field)) {
        fail(line, kCsvNotUtf8Message);
        return;
      }
    }
    if (const std::optional<CheckRecord> record = to_record(line)) {
      use_(*record);
    }
  }

  void read_header(std::int64_t line) {
    Text missing;
    for (int column = 0; column < kColumnCount; ++column) {
      positions_[column] = kAbsent;
      // The first header field with the column's exact name gives its position, so duplicate names
      // go to the first. Order is free, and unknown names only add to the field count.
      for (size_t i = 0; i < fields_.size() && positions_[column] == kAbsent; ++i) {
        if (fields_[i] == kColumnNames[column]) {
          positions_[column] = i;
        }
      }
      if (positions_[column] == kAbsent && column < kRequiredColumnCount) {
        // The missing required columns are listed by name, separated by ", ", for example
        // "keyword, rank".
        missing += (missing.empty() ? "" : ", ") + std::string(kColumnNames[column]);
      }
    }
    if (!missing.empty()) {
      fail(line, kCsvMissingColumnsMessage + missing);
      return;
    }
    header_size_ = fields_.size();
    header_read_ = true;
  }

  std::optional<CheckRecord> bad(std::int64_t line, std::string_view column, const Text& reason) {
    fail(line, kCsvBadValueMessage + std::string(column) + kCsvReasonSeparator + reason);
    return std::nullopt;
  }

  // The field of the column; empty for a later column the file does not have.
  std::string& value(Column column) {
    // Returns a reference so that to_record can move the text out instead of copying it.
    return positions_[column] == kAbsent ? absent_ : fields_[positions_[column]];
  }

  std::optional<CheckRecord> to_record(std::int64_t line) {
    CheckRecord record;
    // The checks run in a fixed order, and the first one that fails names its column in the
    // message.
    if (value(kMarketplace) != kPaipaiName && value(kMarketplace) != kTaobaoName) {
      return bad(line, kColumnNames[kMarketplace], kRecordOutOfRange);
    }
    const std::optional<CheckOutcome> outcome = outcome_from_name(value(kOutcome));
    if (!outcome) {
      return bad(line, kColumnNames[kOutcome], kRecordOutOfRange);
    }
    const std::optional<std::int64_t> page_count = parse_number(value(kPageCount));
    if (!page_count) {
      return bad(line, kColumnNames[kPageCount], kCsvNotANumber);
    }
    // The optional numeric columns may be empty, giving nullopt, but when filled they must be
    // plain digits. An empty items-per-page falls back to 40.
    for (Column column : {kPage, kPlace, kRank, kPagesRead, kItemsPerPage}) {
      if (!value(column).empty() && !parse_number(value(column))) {
        return bad(line, kColumnNames[column], kCsvNotANumber);
      }
    }
    record.page = parse_number(value(kPage));
    record.place = parse_number(value(kPlace));
    record.rank = parse_number(value(kRank));
    // When the failure column is absent, value gives the empty string, which is what gets checked
    // here.
    if (!failure_from_name(value(kFailure))) {
      return bad(line, kColumnNames[kFailure], kRecordOutOfRange);
    }
    const std::optional<CheckOrigin> origin = origin_from_name(value(kOrigin));
    if (!origin) {
      return bad(line, kColumnNames[kOrigin], kRecordOutOfRange);
    }
    record.origin = *origin;
    record.pages_read = parse_number(value(kPagesRead));
    record.items_per_page = parse_number(value(kItemsPerPage)).value_or(kDefaultItemsPerPage);
    // A failed check of a file without reasons was one with a page not fetched.
    record.failure = positions_[kFailure] == kAbsent && *outcome == CheckOutcome::failed
                         ? std::string(failure_name(FailureReason::network))
                         : std::move(value(kFailure));
    // The text columns are moved out of fields_, which on_record clears after take in any case.
    record.time = std::move(value(kTime));
    record.marketplace = std::move(value(kMarketplace));
    record.keyword = std::move(value(kKeyword));
    record.item_address = std::move(value(kItemAddress));
    record.item_key = std::move(value(kItemKey));
    record.sort_choice = std::move(value(kSortChoice));
    record.page_count = *page_count;
    record.outcome = *outcome;
    record.result_text = std::move(value(kResultText));
    // The assembled record is checked as a whole (record_validation.h). The fault's field and
    // reason go into the line's message.
    if (const std::optional<RecordFault> fault = record_fault(record)) {
      return bad(line, fault->field, fault->reason);
    }
    return record;
  }

  csv_parser csv_{};
  std::function<void(const CheckRecord&)> use_;
  bool head_done_ = false;
  std::string head_;
  std::vector<std::string> fields_;
  std::int64_t line_ = 1;         // the line being read
  std::int64_t record_line_ = 0;  // the line the current record began on; 0 between records
  std::size_t record_bytes_ = 0;
  bool header_read_ = false;
  size_t header_size_ = 0;
  std::array<size_t, kColumnCount> positions_{};
  std::string absent_;
  Text problem_;
  std::exception_ptr error_;
};

HistoryCsvReader::HistoryCsvReader(std::function<void(const CheckRecord&)> use)
    : parser_(std::make_unique<Parser>(std::move(use))) {}

// Defined here, where Parser is complete, because unique_ptr needs the full type to destroy it.
HistoryCsvReader::~HistoryCsvReader() = default;

bool HistoryCsvReader::feed(std::string_view piece) {
  return parser_->feed(piece);
}

bool HistoryCsvReader::finish() {
  return parser_->finish();
}

const Text& HistoryCsvReader::problem() const {
  return parser_->problem();
}

// The head names all sixteen columns, so an exported file carries every column, the later optional
// ones included.
std::string history_csv_head() {
  std::string head(kBom);
  append_line(head, kColumnNames);
  return head;
}

void append_history_csv_line(std::string& out, const CheckRecord& record) {
  append_line(out, fields_of(record));
}

std::string history_csv_text(const std::vector<CheckRecord>& records) {
  std::string text = history_csv_head();
  for (const CheckRecord& record : records) {
    append_history_csv_line(text, record);
  }
  return text;
}

ParsedHistoryCsv parse_history_csv(std::string_view text) {
  ParsedHistoryCsv parsed;
  HistoryCsvReader reader([&](const CheckRecord& record) { parsed.records.push_back(record); });
  // finish runs only when feed succeeded. Either way, problem() holds the reason for a failure.
  parsed.ok = reader.feed(text) && reader.finish();
  parsed.problem = reader.problem();
  // Records handed on before the failure are dropped, so a caller gets either every record or
  // none.
  if (!parsed.ok) {
    parsed.records.clear();
  }
  return parsed;
}

}  // namespace shop
