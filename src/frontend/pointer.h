// Pointer actions (a click or tap, the wheel) as the keys a keyboard would
// send for them, for the front ends that have a pointer. The program reads
// keys only: a click on a form item is the arrows from the marker to it,
// then Enter, put in the same key queue as typed keys.
#pragma once

#include <optional>
#include <vector>

#include "app/items.h"
#include "platform/machine.h"

namespace frontend {

// The form's item under framebuffer pixel (x, y), if any.
std::optional<tarveld::Item> ItemAtPixel(int x, int y);

// The keys of a click on framebuffer pixel (x, y): the marker's moves to
// the item there and Enter. None when the click is off the form's items,
// or when the form is not waiting for a choice (an item open for editing,
// an action running) or keys other than marker moves wait to be read:
// those could take the keys as typed text.
std::vector<platform::Key> KeysOfClick(const platform::Machine& m, int x, int y);

// The wheel's keys: Down for each step forward (steps > 0), Up for each
// back; none unless the form waits for a choice, as for a click.
std::vector<platform::Key> KeysOfWheel(const platform::Machine& m, int steps);

// What an Enter now would open for editing: the marked item while the form
// waits for a choice with no keys waiting, if it is the memo or a
// parameter.
std::optional<tarveld::Item> EditOpenedByEnter(const platform::Machine& m);

}  // namespace frontend
