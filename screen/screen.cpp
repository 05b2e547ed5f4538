#include "screen/screen.hpp"

#include <algorithm>
#include <cassert>

#include "encoding/sjis.hpp"
#include "screen/line_editor.hpp"

namespace textscreen {

void Screen::PsCLS() {
  canvas_.clear();
  col_ = 0;
  row_ = 0;
}

void Screen::PsLOCATE(int col, int row) {
  assert(col >= 0 && row >= 0 && row < kRows);
  col_ = col;
  row_ = row;
}

void Screen::PsCOLOR(int text_colour) {
  assert(text_colour == kNormal || text_colour == kHighlight);
  colour_ = static_cast<std::uint8_t>(text_colour);
}

void Screen::PsCOLOR(int text_colour, int /*background*/, int /*border*/, int /*fourth*/) {
  PsCOLOR(text_colour);
}

void Screen::PsPRINTs(std::string_view item) {
  col_ = canvas_.write(col_, row_, item, colour_);
  backend_.drew(row_);
}

void Screen::PsPRINTend() {
  col_ = 0;
  if (row_ < kRows - 1) ++row_;  // the last row never scrolls
}

Key Screen::KeysWithHelp::read_key(const Canvas& canvas, int col, int row) {
  return without_help(backend_.read_key(canvas, col, row), canvas, col, row, false);
}

Key Screen::KeysWithHelp::read_answer(const Canvas& canvas, int col, int row) {
  return without_help(backend_.read_answer(canvas, col, row), canvas, col, row, true);
}

Key Screen::KeysWithHelp::without_help(Key key, const Canvas& canvas, int col, int row,
                                       bool answer) {
  while (key.kind == KeyKind::Help && help != nullptr) {
    const std::vector<std::string>& lines_of_help = help();
    if (lines_of_help.empty()) return key;
    // The page in the middle of the screen, its first line highlighted as a title. No cursor
    // is shown, but it is kept on the last line, so that a terminal too small for the page
    // shows how to go back.
    Canvas page;
    const int lines = std::min(static_cast<int>(lines_of_help.size()), kRows);
    const int top = (kRows - lines) / 2;
    for (int i = 0; i < lines; ++i)
      page.write(0, top + i, lines_of_help[static_cast<std::size_t>(i)],
                 i == 0 ? kHighlight : kNormal);
    // Any key goes back, and only goes back; the input ending is passed on.
    if (backend_.read_key_without_cursor(page, 0, top + lines - 1).kind == KeyKind::Closed)
      return Key{KeyKind::Closed};
    key = answer ? backend_.read_answer(canvas, col, row) : backend_.read_key(canvas, col, row);
  }
  return key;
}

std::optional<TypedLine> Screen::PsLINE_INPUT() {
  auto line = edit_line(canvas_, keys_, col_, row_, colour_);
  PsPRINTend();
  return line;
}

std::optional<std::string> Screen::PfINPUT241() {
  const Key key = keys_.read_answer(canvas_, col_, row_);
  switch (key.kind) {
    case KeyKind::Closed:
      return std::nullopt;
    case KeyKind::Text:
      return encoding::sjis_from_wide(key.ch).value_or("");
    case KeyKind::Enter:
      return "\r";
    default:
      return "";
  }
}

void Screen::PsBEEP() { backend_.bell(canvas_); }

}  // namespace textscreen
