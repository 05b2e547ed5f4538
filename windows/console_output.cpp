#include "windows/console_output.hpp"

#include <algorithm>

#include "encoding/sjis.hpp"
#include "screen/glyphs.hpp"

namespace windows {
namespace {

using textscreen::Canvas;
using textscreen::Cell;
using textscreen::kCols;
using textscreen::kRows;

void append_ascii(std::u16string& out, std::string_view ascii) {
  for (char c : ascii) out += static_cast<char16_t>(c);
}

void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

void append_position(std::u16string& out, int col, int row) { out += cursor_position(col, row); }

// The highlight is palette colour 136, a dark yellow that reads on a light background as on
// a dark one, as on a terminal; a console's bright yellow is lost on white.
std::string_view colour_sequence(std::uint8_t colour) {
  return colour == textscreen::kHighlight ? "\x1b[0;38;5;136m" : "\x1b[0m";
}

int last_used_column(const Canvas& canvas, int row) {
  for (int col = kCols - 1; col >= 0; --col)
    if (canvas.at(col, row).byte != ' ') return col;
  return -1;
}

// How much of a row a window cols wide shows: the columns before `end`, and whether the row
// goes on past the edge, to be marked in the window's last column.
struct Cut {
  int end = kCols;
  bool marked = false;
  int mark = 0;  // the mark's column
};

Cut cut_of(const Canvas& canvas, int row, int cols) {
  const int shown = std::min(cols, kCols);
  if (shown <= 0) return {0, false, 0};
  if (last_used_column(canvas, row) < shown) return {shown, false, 0};
  const int mark = shown - 1;
  // A two-byte character the mark would halve is left out whole.
  const int end = canvas.at(mark, row).part == Cell::Part::Trail ? mark - 1 : mark;
  return {end, true, mark};
}

Piece erase_row(int row) {
  Piece piece{row, 0, {}};
  append_position(piece.text, 0, row);
  append_ascii(piece.text, "\x1b[0m\x1b[2K");
  return piece;
}

Piece mark_piece(int col, int row) {
  Piece piece{row, col, {}};
  append_position(piece.text, col, row);
  append_ascii(piece.text, "\x1b[0;7m>\x1b[0m");
  return piece;
}

void append_row(std::vector<Piece>& pieces, const Canvas& canvas, int row, int cols) {
  pieces.push_back(erase_row(row));
  const Cut cut = cut_of(canvas, row, cols);
  const int last = std::min(last_used_column(canvas, row), cut.end - 1);
  Piece* piece = nullptr;
  int piece_columns = 0;
  for (int col = 0; col <= last; ++col) {
    const Cell& cell = canvas.at(col, row);
    if (cell.part == Cell::Part::Trail) continue;  // a trail cut off from its lead at col 0
    const bool two = cell.part == Cell::Part::Lead;
    if (!two && cell.byte == ' ') {
      piece = nullptr;  // the row was erased: blanks need not be written
      continue;
    }
    if (piece == nullptr || piece_columns >= kPieceColumns ||
        canvas.at(piece->col, row).colour != cell.colour) {
      pieces.push_back(Piece{row, col, {}});
      piece = &pieces.back();
      piece_columns = 0;
      append_position(piece->text, col, row);
      append_ascii(piece->text, colour_sequence(cell.colour));
    }
    const textscreen::Glyph g = textscreen::glyph_for(canvas, col, row);
    append_utf16(piece->text, g.first);
    if (g.second != 0) append_utf16(piece->text, g.second);
    piece_columns += two ? 2 : 1;
    if (two) {
      piece = nullptr;  // what follows is placed anew, whatever width the console gave this
      ++col;
    }
  }
  if (cut.marked) pieces.push_back(mark_piece(cut.mark, row));
}

}  // namespace

std::u16string cursor_position(int col, int row) {
  std::u16string out;
  append_ascii(out, "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
  return out;
}

std::string size_notice(Size size) {
  return "画面が小さすぎます（80x24 以上が必要、いまは " + std::to_string(size.cols) + "x" +
         std::to_string(size.rows) + "）";
}

std::vector<Piece> ConsoleOutput::update(const Canvas& canvas, Size size) {
  std::vector<Piece> pieces;
  const bool whole = !shown_valid_ || size != shown_size_;
  if (!entered_) pieces.push_back(Piece{0, 0, std::u16string(kEnter)});
  entered_ = true;
  const bool small = size.cols < 80 || size.rows < kRows;
  // On a small window its last row is the notice's, and the rows below it are not shown.
  const int rows = small ? std::clamp(size.rows - 1, 0, kRows) : kRows;
  for (int row = 0; row < rows; ++row)
    if (whole || canvas.row(row) != shown_.row(row)) append_row(pieces, canvas, row, size.cols);
  if (small && whole && size.rows > 0) {
    Piece notice = erase_row(rows);
    append_position(notice.text, 0, rows);
    append_ascii(notice.text, "\x1b[0;7m");
    Canvas line;
    line.clear();
    line.write(0, 0, encoding::sjis_from_utf8(size_notice(size)), textscreen::kNormal);
    for (int col = 0; col < std::min(size.cols, kCols); ++col) {
      const Cell& cell = line.at(col, 0);
      if (cell.part == Cell::Part::Lead && col + 1 >= size.cols) break;  // cut at the edge
      if (cell.part == Cell::Part::Trail) continue;
      const textscreen::Glyph g = textscreen::glyph_for(line, col, 0);
      append_utf16(notice.text, g.first);
      if (g.second != 0) append_utf16(notice.text, g.second);
    }
    append_ascii(notice.text, "\x1b[0m");
    pieces.push_back(std::move(notice));
  }
  shown_ = canvas;
  shown_size_ = size;
  shown_valid_ = true;
  return pieces;
}

std::vector<ConsoleCell> ConsoleOutput::cells(const Canvas& canvas, int row, int cols) {
  const Cut cut = cut_of(canvas, row, cols);
  std::vector<ConsoleCell> out(static_cast<std::size_t>(std::min(cols, kCols)),
                               ConsoleCell{u' ', kAttrNormal});
  for (int col = 0; col < cut.end; ++col) {
    const Cell& cell = canvas.at(col, row);
    if (cell.part == Cell::Part::Trail) continue;
    const std::uint16_t attr = cell.colour == textscreen::kHighlight ? kAttrHighlight : kAttrNormal;
    const textscreen::Glyph g = textscreen::glyph_for(canvas, col, row);
    auto& here = out[static_cast<std::size_t>(col)];
    if (cell.part == Cell::Part::Single) {
      here = {static_cast<char16_t>(g.first), attr};
      continue;
    }
    auto& next = out[static_cast<std::size_t>(col) + 1];
    if (g.second == 0) {
      here = {static_cast<char16_t>(g.first), static_cast<std::uint16_t>(attr | kAttrLeading)};
      next = {static_cast<char16_t>(g.first), static_cast<std::uint16_t>(attr | kAttrTrailing)};
    } else {
      here = {static_cast<char16_t>(g.first), attr};
      next = {static_cast<char16_t>(g.second), attr};
    }
    ++col;
  }
  if (cut.marked) out[static_cast<std::size_t>(cut.mark)] = {u'>', kAttrNormal | kAttrReverse};
  return out;
}

}  // namespace windows
