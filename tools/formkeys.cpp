// Build and test tool: a key script with the form's items named in braces,
// expanded into the arrow keys that reach them, so that scripts, the build
// and the page tests never count arrows themselves.
//
// usage: formkeys [--from ITEM] [-o FILE] SCRIPT
//   the expanded script on standard output (or into FILE), the marker
//   starting on ITEM (default the memo, where the program starts it)
//   e.g. formkeys '{period}<Enter>5<Enter>{draw}<Enter>'
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/items.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: formkeys [--from ITEM] [-o FILE] SCRIPT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = nullptr;
  tarveld::Item from = tarveld::Item::memo;
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "-o") == 0) {
      out = argv[i + 1];
    } else if (std::strcmp(argv[i], "--from") == 0) {
      const std::optional<tarveld::Item> item = tarveld::ItemNamed(argv[i + 1]);
      if (!item) {
        std::fprintf(stderr, "formkeys: no item '%s'\n", argv[i + 1]);
        return 2;
      }
      from = *item;
    } else {
      return Usage();
    }
  }
  if (i != argc - 1) return Usage();
  const std::optional<std::string> keys = tarveld::ExpandItemKeys(argv[argc - 1], from);
  if (!keys) {
    std::fprintf(stderr, "formkeys: an unknown item or an unclosed brace in '%s'\n",
                 argv[argc - 1]);
    return 2;
  }
  std::FILE* f = out ? std::fopen(out, "wb") : stdout;
  if (!f || std::fwrite(keys->data(), 1, keys->size(), f) != keys->size() ||
      (out && std::fclose(f) != 0)) {
    std::fprintf(stderr, "formkeys: cannot write %s\n", out ? out : "the keys");
    return 1;
  }
  return 0;
}
