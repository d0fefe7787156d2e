// Key-script parsing: UTF-8 text, <Name> keys and <Wait N> into timed DOS keys.
#include "frontend/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "app/texts.h"
#include "platform/encoding.h"
#include "platform/machine.h"

namespace frontend {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters because tolower is undefined for negative values, which bytes of UTF-8 text
  // can be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A key is either a character with scan 0, or an extended key with ch 0 and its scan code.
struct Named {
  const char* name;
  std::uint8_t ch, scan;
};

// Names are in lower case because the parser lowers what it read before comparing. The lt entry is
// how a script types '<', since a bare one opens a name.
constexpr Named kNamed[] = {
    {"enter", 0x0D, 0},
    {"esc", 0x1B, 0},
    {"backspace", 0x08, 0},
    {"tab", 0x09, 0},
    {"lt", '<', 0},
    {"up", 0, platform::scan::kUp},
    {"down", 0, platform::scan::kDown},
    {"left", 0, platform::scan::kLeft},
    {"right", 0, platform::scan::kRight},
    {"del", 0, platform::scan::kDel},
    {"ins", 0, platform::scan::kIns},
    {"home", 0, platform::scan::kHome},
    {"end", 0, platform::scan::kEnd},
    {"pgup", 0, platform::scan::kPgUp},
    {"pgdn", 0, platform::scan::kPgDn},
};

// Position as a 1-based count of UTF-8 characters.
std::size_t CharPosition(std::string_view text, std::size_t byteOffset) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < byteOffset && i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. With a one-byte and
    // then a two-byte character before it, byte offset 3 is position 3.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  }
  return n;
}

// F1..F10 as a number, 0 for any other name.
int FunctionKey(std::string_view name) {
  // Refuses a leading zero, so f01 is no key; f10 gives 10, while f11 passes here and fails the
  // range check below.
  if (name.size() < 2 || name.size() > 3 || name[0] != 'f' || name[1] == '0') return 0;
  int n = 0;
  const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
  if (ec != std::errc() || end != name.data() + name.size() || n < 1 || n > 10) return 0;
  return n;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Each pass of the loop consumes one line break, one <...> group or one UTF-8 character. The first
// error drops all keys gathered so far, so a caller never gets half a script. A wait with no key
// after it has no effect.
ScriptResult ParseKeyScript(std::string_view text, bool ignoreLineBreaks, app::Language language) {
  ScriptResult result;
  auto say = [language](const char* key, texts::Fields fields = {}) {
    return texts::PageWord(language, key, fields);
  };
  std::uint32_t gap = 100;
  bool waited = false;  // a <Wait N> came since the last key
  auto fail = [&](std::size_t at, const std::string& what) {
    result.keys.clear();
    result.error =
        say("scriptError", {{"at", std::to_string(CharPosition(text, at))}, {"what", what}});
    return result;
  };
  auto add = [&](std::uint8_t ch, std::uint8_t scan) {
    // The gap belongs to this key alone; it then falls back to 100 ms for the next.
    result.keys.push_back({{ch, scan}, gap, waited});
    gap = 100;
    waited = false;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (ignoreLineBreaks && (c == '\n' || c == '\r')) {
      ++i;
      continue;
    }
    if (c == '<') {
      const std::size_t close = text.find('>', i + 1);
      const std::size_t nextOpen = text.find('<', i + 1);
      // Another '<' before the next '>' means the first was never closed: <Up <Down> is reported
      // at its first '<' and not as an odd name.
      if (close == std::string_view::npos ||
          (nextOpen != std::string_view::npos && nextOpen < close)) {
        return fail(i, say("scriptNoClose"));
      }
      const std::string name = Lower(text.substr(i + 1, close - i - 1));
      // name[4] exists here, because a name that starts with wait but is not equal to it has at
      // least five characters. A name such as waiter fails the blank test and ends up as unknown.
      if (name == "wait" || (name.rfind("wait", 0) == 0 && IsBlank(name[4]))) {
        std::string_view digits = std::string_view(name).substr(4);
        while (!digits.empty() && IsBlank(digits.front())) digits.remove_prefix(1);
        std::uint32_t ms = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
        // The number must fill the rest of the name: a missing number, a sign, trailing characters
        // or a value beyond 32 bits are all errors.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
          return fail(i, say("scriptWait"));
        }
        // Waits in a row add up.
        gap = waited ? (gap > UINT32_MAX - ms ? UINT32_MAX : gap + ms) : ms;
        // Set even for <Wait 0>, so an explicit zero differs from no wait. The first wait replaces
        // the default 100 ms and later ones add to it: 200 then 300 gives 500, and a sum too large
        // stays at the 32-bit maximum.
        waited = true;
      } else if (name.size() == 6 && name.rfind("ctrl-", 0) == 0 && name[5] >= 'a' &&
                 name[5] <= 'z') {
        // Letters map to control codes 1 to 26, so ctrl-c is 3.
        add(static_cast<std::uint8_t>(name[5] - 'a' + 1), 0);
      } else if (const int f = FunctionKey(name); f != 0) {
        // Counts on the scan codes of F1 to F10 being consecutive: F3 is kF1 + 2.
        add(0, static_cast<std::uint8_t>(platform::scan::kF1 + f - 1));
      } else {
        const auto* found = std::find_if(std::begin(kNamed), std::end(kNamed),
                                         [&](const Named& n) { return name == n.name; });
        if (found == std::end(kNamed)) {
          // Quotes the name as it was written, not the lowered copy.
          return fail(i, say("scriptUnknown",
                             {{"name", std::string(text.substr(i + 1, close - i - 1))}}));
        }
        add(found->ch, found->scan);
      }
      i = close + 1;
      continue;
    }
    // A NUL would reach the program as the first half of an extended key
    // with no scan code behind it: no keyboard types that.
    if (c == '\0') return fail(i, say("scriptNul"));
    const std::size_t len = platform::Utf8CharLength(text.substr(i));
    if (len == 0) return fail(i, say("scriptNotUtf8"));
    const auto sjis = platform::Utf8ToSjis(text.substr(i, len));
    if (!sjis) return fail(i, say("scriptNotSjis"));
    // A double-byte character becomes two keys, one per byte. A preceding wait applies to the
    // first byte only; the second gets the default gap.
    for (char b : *sjis) add(static_cast<std::uint8_t>(b), 0);
    i += len;
  }
  return result;
}

}  // namespace frontend
