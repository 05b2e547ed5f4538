#include "terminal/terminal_output.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

#include "encoding/utf8.hpp"
#include "terminal/size_notice.hpp"

namespace textscreen {
namespace {

constexpr short kHighlightPair = 1;
// Palette colour 136 (#af8700) stands out from a white background (3.3:1) and from a black
// one (6.3:1) alike; of the eight basic colours only yellow comes near, and only on black.
constexpr short kHighlight256 = 136;
// A colour of the marked canvas that the program never uses: the right-edge mark and the
// notice, in reverse video.
constexpr std::uint8_t kReverse = 0xFF;
static_assert(std::has_unique_object_representations_v<Cell>, "rows are compared as bytes");
constexpr char kMark[] = ">";

}  // namespace

bool TerminalOutput::start() {
  pad_ = newpad(kRows, kCols);
  if (pad_ == nullptr) return false;
  choose_highlight();
  fit_terminal();
  whole_ = false;  // the pad, the copy of it and the terminal all start blank
  return true;
}

void TerminalOutput::choose_highlight() {
  // Set and not empty, NO_COLOR asks for no colour at all, not even the reset that
  // start_color sends.
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') return;
  if (!has_colors() || start_color() != OK) return;
  // Without the terminal's own background the highlight would sit on a black one, which is
  // no better on a light terminal than the yellow it replaces: bold instead.
  if (use_default_colors() != OK) return;
  const short colour = COLORS >= 256 ? kHighlight256 : COLOR_YELLOW;
  if (init_pair(kHighlightPair, colour, -1) != OK) return;
  highlight_attr_ = A_NORMAL;
  highlight_pair_ = kHighlightPair;
}

void TerminalOutput::fit_terminal() {
  lines_ = LINES;
  columns_ = COLS;
  rows_ = std::min(LINES, kRows);
  cols_ = std::min(COLS, kCols);
  if (notice_ != nullptr) delwin(notice_);
  notice_ = nullptr;
  if (LINES < kNeededRows || COLS < kNeededCols) {
    rows_ = std::min(rows_, LINES - 1);  // the notice's row is not the pad's
    show_notice();
  }
  whole_ = true;
}

void TerminalOutput::show_notice() {
  notice_ = newwin(1, COLS, LINES - 1, 0);
  if (notice_ == nullptr) return;
  leaveok(notice_, TRUE);
  const std::string text = size_notice(COLS, LINES);
  std::array<cchar_t, kCols> cells{};
  int n = 0;
  int width = 0;
  for (std::size_t i = 0; i < text.size() && n < kCols;) {
    char32_t cp = 0;
    const std::size_t len = encoding::decode_utf8(text, i, cp);
    if (len == 0) break;
    const auto wc = static_cast<wchar_t>(cp);
    width += wcwidth(wc);
    if (width > COLS) break;  // cut to the width, never wrapped
    cells[static_cast<std::size_t>(n++)] = rendered(cp, kReversed);
    i += len;
  }
  mvwadd_wchnstr(notice_, 0, 0, cells.data(), n);
  wnoutrefresh(notice_);
}

Canvas TerminalOutput::marked(const Canvas& canvas) const {
  Canvas view = canvas;
  if (cols_ >= kCols || cols_ <= 0) return view;
  for (int row = 0; row < rows_; ++row) {
    const auto& cells = canvas.row(row);
    const bool cut = std::any_of(cells.begin() + cols_, cells.end(),
                                 [](const Cell& c) { return c.byte != ' '; });
    // Over whatever stood in the last column, half of a two-byte character included, so that
    // a cut number never reads as a whole one.
    if (cut) view.write(cols_ - 1, row, kMark, kReverse);
  }
  return view;
}

TerminalOutput::Rows TerminalOutput::hand_over(const Canvas& view) {
  Rows changed;
  const auto width = static_cast<std::size_t>(cols_);
  for (int row = 0; row < rows_; ++row) {
    const auto& now = view.row(row);
    const auto& before = shown_.row(row);
    std::size_t first = 0;
    std::size_t last = width - 1;
    if (!whole_) {
      if (std::memcmp(now.data(), before.data(), width * sizeof(Cell)) == 0) continue;
      while (now[first] == before[first]) ++first;
      while (now[last] == before[last]) --last;
      // Whole characters: a two-byte one changes in both its cells or in neither.
      if (now[first].part == Cell::Part::Trail) --first;
    }
    hand_over_row(view, row, static_cast<int>(first), static_cast<int>(last));
    changed.top = std::min(changed.top, row);
    changed.bottom = row;
  }
  shown_ = view;
  whole_ = false;
  return changed;
}

void TerminalOutput::hand_over_row(const Canvas& view, int row, int first, int last) {
  std::array<cchar_t, kCols> cells{};
  std::size_t n = 0;
  for (int col = first; col <= last && col < cols_;) {
    const Entries& e = entries_for(view, col, row);
    for (int i = 0; i < e.count; ++i) cells[n++] = e.cells[static_cast<std::size_t>(i)];
    col += view.row(row)[static_cast<std::size_t>(col)].part == Cell::Part::Lead ? 2 : 1;
  }
  mvwadd_wchnstr(pad_, row, first, cells.data(), static_cast<int>(n));
}

const TerminalOutput::Entries& TerminalOutput::entries_for(const Canvas& view, int col, int row) {
  const Cell& cell = view.row(row)[static_cast<std::size_t>(col)];
  const Look look = cell.colour == kHighlight ? kHighlighted
                    : cell.colour == kReverse ? kReversed
                                              : kPlain;
  if (cell.part == Cell::Part::Single && cell.byte >= 0x20 && cell.byte < 0x7F) {
    Entries& e = ascii_[look * kAscii + cell.byte];
    if (e.count == 0) e = rendered(Glyph{cell.byte}, look);
    return e;
  }
  std::uint32_t key = cell.byte;
  if (cell.part == Cell::Part::Lead)
    key = 0x10000u | key << 8 | view.row(row)[static_cast<std::size_t>(col) + 1].byte;
  auto [it, added] = others_.try_emplace(std::uint32_t{look} << 17 | key);
  if (added) it->second = rendered(glyph_for(view, col, row), look);
  return it->second;
}

TerminalOutput::Entries TerminalOutput::rendered(const Glyph& g, Look look) const {
  Entries e;
  e.cells[0] = rendered(g.first, look);
  e.count = 1;
  if (g.second != 0) e.cells[e.count++] = rendered(g.second, look);
  return e;
}

cchar_t TerminalOutput::rendered(char32_t cp, Look look) const {
  const wchar_t text[2] = {static_cast<wchar_t>(cp), 0};
  attr_t attr = A_NORMAL;
  short pair = 0;
  if (look == kHighlighted) {
    attr = highlight_attr_;
    pair = highlight_pair_;
  } else if (look == kReversed) {
    attr = A_REVERSE;
  }
  cchar_t cc{};
  setcchar(&cc, text, attr, pair, nullptr);
  return cc;
}

void TerminalOutput::show(const Canvas& canvas, std::optional<std::pair<int, int>> cursor) {
  if (LINES != lines_ || COLS != columns_) start_afresh();
  const Rows band = hand_over(marked(canvas));
  // Each refresh says whether the cursor is to be put anywhere, but only one whose rows hold
  // the cursor puts it there.
  leaveok(pad_, cursor ? FALSE : TRUE);
  if (cursor) wmove(pad_, cursor->second, std::min(cursor->first, kCols - 1));
  refresh(band.top, band.bottom);
  if (cursor && rows_ > 0) {
    const int row = std::min(cursor->second, rows_ - 1);
    if (row < band.top || row > band.bottom) refresh(row, row);
  }
  doupdate();
}

void TerminalOutput::refresh(int top, int bottom) {
  // ncurses compares every cell it is asked to refresh; only these rows can differ.
  if (top <= bottom && cols_ > 0) pnoutrefresh(pad_, top, 0, top, 0, bottom, cols_ - 1);
}

void TerminalOutput::start_afresh() {
  werase(stdscr);  // what lies beyond the pad is blank
  wnoutrefresh(stdscr);
  clearok(curscr, TRUE);  // and nothing the terminal showed before is to be trusted
  fit_terminal();
}

void TerminalOutput::repaint(const Canvas& canvas, std::pair<int, int> cursor) {
  start_afresh();
  show(canvas, cursor);
}

}  // namespace textscreen
