// Shift-JIS (CP932) and UTF-8 conversion through iconv.
#include "platform/encoding.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/sjis_table.h"

namespace platform {

namespace {

// The code point of the UTF-8 character at the start of text, with its
// length; 0 for a malformed, overlong or surrogate sequence.
std::size_t DecodeUtf8(std::string_view text, std::uint32_t& cp) {
  // This settles length and well-formedness first, so the byte reads below stay inside text. On
  // failure cp is left as it was, so callers must test the returned length.
  const std::size_t len = Utf8CharLength(text);
  if (len == 0) return 0;
  const auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
  };
  // Both tables are indexed by sequence length, and entry 0 only fills the slot that the early
  // return keeps out of reach.
  static constexpr std::uint32_t kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  cp = b(0) & kLeadMask[len];
  // Each continuation byte adds six low bits: E3 81 82 gives 3, then 0xC1, then 0x3042.
  for (std::size_t k = 1; k < len; ++k) cp = cp << 6 | (b(k) & 0x3F);
  if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// The inverse of DecodeUtf8. It does not check cp, so the caller must pass a real code point:
// 0x3042 becomes E3 81 82.
void AppendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A table of sjis_table.h unpacked: its keys and values in the keys' order.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Unpacked(const PackedSjisTable& packed) {
  // The read position is shared by both loops below, since the values follow straight after the
  // last key in one byte stream.
  std::size_t at = 0;
  const auto next = [&] {
    std::uint32_t n = 0;
    // Seven bits a byte, lowest group first, with the top bit set while more follow: AC 02 reads
    // as 0x2C + (2 << 7) = 300. At the end of the data the loop stops with what it has.
    for (int shift = 0; at < packed.size; shift += 7) {
      const std::uint8_t byte = packed.bytes[at++];
      n |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if (byte < 0x80) break;
    }
    return n;
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> table(packed.count);
  std::uint32_t key = 0;
  // Keys are stored as unsigned steps from the previous key, so steps 5 and 3 give keys 5 and 8.
  for (auto& entry : table) entry.first = key += next();
  std::uint32_t value = 0;
  for (auto& entry : table) {
    const std::uint32_t zigzag = next();
    // Values may also fall, so the sign of a step sits in its lowest bit: 4 means +2, and 3 means
    // 1 ^ 0xFFFFFFFF, that is -2. Unsigned wrap-around makes the addition subtract.
    entry.second = value += zigzag >> 1 ^ (0u - (zigzag & 1));
  }
  return table;
}

// Unpacked once, on the first call. The entries keep the packed key order, which the binary search
// in FindSjis depends on.
const std::vector<SjisPair>& SjisToUnicode() {
  static const std::vector<SjisPair> table = [] {
    std::vector<SjisPair> out;
    for (const auto& [code, cp] : Unpacked(kSjisToUnicodePacked))
      out.push_back({static_cast<std::uint16_t>(code), cp});
    return out;
  }();
  return table;
}

// In code point order.
const std::vector<SjisPair>& UnicodeToSjis() {
  static const std::vector<SjisPair> table = [] {
    // Works on a copy, because the shared table must stay in code order.
    std::vector<SjisPair> turned = SjisToUnicode();
    // Of the codes of one code point, the highest.
    std::sort(turned.begin(), turned.end(), [](const SjisPair& a, const SjisPair& b) {
      return a.unicode != b.unicode ? a.unicode < b.unicode : a.sjis > b.sjis;
    });
    // std::unique keeps the first of each run of equal code points, so the sort above must already
    // have put the preferred code in front.
    turned.erase(std::unique(turned.begin(), turned.end(),
                             [](const SjisPair& a, const SjisPair& b) {
                               return a.unicode == b.unicode;
                             }),
                 turned.end());
    // Merges two lists in code point order. A change can add a code point, replace its code or,
    // with kNoWayBack, remove it; the result stays sorted for the search in Utf8ToSjis.
    const auto changes = Unpacked(kUnicodeToSjisChangesPacked);
    std::vector<SjisPair> out;
    out.reserve(turned.size() + changes.size());
    auto change = changes.begin();
    for (const SjisPair& pair : turned) {
      // Changes for code points that turned lacks go in before the next larger pair.
      for (; change != changes.end() && change->first < pair.unicode; ++change)
        if (change->second != kNoWayBack)
          out.push_back({static_cast<std::uint16_t>(change->second), change->first});
      if (change != changes.end() && change->first == pair.unicode) {
        if (change->second != kNoWayBack)
          out.push_back({static_cast<std::uint16_t>(change->second), pair.unicode});
        ++change;
      } else {
        out.push_back(pair);
      }
    }
    // What remains lies beyond the last code point of turned.
    for (; change != changes.end(); ++change)
      if (change->second != kNoWayBack)
        out.push_back({static_cast<std::uint16_t>(change->second), change->first});
    return out;
  }();
  return table;
}

// The pointer leads into the static table, so it stays valid after the call; nullptr means the
// code has no entry.
const SjisPair* FindSjis(std::uint32_t code) {
  const std::vector<SjisPair>& table = SjisToUnicode();
  const auto p = std::lower_bound(table.begin(), table.end(), code,
                                  [](const SjisPair& e, std::uint32_t c) { return e.sjis < c; });
  return p != table.end() && p->sjis == code ? &*p : nullptr;
}

}  // namespace

// All or nothing: one malformed or unmapped character discards the whole result, while empty input
// gives an empty string.
std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
  const std::vector<SjisPair>& table = UnicodeToSjis();
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t cp = 0;
    const std::size_t len = DecodeUtf8(utf8.substr(i), cp);
    if (len == 0) return std::nullopt;
    const auto p =
        std::lower_bound(table.begin(), table.end(), cp,
                         [](const SjisPair& e, std::uint32_t c) { return e.unicode < c; });
    if (p == table.end() || p->unicode != cp) return std::nullopt;
    // Advances before the continue below, which would otherwise loop forever on the same
    // character.
    i += len;
    // The character counts as converted but yields no bytes, unlike an unmapped one, which fails
    // the call.
    if (p->sjis == kSjisNothing) continue;
    // Codes above 0xFF go out lead byte first: 0x82A0 as 82 A0.
    if (p->sjis > 0xFF) out += static_cast<char>(p->sjis >> 8);
    out += static_cast<char>(p->sjis & 0xFF);
  }
  return out;
}

