// The key-script parser: an error names a character position inside the
// script and yields no keys; a parsed script written back in canonical form
// (names for special keys, <Wait N> for other gaps) parses to the same keys.
#include <string>

#include "frontend/key_script.h"
#include "fuzz_support.h"
#include "platform/encoding.h"

namespace {

// Writes the keys in order as script text: a wait for a gap other than 100, then a name, a
// function key, a Ctrl letter or plain characters. writable turns false when some bytes do not
// survive the way to UTF-8 and back, and the caller then skips the second parse.
std::string Canonical(const std::vector<frontend::ScriptKey>& keys, bool& writable) {
  // Searched before the Ctrl form, so that 0x0D is written <Enter> and not <Ctrl-M>.
  static const struct {
    std::uint8_t ch, scan;
    const char* name;
  } kNames[] = {
      {0x0D, 0, "<Enter>"}, {0x1B, 0, "<Esc>"},  {0x08, 0, "<Backspace>"}, {0x09, 0, "<Tab>"},
      {'<', 0, "<lt>"},     {0, 0x48, "<Up>"},   {0, 0x50, "<Down>"},      {0, 0x4B, "<Left>"},
      {0, 0x4D, "<Right>"}, {0, 0x53, "<Del>"},  {0, 0x52, "<Ins>"},       {0, 0x47, "<Home>"},
      {0, 0x4F, "<End>"},   {0, 0x49, "<PgUp>"}, {0, 0x51, "<PgDn>"},
  };
  writable = true;
  std::string out;
  std::string sjis;  // bytes of printable characters, decoded together
  // Must run before anything else is added to out, or characters still held in sjis would land
  // behind a later key.
  auto flush = [&] {
    if (sjis.empty()) return;
    const std::string utf8 = platform::SjisToUtf8(sjis);
    const auto again = platform::Utf8ToSjis(utf8);
    if (!again || *again != sjis) writable = false;  // bytes that are no whole character
    out += utf8;
    sjis.clear();
  };
  for (const frontend::ScriptKey& k : keys) {
    if (k.gapMs != 100) {
      flush();
      out += "<Wait " + std::to_string(k.gapMs) + ">";
    }
    const char* name = nullptr;
    for (const auto& n : kNames) {
      if (n.ch == k.key.ch && n.scan == k.key.scan) name = n.name;
    }
    // Scan codes 0x3B to 0x44 become <F1> to <F10>: 0x44 - 0x3B + 1 = 10.
    if (!name && k.key.ch == 0 && k.key.scan >= 0x3B && k.key.scan <= 0x44) {
      flush();
      out += "<F" + std::to_string(k.key.scan - 0x3B + 1) + ">";
    } else if (name) {
      flush();
      out += name;
    } else if (k.key.ch >= 1 && k.key.ch <= 26) {
      flush();
      out += std::string("<Ctrl-") + static_cast<char>('A' + k.key.ch - 1) + ">";
    } else {
      // What is left must be a plain byte: a scan code outside the table and the function keys
      // fails here.
      FUZZ_CHECK(k.key.ch != 0 && k.key.scan == 0, "a key no script can type");
      sjis += static_cast<char>(k.key.ch);
    }
  }
  flush();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool keysFile = data[0] & 1;
  const std::string script(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string shown = fuzz::Shown(script);
  const frontend::ScriptResult result = frontend::ParseKeyScript(script, keysFile);
  if (!result.error.empty()) {
    FUZZ_CHECK(result.keys.empty(), shown);
    const std::string prefix = "key script, character ";
    FUZZ_CHECK(result.error.rfind(prefix, 0) == 0, shown + ": " + result.error);
    // Positions count from 1, so no error on an empty script can pass the next check.
    const unsigned long at = std::stoul(result.error.substr(prefix.size()));
    FUZZ_CHECK(at >= 1 && at <= script.size(), shown + ": " + result.error);
    FUZZ_CHECK(result.error.find('\n') == std::string::npos ||
                   script.find('\n') != std::string::npos,
               shown + ": " + result.error);
    return 0;
  }
  // Each key costs at least one byte of script; a kana of three UTF-8 bytes gives two keys.
  FUZZ_CHECK(result.keys.size() <= script.size(), shown);
  bool writable = true;
  const std::string canonical = Canonical(result.keys, writable);
  if (!writable) return 0;
  // Parsed with false whatever the first mode was; a line feed key stands here as <Ctrl-J>, not as
  // a raw line break.
  const frontend::ScriptResult again = frontend::ParseKeyScript(canonical, false);
  FUZZ_CHECK(again.error.empty(),
             shown + " written back as " + fuzz::Shown(canonical) + ": " + again.error);
  // Checked before the loop, which indexes both lists with one i.
  FUZZ_CHECK(again.keys.size() == result.keys.size(), shown + " written back as " + canonical);
  for (std::size_t i = 0; i < again.keys.size(); ++i) {
    const auto& a = again.keys[i];
    const auto& b = result.keys[i];
    FUZZ_CHECK(a.key.ch == b.key.ch && a.key.scan == b.key.scan && a.gapMs == b.gapMs,
               shown + " written back as " + canonical + ", key " + std::to_string(i));
  }
  return 0;
}
