// Build and test tool: a key script with the form's items named in braces,
// expanded into the arrow keys that reach them, so that scripts, the build
// and the page tests never count arrows themselves.
//
// usage: formkeys SCRIPT            the expanded script on standard output
//        formkeys -o FILE SCRIPT    ... into FILE
//   e.g. formkeys '{period}<Enter>5<Enter>{draw}<Enter>'
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/items.h"

int main(int argc, char** argv) {
  const char* out = nullptr;
  if (argc == 4 && std::strcmp(argv[1], "-o") == 0) {
    out = argv[2];
  } else if (argc != 2) {
    std::fprintf(stderr, "usage: formkeys [-o FILE] SCRIPT\n");
    return 2;
  }
  const std::optional<std::string> keys = tarveld::ExpandItemKeys(argv[argc - 1]);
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
