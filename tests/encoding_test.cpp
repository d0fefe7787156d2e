// The code page compiled into the program against the build machine's
// iconv, which the program used to call at run time: the same results for
// every character and for broken input.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/encoding.h"

namespace {

// The former run-time conversion: iconv, failing on an invalid sequence
// or putting a replacement and skipping one byte.
std::optional<std::string> ByIconv(iconv_t cd, const std::string& in, const char* replacement) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, dst - buffer);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      if (!replacement) return std::nullopt;
      out += replacement;
      ++src;
      --srcLeft;
    }
  }
  return out;
}

// One converter for a whole test.
struct Iconv {
  Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd); }
  std::optional<std::string> operator()(const std::string& in, const char* replacement) const {
    return ByIconv(cd, in, replacement);
  }
  iconv_t cd;
};

std::string Utf8Of(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Encoding, EveryShiftJisByteAndPairDecodesAsIconvDoes) {
  const Iconv decode("UTF-8", "CP932");
  for (unsigned a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(platform::SjisToUtf8(one), decode(one, "\xEF\xBF\xBD")) << "byte " << a;
    for (unsigned b = 0; b < 256; ++b) {
      const std::string two{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(platform::SjisToUtf8(two), decode(two, "\xEF\xBF\xBD"))
          << "bytes " << a << " " << b;
    }
  }
}

TEST(Encoding, EveryCodePointEncodesAsIconvDoes) {
  const Iconv encode("CP932", "UTF-8");
  for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(cp);
    ASSERT_EQ(platform::Utf8ToSjis(utf8), encode(utf8, nullptr)) << "U+" << cp;
  }
}

// RFC 3629's table: each lead byte's range of second bytes, at both ends.
TEST(Encoding, Utf8CharLengthTakesOnlyWellFormedSequences) {
  const struct {
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"A", 1},
      {"\x7F", 1},
      {"\xC2\x80", 2},
      {"\xDF\xBF", 2},
      {"\xC0\xAF", 0},  // overlong "/"
      {"\xC1\xBF", 0},
      {"\xE0\xA0\x80", 3},
      {"\xE0\x9F\xBF", 0},  // overlong
      {"\xE0\x80\xAF", 0},
      {"\xEC\xBF\xBF", 3},
      {"\xED\x9F\xBF", 3},  // U+D7FF
      {"\xED\xA0\x80", 0},  // U+D800, a surrogate
      {"\xED\xBF\xBF", 0},  // U+DFFF
      {"\xEE\x80\x80", 3},
      {"\xEF\xBF\xBF", 3},
      {"\xF0\x90\x80\x80", 4},
      {"\xF0\x8F\xBF\xBF", 0},  // overlong
      {"\xF0\x83\x83\x83", 0},
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
      {"\xF4\x90\x80\x80", 0},  // past it
      {"\xF5\x80\x80\x80", 0},
      {"\xE3\x81", 0},  // cut
      {"\xE3\x81\x41", 0},
      {"\x80", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Utf8CharLength(c.bytes), c.length) << testing::PrintToString(c.bytes);
  }
}

TEST(Encoding, BrokenInputAsIconv) {
  const Iconv decode("UTF-8", "CP932"), encode("CP932", "UTF-8");
  const std::string utf8Cases[] = {
      "\xC0\x80",
      "\xE0\x81\x81",      // overlong
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xE3\x81",
      "\x82",                         // cut, and a stray trail byte
      "abc\xE6\x97\xA5\xE6\x9C\xAC",  // mixed, valid
      "a\xE2\x82\xAC",                // the euro sign has no code
  };
  for (const std::string& s : utf8Cases) {
    EXPECT_EQ(platform::Utf8ToSjis(s), encode(s, nullptr)) << s;
  }
  const std::string sjisCases[] = {
      "\x93\xfa\x96\x7b", "\x93", "A\x93", "\x93\x20\x96\x7b", "\xFF\xFE\x81", "\x82\xA0\xB1",
  };
  for (const std::string& s : sjisCases) {
    EXPECT_EQ(platform::SjisToUtf8(s), decode(s, "\xEF\xBF\xBD")) << s;
  }
}

}  // namespace
