/*
 * Copies canvas cells into an ncurses pad as wide characters, then sends the pad to the terminal
 * in one flush. Both show() and repaint() go through hand_over(), which compares the canvas with
 * shown_ and then replaces it. start() has to succeed before anything is drawn, since the rest
 * writes into its pad.
 */
#include "screen/terminal_output.hpp"

#include <algorithm>

#include "screen/glyphs.hpp"

namespace textscreen {
namespace {

constexpr short kHighlightPair = 1;

}  // namespace

bool TerminalOutput::start() {
  pad_ = newpad(kRows, kCols);
  if (pad_ == nullptr) return false;
  if (has_colors() && start_color() == OK) {
    // -1 keeps the terminal's own background behind the highlight; black stands in where default
    // colours are refused.
    const short background = use_default_colors() == OK ? -1 : COLOR_BLACK;
    has_colour_ = init_pair(kHighlightPair, COLOR_YELLOW, background) == OK;
  }
  wnoutrefresh(stdscr);
  return true;
}

void TerminalOutput::put(int col, int row, wchar_t wc, std::uint8_t colour) {
  const wchar_t text[2] = {wc, 0};
  attr_t attr = A_NORMAL;
  short pair = 0;
  if (colour == kHighlight) {
    if (has_colour_) {
      pair = kHighlightPair;
    } else {
      attr = A_BOLD;
    }
  }
  cchar_t cc{};
  setcchar(&cc, text, attr, pair, nullptr);
  mvwadd_wch(pad_, row, col, &cc);
}

void TerminalOutput::hand_over(const Canvas& canvas) {
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Cell& cell = canvas.at(col, row);
      // A trail cell is drawn along with its lead, so writing it separately would overwrite half
      // the character.
      if (cell.part == Cell::Part::Trail) continue;
      // A two-byte character is one glyph: it changed if either of its cells did.
      const bool wide = cell.part == Cell::Part::Lead;
      if (shown_valid_ && cell == shown_.at(col, row) &&
          (!wide || canvas.at(col + 1, row) == shown_.at(col + 1, row)))
        continue;
      const Glyph g = glyph_for(canvas, col, row);
      put(col, row, g.first, cell.colour);
      if (g.second != 0) put(col + 1, row, g.second, cell.colour);
    }
  }
  shown_ = canvas;
  shown_valid_ = true;
}

void TerminalOutput::show(const Canvas& canvas, std::optional<std::pair<int, int>> cursor) {
  hand_over(canvas);
  leaveok(pad_, cursor ? FALSE : TRUE);
  if (cursor) wmove(pad_, cursor->second, std::min(cursor->first, kCols - 1));
  // The corners given to pnoutrefresh are inclusive: a terminal of 20 lines shows pad rows 0 to
  // 19.
  const int rows = std::min(LINES, kRows);
  const int cols = std::min(COLS, kCols);
  if (rows > 0 && cols > 0) pnoutrefresh(pad_, 0, 0, 0, 0, rows - 1, cols - 1);
  doupdate();
}

void TerminalOutput::repaint(const Canvas& canvas, std::pair<int, int> cursor) {
  werase(stdscr);
  wnoutrefresh(stdscr);
  // The blank stdscr has just covered the pad's image, and hand_over() skips unchanged cells, so
  // every pad line must be marked as changed.
  touchwin(pad_);
  show(canvas, cursor);
}

}  // namespace textscreen
