#include "windows/console_output.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "encoding/utf16.hpp"
#include "screen/glyphs.hpp"
#include "screen/highlight.hpp"
#include "screen/size_notice.hpp"

namespace windows {
namespace {

using textscreen::Canvas;
using textscreen::Cell;

// One unit per byte, so the text must be plain ASCII: a byte above 0x7F would come out as a wrong
// character.
void append_ascii(std::u16string& out, std::string_view ascii) {
  for (char c : ascii) out += static_cast<char16_t>(c);
}

void append_position(std::u16string& out, int col, int row) { out += cursor_position(col, row); }

std::string colour_sequence(std::uint8_t colour, int highlight) {
  return colour == textscreen::kHighlight ? "\x1b[0;38;5;" + std::to_string(highlight) + "m"
                                          : "\x1b[0m";
}

// A colour of the 8 as a console's foreground attribute, whose bits are blue, green and red
// where the palette's are red, green and blue.
std::uint16_t console_attributes(int colour) {
  return static_cast<std::uint16_t>((colour & 1) << 2 | (colour & 2) | (colour & 4) >> 2);
}

using Row = textscreen::Viewport::Row;

// The notice as a row of cells, cut to a window cols wide.
Row notice_row(Size size, int cols) { return textscreen::notice_row(size.cols, size.rows, cols); }

using textscreen::glyph_at;

void append_glyph(std::u16string& out, const textscreen::Glyph& g) {
  encoding::append_utf16(out, g.first);
  if (g.second != 0) encoding::append_utf16(out, g.second);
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

// A row of the view, in a window cols wide.
void append_row(std::vector<Piece>& pieces, const Row& cells, int row, int cols, int highlight) {
  pieces.push_back(erase_row(row));
  Piece* piece = nullptr;
  int piece_columns = 0;
  for (int col = 0; col < cols; ++col) {
    const Cell& cell = cells[static_cast<std::size_t>(col)];
    const bool two = cell.part == Cell::Part::Lead;
    if (cell.colour == textscreen::kReverse) {
      pieces.push_back(mark_piece(col, row));
      piece = nullptr;
      continue;
    }
    if (!two && cell.byte == ' ') {
      piece = nullptr;  // the row was erased: blanks need not be written
      continue;
    }
    if (piece == nullptr || piece_columns >= kPieceColumns ||
        cells[static_cast<std::size_t>(piece->col)].colour != cell.colour) {
      pieces.push_back(Piece{row, col, {}});
      piece = &pieces.back();
      piece_columns = 0;
      append_position(piece->text, col, row);
      append_ascii(piece->text, colour_sequence(cell.colour, highlight));
    }
    append_glyph(piece->text, glyph_at(cells, col));
    piece_columns += two ? 2 : 1;
    if (two) {
      piece = nullptr;  // what follows is placed anew, whatever width the console gave this
      ++col;
    }
  }
}

// A row of the view as the console's cells.
std::vector<ConsoleCell> console_cells(const Row& cells, int cols, std::uint16_t highlight) {
  std::vector<ConsoleCell> out(static_cast<std::size_t>(cols), ConsoleCell{u' ', kAttrNormal});
  for (int col = 0; col < cols; ++col) {
    const Cell& cell = cells[static_cast<std::size_t>(col)];
    const std::uint16_t attr = cell.colour == textscreen::kHighlight ? highlight
                               : cell.colour == textscreen::kReverse ? kAttrNormal | kAttrReverse
                                                                     : kAttrNormal;
    const textscreen::Glyph g = glyph_at(cells, col);
    auto& here = out[static_cast<std::size_t>(col)];
    if (cell.part != Cell::Part::Lead) {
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
  return out;
}

}  // namespace

std::u16string cursor_position(int col, int row) {
  std::u16string out;
  // Escape positions count from 1 and put the row first: column 4 of row 2 gives "3;5H" after the
  // bracket.
  append_ascii(out, "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
  return out;
}

void ConsoleOutput::set_background(std::optional<bool> dark) {
  highlight_ = textscreen::highlight_colour(256, dark).value_or(0);
  highlight_attributes_ = console_attributes(textscreen::highlight_colour(8, dark).value_or(7));
  forget();
}

std::vector<Piece> ConsoleOutput::update(const Canvas& canvas, Size size,
                                         std::optional<std::pair<int, int>> cursor) {
  view_.resize(size.cols, size.rows);
  if (cursor) view_.follow(*cursor);
  std::vector<Piece> pieces;
  const bool whole = !shown_valid_ || size != shown_size_;
  if (!entered_) pieces.push_back(Piece{0, 0, std::u16string(kEnter)});
  entered_ = true;
  for (int row = 0; row < view_.rows(); ++row) {
    const Row cells = view_.row(canvas, row);
    auto& was = shown_[static_cast<std::size_t>(row)];
    if (whole || cells != was) append_row(pieces, cells, row, view_.cols(), highlight_);
    was = cells;
  }
  if (view_.small() && whole) {
    const int last = std::max(size.rows, 1) - 1;
    // A taller window than the canvas: nothing may stay of a notice drawn higher up.
    for (int row = view_.rows(); row < last; ++row) pieces.push_back(erase_row(row));
    Piece notice = erase_row(last);
    append_position(notice.text, 0, last);
    append_ascii(notice.text, "\x1b[0;7m");
    const Row cells = notice_row(size, view_.cols());
    for (int col = 0; col < view_.cols(); ++col) {
      const Cell& cell = cells[static_cast<std::size_t>(col)];
      if (cell.colour != textscreen::kReverse) break;  // the end of the text, or of the window
      append_glyph(notice.text, glyph_at(cells, col));
      if (cell.part == Cell::Part::Lead) ++col;
    }
    append_ascii(notice.text, "\x1b[0m");
    pieces.push_back(std::move(notice));
  }
  shown_size_ = size;
  shown_valid_ = true;
  return pieces;
}

std::vector<std::vector<ConsoleCell>> ConsoleOutput::cells(
    const Canvas& canvas, Size size, std::optional<std::pair<int, int>> cursor) {
  view_.resize(size.cols, size.rows);
  if (cursor) view_.follow(*cursor);
  const int rows = view_.small() ? std::max(size.rows, 1) : view_.rows();
  std::vector<std::vector<ConsoleCell>> out(
      static_cast<std::size_t>(rows),
      std::vector<ConsoleCell>(static_cast<std::size_t>(view_.cols()),
                               ConsoleCell{u' ', kAttrNormal}));
  for (int row = 0; row < view_.rows(); ++row)
    out[static_cast<std::size_t>(row)] =
        console_cells(view_.row(canvas, row), view_.cols(), highlight_attributes_);
  if (view_.small())
    out.back() = console_cells(notice_row(size, view_.cols()), view_.cols(), highlight_attributes_);
  return out;
}

}  // namespace windows
