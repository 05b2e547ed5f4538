// The drawing half of the terminal backend: the canvas mirrored into an ncurses pad.
//
// The pad has the canvas's size and is shown at the top left, cut to whatever part of it fits
// the terminal, so a small or resized terminal never scrolls or moves a row. What is cut must
// not mislead: a row that goes on past the terminal's right edge ends in a ">" in reverse
// video, and a terminal smaller than 80x24 gets a notice on its last row saying so, until it
// is big enough again. Shift_JIS cells become wide characters on the way out, each character
// converted once for the run; ncurses then writes them in the locale's encoding.
//
// A copy of the canvas as it was last handed to ncurses tells which cells changed, so each
// update hands over only those, and has ncurses look only at the rows they are on.
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

#include "screen/canvas.hpp"
#include "screen/glyphs.hpp"

namespace textscreen {

class TerminalOutput {
 public:
  // Once curses has started: makes the pad and chooses the highlight. False without a pad.
  bool start();

  // Brings the terminal up to date. With a cursor position (column, row) the cursor is put
  // there, for typing; without one it is left wherever the output ended, which saves moving it.
  void show(const Canvas& canvas, std::optional<std::pair<int, int>> cursor);
  // Paints every cell again, for a terminal whose contents are unknown (after a resize).
  void repaint(const Canvas& canvas, std::pair<int, int> cursor);

 private:
  // The rows of the pad handed new cells, top to bottom; empty when top > bottom.
  struct Rows {
    int top = kRows;
    int bottom = -1;
  };
  // What one canvas character is handed to ncurses as: an entry for each column it takes
  // (a wide character one for both).
  struct Entries {
    std::array<cchar_t, 2> cells{};
    int count = 0;
  };
  // How a cell looks on the terminal.
  enum Look : std::uint8_t { kPlain, kHighlighted, kReversed, kLooks };

  void choose_highlight();
  void start_afresh();
  void fit_terminal();
  void show_notice();
  Canvas marked(const Canvas& canvas) const;
  Rows hand_over(const Canvas& view);
  void hand_over_row(const Canvas& view, int row, int first, int last);
  const Entries& entries_for(const Canvas& view, int col, int row);
  Entries rendered(const Glyph& g, Look look) const;
  cchar_t rendered(char32_t cp, Look look) const;
  void refresh(int top, int bottom);

  WINDOW* pad_ = nullptr;
  WINDOW* notice_ = nullptr;        // the last row of a terminal too small, or null
  attr_t highlight_attr_ = A_BOLD;  // how colour 6 looks: a colour pair, or bold
  short highlight_pair_ = 0;
  int lines_ = -1;  // the terminal's size when the pad was last fitted to it
  int columns_ = -1;
  int rows_ = 0;  // rows and columns of the pad that the terminal shows
  int cols_ = 0;
  Canvas shown_;       // the marked canvas as ncurses was last given it; the pad starts blank
  bool whole_ = true;  // every shown cell is to be handed over, as on a terminal just fitted
  // What each character has been handed over as, so that each is converted only once:
  // printable ASCII by look and byte (count 0 until first met), the rest by look and bytes.
  static constexpr std::size_t kAscii = 128;
  std::array<Entries, std::size_t{kLooks} * kAscii> ascii_{};
  std::unordered_map<std::uint32_t, Entries> others_;
};

}  // namespace textscreen
