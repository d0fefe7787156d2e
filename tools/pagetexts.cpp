// Build tool: the browser page's words and the list of languages, taken from
// the program's language registry, as a script put before the page's own
// (TarvelLanguages), so that the page speaks its language before the
// program has loaded. Fails when a language lacks a word that another has.
//
// usage: pagetexts OUT.js
//        pagetexts --joined KEY   (the word in every language, " / " between,
//                                  for index.html before any script has run)
#include <cstdio>
#include <set>
#include <string>

#include "app/curvestyle.h"
#include "app/texts.h"

namespace {

// A JavaScript string literal (JSON's form).
std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::set<std::string> Keys(const texts::LanguageEntry& language, std::string& twice) {
  std::set<std::string> keys;
  for (const texts::PageText& t : language.page)
    if (!keys.insert(t.key).second) twice = t.key;
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  const bool joined = argc == 3 && std::string(argv[1]) == "--joined";
  if (argc != 2 && !joined) {
    std::fprintf(stderr, "usage: pagetexts OUT.js | pagetexts --joined KEY\n");
    return 2;
  }
  const auto languages = texts::Languages();
  if (joined) {
    std::string line;
    for (const texts::LanguageEntry& language : languages) {
      const texts::PageText* found = nullptr;
      for (const texts::PageText& t : language.page)
        if (argv[2] == std::string(t.key)) found = &t;
      if (!found) {
        std::fprintf(stderr, "pagetexts: %s lacks the word '%s'\n", language.code, argv[2]);
        return 1;
      }
      line += std::string(line.empty() ? "" : " / ") + found->utf8;
    }
    std::printf("%s\n", line.c_str());
    return 0;
  }
  std::string twice;
  const std::set<std::string> first = Keys(languages[0], twice);
  for (const texts::LanguageEntry& language : languages) {
    const std::set<std::string> keys = Keys(language, twice);
    if (!twice.empty()) {
      std::fprintf(stderr, "pagetexts: %s has the word '%s' twice\n", language.code, twice.c_str());
      return 1;
    }
    if (keys != first) {
      for (const std::string& key : first)
        if (!keys.count(key))
          std::fprintf(stderr, "pagetexts: %s lacks the word '%s'\n", language.code, key.c_str());
      for (const std::string& key : keys)
        if (!first.count(key))
          std::fprintf(stderr, "pagetexts: %s lacks the word '%s'\n", languages[0].code,
                       key.c_str());
      return 1;
    }
  }
  std::string js =
      "// The page's languages and words, from the program's language registry\n"
      "// (written by tools/pagetexts at build time).\n"
      "\"use strict\";\n\nvar TarvelLanguages = {\n  list: [";
  for (std::size_t i = 0; i < languages.size(); ++i) {
    js += std::string(i ? ", " : "") + "{ code: " + Quoted(languages[i].code) +
          ", name: " + Quoted(languages[i].ownName) + " }";
  }
  js += "],\n  words: {\n";
  for (const texts::LanguageEntry& language : languages) {
    js += "    " + Quoted(language.code) + ": {\n";
    for (const texts::PageText& t : language.page)
      js += "      " + Quoted(t.key) + ": " + Quoted(t.utf8) + ",\n";
    js += "    },\n";
  }
  // The curve table (colours, lines, names) in each language, so that the
  // legend and the help show the curves before the program has loaded.
  js += "  },\n  curves: {\n";
  for (std::size_t i = 0; i < languages.size(); ++i) {
    js += "    " + Quoted(languages[i].code) + ": " +
          curvestyle::CurvesJson(static_cast<app::Language>(i)) + ",\n";
  }
  js += "  },\n};\n";
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(js.data(), 1, js.size(), out) != js.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "pagetexts: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
