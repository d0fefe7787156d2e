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
std::optional<std::string> ByIconv(const char* to, const char* from, const std::string& in,
                                   const char* replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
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
      if (!replacement) {
        iconv_close(cd);
        return std::nullopt;
      }
      out += replacement;
      ++src;
      --srcLeft;
    }
  }
  iconv_close(cd);
  return out;
}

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
  for (unsigned a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(platform::SjisToUtf8(one), ByIconv("UTF-8", "CP932", one, "\xEF\xBF\xBD"))
        << "byte " << a;
    for (unsigned b = 0; b < 256; ++b) {
      const std::string two{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(platform::SjisToUtf8(two), ByIconv("UTF-8", "CP932", two, "\xEF\xBF\xBD"))
          << "bytes " << a << " " << b;
    }
  }
}

TEST(Encoding, EveryCodePointEncodesAsIconvDoes) {
  for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(cp);
    ASSERT_EQ(platform::Utf8ToSjis(utf8), ByIconv("CP932", "UTF-8", utf8, nullptr)) << "U+" << cp;
  }
}

TEST(Encoding, BrokenInputAsIconv) {
  const std::string utf8Cases[] = {
      "\xC0\x80",          "\xE0\x81\x81",  // overlong
      "\xED\xA0\x80",                       // a surrogate
      "\xF4\x90\x80\x80",                   // beyond U+10FFFF
      "\xE3\x81",          "\x82",          // cut, and a stray trail byte
      "abc\xE6\x97\xA5\xE6\x9C\xAC",        // mixed, valid
      "a\xE2\x82\xAC",                      // the euro sign has no code
  };
  for (const std::string& s : utf8Cases) {
    EXPECT_EQ(platform::Utf8ToSjis(s), ByIconv("CP932", "UTF-8", s, nullptr)) << s;
  }
  const std::string sjisCases[] = {
      "\x93\xfa\x96\x7b", "\x93", "A\x93", "\x93\x20\x96\x7b", "\xFF\xFE\x81", "\x82\xA0\xB1",
  };
  for (const std::string& s : sjisCases) {
    EXPECT_EQ(platform::SjisToUtf8(s), ByIconv("UTF-8", "CP932", s, "\xEF\xBF\xBD")) << s;
  }
}

}  // namespace
