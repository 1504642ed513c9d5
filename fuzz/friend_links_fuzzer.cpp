// SPDX-License-Identifier: GPL-3.0-or-later
// Friend-link extraction: for both marketplaces' link patterns, the links found in a
// block are exactly those of a plain search of the pattern over the whole block;
// extracting from a whole page never fails.
#include <fuzzer/FuzzedDataProvider.h>

#include <boost/regex.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "friendlinks/friend_links.h"
#include "fuzz_check.h"

namespace {

using shop::FriendLink;
using shop::Text;

// This is the reference: every case-insensitive Perl match over the whole text, with sub-match 1
// and 2 as the link's two fields; a pattern that does not compile, or a search Boost.Regex throws
// on, gives nullopt, and that pattern is then not checked.
std::optional<std::vector<FriendLink>> plain_search(const Text& text, const Text& pattern) {
  std::vector<FriendLink> links;
  try {
    const boost::regex expression(pattern, boost::regex::perl | boost::regex::icase);
    for (boost::sregex_iterator match(text.begin(), text.end(), expression), end; match != end;
         ++match) {
      links.push_back({(*match)[1].str(), (*match)[2].str()});
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return links;
}

// The two lists must hold the same links in the same order; only address and name are compared.
bool same_links(const std::vector<FriendLink>& a, const std::vector<FriendLink>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].address != b[i].address || a[i].name != b[i].name) {
      return false;
    }
  }
  return true;
}

// Pieces of real blocks, so that the input reaches the patterns' insides.
Text block_of_pieces(FuzzedDataProvider& input) {
  static const Text kPieces[] = {"<a href=\"",
                                 "http://",
                                 "shop.paipai.com/",
                                 "taobao.com",
                                 ".taobao.com\"",
                                 "\"  target=\"_blank\">",
                                 "\" target=\"_blank\">",
                                 "</a>",
                                 "<li>",
                                 shop::kTaobaoBlockStart,
                                 shop::kTaobaoBlockEnd,
                                 shop::kPaipaiBlockStart,
                                 shop::kPaipaiBlockEnd};
  Text block;
  // The loop runs until every byte is used, and each step adds either a known piece, chosen by the
  // next bytes, or up to 12 raw bytes; real markup can then sit next to noise.
  while (input.remaining_bytes() > 0) {
    if (input.ConsumeBool()) {
      block += kPieces[input.ConsumeIntegralInRange<size_t>(0, std::size(kPieces) - 1)];
    } else {
      block += input.ConsumeRandomLengthString(12);
    }
  }
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Both flags are taken before the block, because building the block uses up all the remaining
  // bytes.
  const bool taobao_address = input.ConsumeBool();
  const bool paipai_address = input.ConsumeBool();
  const Text block = block_of_pieces(input);
  const shop::FriendLinkSites sites{"paipai.com", "shop.paipai.com", "taobao.com"};

  for (const Text& pattern : {shop::paipai_link_pattern(sites.paipai_shop_host),
                              shop::taobao_link_pattern(sites.taobao_domain)}) {
    // The engine's own search is checked only where the reference gave an answer.
    if (const auto expected = plain_search(block, pattern)) {
      FUZZ_CHECK(same_links(shop::find_friend_links(block, pattern), *expected));
    }
  }
  const Text address = Text("http://shop1.") + (taobao_address ? "taobao.com/" : "") +
                       (paipai_address ? "paipai.com/" : "");
  // The result is discarded: this part only has to return without crashing on any block.
  shop::extract_friend_links(block, address, sites);
  return 0;
}
