// Pointer actions on the form as the keys a keyboard sends.
#include "frontend/pointer.h"

#include <algorithm>

namespace frontend {

namespace {

// A wheel turned fast is many steps; more than the form has items move
// nothing further.
int MaxWheelSteps() { return tarveld::ShownItemCount(); }

// The marker's item once the keys waiting are read, while the form waits
// for a choice and they are all Up or Down; nullopt otherwise.
std::optional<tarveld::Item> MarkerAfterQueuedKeys(const platform::Machine& m) {
  std::optional<tarveld::Item> at = tarveld::ChoosingAt();
  if (!at || m.scanPending) return std::nullopt;
  int index = tarveld::FormIndex(*at);
  for (const platform::Key& k : m.keys) {
    if (k.ch != 0) return std::nullopt;
    if (k.scan == platform::scan::kUp) {
      index = std::max(index - 1, 0);
    } else if (k.scan == platform::scan::kDown) {
      index = std::min(index + 1, tarveld::ShownItemCount() - 1);
    } else {
      return std::nullopt;
    }
  }
  return tarveld::ItemAtIndex(index);
}

}  // namespace

std::optional<tarveld::Item> ItemAtPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= platform::kScreenWidth || y >= platform::kScreenHeight) {
    return std::nullopt;
  }
  return tarveld::ItemAt(x / platform::kCellWidth, y / platform::kCellHeight);
}

std::vector<platform::Key> KeysOfClick(const platform::Machine& m, int x, int y) {
  const std::optional<tarveld::Item> item = ItemAtPixel(x, y);
  if (!item) return {};
  const std::optional<tarveld::Item> marker = MarkerAfterQueuedKeys(m);
  if (!marker) return {};
  return tarveld::KeysToChoose(*marker, *item);
}

std::vector<platform::Key> KeysOfWheel(const platform::Machine& m, int steps) {
  if (steps == 0 || !MarkerAfterQueuedKeys(m)) return {};
  const platform::Key key{0, steps > 0 ? platform::scan::kDown : platform::scan::kUp};
  const int count = std::min(steps > 0 ? steps : -steps, MaxWheelSteps());
  return std::vector<platform::Key>(static_cast<std::size_t>(count), key);
}

std::optional<tarveld::Item> EditOpenedByEnter(const platform::Machine& m) {
  const std::optional<tarveld::Item> at = tarveld::ChoosingAt();
  if (!at || !m.keys.empty() || m.scanPending || tarveld::IsMenuItem(*at)) return std::nullopt;
  return at;
}

}  // namespace frontend
