// Build and test tool: a key script with the form's items named in braces,
// expanded into the arrow keys that reach them, so that scripts, the build
// and the page tests never count arrows themselves; and where the form's
// items and the program's lines stand on the screen, so that they never
// count rows either.
//
// usage: formkeys [--from ITEM] [-o FILE] SCRIPT
//   the expanded script on standard output (or into FILE), the marker
//   starting on ITEM (default the memo, where the program starts it)
//   e.g. formkeys '{period}<Enter>5<Enter>{draw}<Enter>'
// usage: formkeys --row ITEM
//   the text row (from 0) of an item
// usage: formkeys --line message|info|reports|guide|readout
//   the text row of one of the program's lines (of reports and guide the
//   first)
// usage: formkeys --columns ITEM
//   the first and last text column of the cells that show an item
// usage: formkeys --items | --parameters
//   the form's items, or the parameters' names, one a line, in form order
// Each with --circuit first: for the form with the circuit's rows (R, C).
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/items.h"
#include "app/tarveld.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: formkeys [--circuit] [--from ITEM] [-o FILE] SCRIPT\n"
               "       formkeys --row ITEM\n"
               "       formkeys --line message|info|reports|guide|readout\n"
               "       formkeys --columns ITEM\n"
               "       formkeys --items | --parameters\n");
  return 2;
}

std::optional<tarveld::Item> Named(const char* name) {
  const std::optional<tarveld::Item> item = tarveld::ItemNamed(name);
  if (!item) std::fprintf(stderr, "formkeys: no item '%s'\n", name);
  return item;
}

std::optional<int> LineRow(const std::string& name) {
  const tarveld::ScreenLayout& l = tarveld::Layout();
  if (name == "message") return tarveld::kFormLayout.messageRow;
  if (name == "info") return l.infoRow;
  if (name == "reports") return l.reportRow;
  if (name == "guide") return l.guideRow;
  if (name == "readout") return l.readoutRow;
  return std::nullopt;
}

// The answers about the screen; nullopt when argv asks none of them.
std::optional<int> Answer(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--items") == 0) {
    for (std::uint16_t i = 0; i < tarveld::ShownItemCount(); ++i)
      std::printf("%s\n", tarveld::ItemName(*tarveld::ItemAtIndex(i)));
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--parameters") == 0) {
    for (const tarveld::Parameter& p : tarveld::kParameters)
      if (tarveld::IsShown(p.item, tarveld::Shape())) std::printf("%s\n", p.name);
    return 0;
  }
  if (argc != 3) return std::nullopt;
  if (std::strcmp(argv[1], "--line") == 0) {
    const std::optional<int> row = LineRow(argv[2]);
    if (!row) {
      std::fprintf(stderr, "formkeys: no line '%s'\n", argv[2]);
      return 2;
    }
    std::printf("%d\n", *row);
    return 0;
  }
  if (std::strcmp(argv[1], "--row") == 0) {
    const std::optional<tarveld::Item> item = Named(argv[2]);
    if (!item) return 2;
    if (!tarveld::IsShown(*item, tarveld::Shape())) {
      std::fprintf(stderr, "formkeys: '%s' is not in this form (--circuit adds it)\n", argv[2]);
      return 2;
    }
    std::printf("%d\n", tarveld::ScreenRow(*item));
    return 0;
  }
  if (std::strcmp(argv[1], "--columns") == 0) {
    const std::optional<tarveld::Item> item = Named(argv[2]);
    if (!item) return 2;
    const tarveld::ColumnSpan span = tarveld::ItemColumns(*item);
    std::printf("%d %d\n", span.first, span.last);
    return 0;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--circuit") == 0) {
    tarveld::SetShape({.circuit = true});
    argv[1] = argv[0];
    ++argv;
    --argc;
  }
  if (const std::optional<int> status = Answer(argc, argv)) return *status;
  const char* out = nullptr;
  tarveld::Item from = tarveld::Item::memo;
  int i = 1;
  for (; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "-o") == 0) {
      out = argv[i + 1];
    } else if (std::strcmp(argv[i], "--from") == 0) {
      const std::optional<tarveld::Item> item = Named(argv[i + 1]);
      if (!item) return 2;
      from = *item;
    } else {
      return Usage();
    }
  }
  if (i != argc - 1) return Usage();
  const std::optional<std::string> keys = tarveld::ExpandItemKeys(argv[argc - 1], from);
  if (!keys) {
    std::fprintf(
        stderr,
        "formkeys: an unknown item, one this form does not show, or an unclosed brace in '%s'\n",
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
