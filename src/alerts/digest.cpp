// SPDX-License-Identifier: GPL-3.0-or-later
#include "alerts/digest.h"

#include <algorithm>
#include <cstdlib>

#include "ranking/failure_texts.h"
#include "ranking/search_scan.h"
#include "web/system_texts.h"
#include "web/unicode_text.h"

namespace shop {
namespace {

// A text from the list on one line: control characters (line breaks, tabs) become
// spaces. They are single bytes in GBK and never part of a two-byte character.
Text one_line(Text text) {
  // A replacement keeps the byte count unchanged.
  for (char& c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      c = ' ';
    }
  }
  return text;
}

Text count_text(std::size_t count) {
  return std::to_string(count) + kDigestItemsWord;
}

Text move_mark(const RowAlert& alert) {
  switch (alert.kind) {
    case AlertKind::fell_out:
      return kDigestFellOut;
    case AlertKind::came_back:
      return kDigestCameBack;
    default:
      break;
  }
  // Only page changes and large moves reach here; `change()` is 0 unless both ranks are known.
  const std::int64_t change = alert.change();
  if (change == 0) {
    return kHistorySameMark;
  }
  // A rise in overall rank is a fall in the list. Example: 3 to 45 gives change 42, shown as the
  // down mark followed by 42.
  return (change > 0 ? kHistoryDownMark : kHistoryUpMark) + std::to_string(std::llabs(change));
}

Text row_line(const RowAlert& alert) {
  // The item key is preferred; the address stands in when the key is empty.
  const Text item = alert.item_key.empty() ? alert.item_address : alert.item_key;
  // Without a past position the text before the arrow is empty.
  const Text before = alert.before ? alert.before->text : Text();
  return one_line(alert.keyword) + kDigestItemWord + one_line(item) + ": " + one_line(before) +
         kDigestArrow + one_line(alert.now.text) + " (" + move_mark(alert) + ")";
}

// "查询失败 3 项：登录页 2 项，无法获取页面 1 项".
Text failures_line(const std::vector<RowAlert>& alerts, std::size_t failures) {
  Text reasons;
  // Reasons go in this fixed order, and those with no rows are left out. The first follows the key
  // separator and the rest follow a full-width comma.
  for (const FailureReason reason :
       {FailureReason::blocked, FailureReason::unrecognised, FailureReason::network}) {
    const auto rows = std::count_if(alerts.begin(), alerts.end(), [reason](const RowAlert& alert) {
      return alert.kind == AlertKind::failed && alert.now.failure == reason;
    });
    if (rows > 0) {
      reasons += (reasons.empty() ? Text(kProblemKeySeparator) : Text(kFullWidthComma)) +
                 failure_reason_text(reason) + " " + count_text(static_cast<std::size_t>(rows));
    }
  }
  return Text(kCheckFailed) + " " + count_text(failures) + reasons;
}

Text title(const Digest& digest) {
  Text title = Text(kDigestTitlePrefix) +
               (digest.marketplace == Marketplace::taobao ? kTaobaoRanking : kPaipaiRanking);
  const std::size_t moves = digest.move_count();
  const std::size_t failures = digest.failure_count();
  // The change count is shown when there are moves or when there are no failures. A title with
  // failures only names just those.
  if (moves > 0 || failures == 0) {
    title += " " + count_text(moves) + kDigestChangesWord;
  }
  if (failures > 0) {
    // The failure count follows a comma when changes came before it, else a space.
    title += (moves > 0 ? Text(kFullWidthComma) : Text(" ")) + count_text(failures) + kCheckFailed;
  }
  return title;
}

}  // namespace

std::int64_t RowAlert::change() const {
  // 0 when either rank is missing, so failed and fell-out rows sort as no move.
  return rank_before && rank_now ? *rank_now - *rank_before : 0;
}

std::size_t Digest::failure_count() const {
  return std::count_if(alerts.begin(), alerts.end(),
                       [](const RowAlert& alert) { return alert.kind == AlertKind::failed; });
}

void order_by_importance(std::vector<RowAlert>& alerts) {
  // Stable, so equal kinds with equal moves keep their input order. Kinds sort in enum order, then
  // the larger absolute change comes first.
  std::stable_sort(alerts.begin(), alerts.end(), [](const RowAlert& a, const RowAlert& b) {
    if (a.kind != b.kind) {
      return a.kind < b.kind;
    }
    return std::llabs(a.change()) > std::llabs(b.change());
  });
}

DigestText digest_text(const Digest& digest) {
  DigestText text{gbk_to_utf8(title(digest)), {}};
  for (const RowAlert& alert : digest.alerts) {
    // Failed rows get no line of their own; they are summed up in the one line below.
    if (alert.kind != AlertKind::failed) {
      text.lines.push_back(gbk_to_utf8(row_line(alert)));
    }
  }
  if (const std::size_t failures = digest.failure_count(); failures > 0) {
    text.lines.push_back(gbk_to_utf8(failures_line(digest.alerts, failures)));
  }
  return text;
}

std::string fitted_lines(const std::vector<std::string>& lines, std::size_t byte_limit) {
  std::string all;
  for (const std::string& line : lines) {
    all += (all.empty() ? "" : "\n") + line;
  }
  // Everything fits: no note is added.
  if (all.size() <= byte_limit) {
    return all;
  }
  const auto omitted_line = [](std::size_t omitted) {
    return gbk_to_utf8(kDigestOmittedFrom + std::to_string(omitted) + kDigestOmittedEnd);
  };
  std::string text;
  std::size_t shown = 0;
  // Greedy from the top. A line is kept only if there is room for it plus the note that would
  // count the lines after it.
  for (; shown < lines.size(); ++shown) {
    const std::string next = (text.empty() ? "" : "\n") + lines[shown];
    const std::string note = "\n" + omitted_line(lines.size() - shown - 1);
    if (text.size() + next.size() + note.size() > byte_limit) {
      break;
    }
    text += next;
  }
  // Example: 5 lines of which 2 fit gives those 2 and a note counting 3. When even the first line
  // does not fit, only the note is returned.
  return text + (text.empty() ? "" : "\n") + omitted_line(lines.size() - shown);
}

Digest sample_digest() {
  // A found outcome with its place text, for the made-up rows.
  const auto found = [](std::int64_t page, int place) {
    RowOutcome outcome;
    outcome.kind = RowOutcome::Kind::found;
    outcome.page = page;
    outcome.place = place;
    outcome.text = place_text(page, place);
    return outcome;
  };
  RowOutcome not_within;
  not_within.text = Text(kNotWithinPrefix) + "10" + kNotWithinSuffix;
  const auto row = [&](AlertKind kind, const Text& id, RowOutcome before, RowOutcome now,
                       std::optional<std::int64_t> rank_before,
                       std::optional<std::int64_t> rank_now) {
    return RowAlert{kind,        kSampleKeyword, "https://item.taobao.com/item.htm?id=" + id,
                    id,          before,         now,
                    rank_before, rank_now};
  };
  Digest digest{Marketplace::taobao, {}};
  // The ranks match 40 items per page: page 3 place 7 is 87, and page 4 places 2 and 30 are 122
  // and 150.
  digest.alerts.push_back(row(AlertKind::fell_out, "100001", found(3, 7), not_within, 87, {}));
  digest.alerts.push_back(row(AlertKind::page_change, "123456", found(1, 3), found(2, 5), 3, 45));
  digest.alerts.push_back(
      row(AlertKind::large_move, "100002", found(4, 2), found(4, 30), 122, 150));
  return digest;
}

}  // namespace shop
