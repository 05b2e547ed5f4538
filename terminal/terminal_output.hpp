// The drawing half of the terminal backend: the canvas turned into the bytes that bring the
// terminal up to date, the way tmux's writer does it.
//
// A copy of what each cell of the terminal shows tells which cells changed; only those are
// sent, reached by the cheapest cursor move the terminal offers, with one change of look
// where the look changes, the shortest that does it, and an erase where the rest of a row,
// or of the screen, becomes blank. Rows the canvas says have not changed since they were
// drawn are not looked at. Everything goes into one buffer, which the caller writes in one
// piece. Text is sent in the terminal's own encoding, from the program's tables.
//
// The canvas is 81x24. On a smaller terminal the view follows the cursor: it shows the part
// of the canvas that holds the cursor, and the terminal's last row says that it is too small.
// A row that goes on past the view's right edge ends in a ">" in reverse video. Nothing is
// ever written where it would make the terminal scroll.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "encoding/charset.hpp"
#include "screen/canvas.hpp"
#include "screen/viewport.hpp"
#include "terminfo/terminfo.hpp"

namespace textscreen {

// How colour 6 is shown: the palette colour that highlight_colour() chose for the terminal,
// or none, bold instead (no colours, or NO_COLOR).
using Highlight = std::optional<int>;

class TerminalOutput {
 public:
  TerminalOutput(Terminfo& caps, encoding::Charset charset, Highlight highlight);

  // The terminal's size, for the next update: a new one is drawn afresh.
  void resize(int columns, int lines);
  // Nothing the terminal shows is to be trusted: the next update clears it and draws it all.
  void invalidate() { fresh_ = true; }
  // Colour 6 looks different from the next update on; the cells that have it are sent again.
  void set_highlight(Highlight highlight);

  // Appends to out what brings the terminal up to date. With a cursor position (column, row)
  // the cursor is put there, for typing; without one it is left wherever the output ended.
  void update(const Canvas& canvas, std::optional<std::pair<int, int>> cursor, std::string& out);
  // Appends the move to column 0 of a new row below everything the program drew, scrolling
  // the terminal by a row where that is its last.
  void park_below(std::string& out);

 private:
  // How a cell looks on the terminal.
  enum Look : std::uint8_t { kPlain, kHighlighted, kReversed, kUnknown };
  // The cells the terminal shows (or is to show), row by row, as the canvas keeps them.
  using Row = std::array<Cell, kCols>;
  using Grid = std::array<Row, kRows>;

  void start_afresh(std::string& out);
  void draw_notice(std::string& out);
  void update_row(const Row& now, int row, std::string& out);
  bool erase_to_end(int col, int row, std::string& out);
  void forget_drawn();
  void write_gap(const Row& cells, int col, std::string& out);
  void put_cell(const Row& cells, int row, int col, std::string& out);
  void move(int col, int row, std::string& out);
  // The bytes that take the cursor from where it is to (col, row).
  const std::string& moves_to(int col, int row);
  std::string cheapest_move(int col, int row);
  std::string horizontal(int from, int to);
  void set_look(Look look, std::string& out);
  const std::string& encoded(const Row& cells, int col);
  static Look look_of(const Cell& c);

  Terminfo& caps_;
  encoding::Charset charset_;
  Highlight highlight_;
  std::string highlight_on_;  // the SGR sequence for colour 6
  std::string reset_;         // the shortest sequence back to the plain look from any other
  std::string colour_off_;    // the shortest back to it from the highlight colour
  Parameterised cup_, hpa_, vpa_, cub_, cuf_, cud_, cuu_;

  int columns_ = 80;  // the terminal's size
  int lines_ = 24;
  Viewport view_;      // the part of the canvas it shows
  bool fresh_ = true;  // the terminal is to be cleared and drawn whole at the next update
  Grid shown_{};       // what the terminal shows at each of the view's cells
  Grid next_{};        // the view's rows being drawn, kept here only to be reused
  // The canvas's revision of the row each of the view's rows was last drawn from, for the
  // view's place when it was; kNotDrawn where the row is to be looked at again.
  static constexpr std::uint64_t kNotDrawn = ~std::uint64_t{0};
  std::array<std::uint64_t, kRows> drawn_{};
  int drawn_top_ = -1;
  bool drawn_spared_ = false;  // ... and whether it left the blank third row out
  int drawn_left_ = -1;
  int used_rows_ = 0;    // the view's rows up to the last one that is to show anything
  int cursor_col_ = -1;  // where the terminal's cursor is, -1 where not known
  int cursor_row_ = -1;
  Look look_ = kUnknown;  // the look the terminal writes in
  // What each character is sent as, so that each is encoded only once: by its bytes.
  std::unordered_map<std::uint32_t, std::string> encoded_;
  std::array<std::string, 256> single_;  // those of one byte, by the byte
  // The cheapest move from one place to another, by both places.
  std::unordered_map<std::uint64_t, std::string> moves_;
};

}  // namespace textscreen
