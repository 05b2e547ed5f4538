// The drawing half of the page's backend: the canvas as escape sequences for the terminal
// emulator in the page.
//
// Each update sends only the rows that differ from what the emulator was last sent, each one
// whole: erased, then written cell by cell. A two-byte character must take exactly its two
// columns, but the emulator's idea of a character's width need not be the C library's, so
// after each one the cursor is put on the next column explicitly: a width that disagrees then
// spoils at most that character, never the rest of its row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "screen/canvas.hpp"

namespace web {

// The highlight's colour on the page's dark theme (or its light one), by the rule every edition
// shares for a background of 256 colours, as CSS ("#rrggbb").
std::string highlight_css(bool dark);

class PageOutput {
 public:
  // Appends to out, in UTF-8, what brings the emulator up to date with the canvas. With a
  // cursor position (column, row) the cursor is shown there, for typing; without one it stays
  // where the output ended.
  void update(std::string& out, const textscreen::Canvas& canvas,
              std::optional<std::pair<int, int>> cursor);
  // The emulator has been cleared: the next update sends every row.
  void forget() { shown_valid_ = false; }

 private:
  bool row_changed(const textscreen::Canvas& canvas, int row) const;

  // Each row as the emulator was last sent it, and the canvas's revision of it then: a row
  // whose revision is the same is not looked at again (an update comes with every bell).
  std::array<std::array<textscreen::Cell, textscreen::kCols>, textscreen::kRows> shown_{};
  std::array<std::uint64_t, textscreen::kRows> shown_revision_{};
  bool shown_valid_ = false;  // false until the first update, and after forget()
};

}  // namespace web