std::size_t Utf8CharLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return 1;
  // The well-formed sequences of RFC 3629: the lead byte sets the length and
  // the range of the second byte, which rules out overlong forms (E0 80..9F,
  // F0 80..8F), surrogates (ED A0..BF) and code points past U+10FFFF
  // (F4 90..BF).
  std::size_t len = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  // Leads 80..C1 and F5..FF leave len at 0. The size test also catches a sequence cut short and
  // makes the read of text[1] valid.
  if (len == 0 || len > text.size()) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 0;
  }
  return len;
}

std::string SjisToUtf8(std::string_view sjis) {
  std::string out;
  for (std::size_t i = 0; i < sjis.size();) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    // A byte with an entry of its own is taken alone; only otherwise is it tried as the first half
    // of a pair.
    if (const SjisPair* p = FindSjis(b)) {
      AppendUtf8(p->unicode, out);
      ++i;
      continue;
    }
    if (i + 1 < sjis.size()) {
      const auto t = static_cast<unsigned char>(sjis[i + 1]);
      if (const SjisPair* p = FindSjis(static_cast<std::uint32_t>(b << 8 | t))) {
        AppendUtf8(p->unicode, out);
        i += 2;
        continue;
      }
    }
    // A byte that starts nothing the code page knows: shown as U+FFFD.
    out += "\xEF\xBF\xBD";
    // Skips just the one byte, so the next is decoded afresh: 82 20 gives U+FFFD and then a space.
    // A lead byte at the very end also lands here.
    ++i;
  }
  return out;
}

}  // namespace platform
