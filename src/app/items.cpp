// The form's items by name and the keys that reach them.
#include "app/items.h"

namespace tarveld {

namespace {

constexpr const char* kNames[kItemCount] = {
    "memo", "period", "angle", "end",      "start", "tick",
    "draw", "erase",  "guide", "hardcopy", "init",  "quit",
};

}  // namespace

std::optional<Item> ItemAtRow(int row) {
  const int index = row - kFormLayout.top;
  if (index < 0 || index >= kItemCount) return std::nullopt;
  return static_cast<Item>(index);
}

std::optional<Item> ItemNamed(const std::string& name) {
  for (std::uint16_t i = 0; i < kItemCount; ++i)
    if (name == kNames[i]) return static_cast<Item>(i);
  return std::nullopt;
}

const char* ItemName(Item item) { return kNames[Index(item)]; }

std::string KeysTo(Item from, Item to) {
  std::string keys;
  for (int i = Index(from); i < Index(to); ++i) keys += "<Down>";
  for (int i = Index(from); i > Index(to); --i) keys += "<Up>";
  return keys;
}

std::optional<std::string> ExpandItemKeys(std::string_view script, Item from) {
  std::string keys;
  Item at = from;
  for (std::size_t i = 0; i < script.size();) {
    const std::size_t open = script.find('{', i);
    keys += script.substr(i, open - i);
    if (open == std::string_view::npos) break;
    const std::size_t close = script.find('}', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::optional<Item> to =
        ItemNamed(std::string(script.substr(open + 1, close - open - 1)));
    if (!to) return std::nullopt;
    keys += KeysTo(at, *to);
    at = *to;
    i = close + 1;
  }
  return keys;
}

}  // namespace tarveld
