// A cursor on the graph: the last Draw's recorded step nearest to a point
// of the graph, read out in words (its time, each source and capacitor
// voltage, and with the exact layer the exact value and the error). Values
// come from the curves' record, never from pixels; the front ends show the
// cursor and its reading outside the emulated screen, which stays as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "app/config.h"

namespace frontend {

// The graph's frame on the screen, in framebuffer pixels.
struct GraphFrame {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The frame of the last Draw's graph; nullopt before any finished Draw.
std::optional<GraphFrame> CursorFrame();

// The recorded step nearest in time to framebuffer column x, when (x, y)
// is inside the last Draw's graph frame.
std::optional<std::size_t> CursorRowAt(int x, int y);
// The recorded step `by` steps from row (earlier when negative), kept to
// the record's ends; nullopt without a record.
std::optional<std::size_t> CursorRowFrom(std::size_t row, int by);
// The framebuffer column where the graph draws that step.
int CursorColumn(std::size_t row);
// The step's reading in a language, one line of UTF-8.
std::string CursorReading(app::Language language, std::size_t row);

}  // namespace frontend
