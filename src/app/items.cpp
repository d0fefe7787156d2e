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

}  // namespace tarveld
