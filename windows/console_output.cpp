#include "windows/console_output.hpp"

#include <algorithm>
#include <array>

#include "encoding/sjis.hpp"
#include "encoding/utf16.hpp"
#include "screen/glyphs.hpp"
#include "screen/size_notice.hpp"

namespace windows {
namespace {

using textscreen::Canvas;
using textscreen::Cell;

void append_ascii(std::u16string& out, std::string_view ascii) {
  for (char c : ascii) out += static_cast<char16_t>(c);
}

void append_position(std::u16string& out, int col, int row) { out += cursor_position(col, row); }

// The highlight is palette colour 136, a dark yellow that reads on a light background as on
// a dark one, as on a terminal; a console's bright yellow is lost on white.
std::string_view colour_sequence(std::uint8_t colour) {
  return colour == textscreen::kHighlight ? "\x1b[0;38;5;136m" : "\x1b[0m";
}

using Row = textscreen::Viewport::Row;

// The notice as a row of cells, cut to a window cols wide with no half character at the edge.
Row notice_row(Size size, int cols) {
  Canvas line;
  line.clear();
  line.write(0, 0, encoding::sjis_from_utf8(textscreen::size_notice(size.cols, size.rows)),
             textscreen::kReverse);
  Row cells = line.row(0);
  std::fill(cells.begin() + cols, cells.end(), Cell{});
  if (cells[static_cast<std::size_t>(cols - 1)].part == Cell::Part::Lead)
    cells[static_cast<std::size_t>(cols - 1)] = Cell{};
  return cells;
}

// The glyph of the character that starts at col of a row.
textscreen::Glyph glyph_at(const Row& cells, int col) {
  const auto c = static_cast<std::size_t>(col);
  if (cells[c].part != Cell::Part::Lead) {
    const char byte = static_cast<char>(cells[c].byte);
    return textscreen::glyph_of(std::string_view(&byte, 1));
  }
  const std::array<char, 2> two{static_cast<char>(cells[c].byte),
                                static_cast<char>(cells[c + 1].byte)};
  return textscreen::glyph_of(std::string_view(two.data(), two.size()));
}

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
void append_row(std::vector<Piece>& pieces, const Row& cells, int row, int cols) {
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
      append_ascii(piece->text, colour_sequence(cell.colour));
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
std::vector<ConsoleCell> console_cells(const Row& cells, int cols) {
  std::vector<ConsoleCell> out(static_cast<std::size_t>(cols), ConsoleCell{u' ', kAttrNormal});
  for (int col = 0; col < cols; ++col) {
    const Cell& cell = cells[static_cast<std::size_t>(col)];
    const std::uint16_t attr = cell.colour == textscreen::kHighlight ? kAttrHighlight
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
  append_ascii(out, "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
  return out;
}

std::vector<Piece> ConsoleOutput::update(const Canvas& canvas, Size size,
                                         std::optional<std::pair<int, int>> cursor) {
  view_.resize(size.cols, size.rows);
  view_.fit(canvas);
  if (cursor) view_.follow(*cursor);
  std::vector<Piece> pieces;
  const bool whole = !shown_valid_ || size != shown_size_;
  if (!entered_) pieces.push_back(Piece{0, 0, std::u16string(kEnter)});
  entered_ = true;
  for (int row = 0; row < view_.rows(); ++row) {
    const Row cells = view_.row(canvas, row);
    auto& was = shown_[static_cast<std::size_t>(row)];
    if (whole || cells != was) append_row(pieces, cells, row, view_.cols());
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
  view_.fit(canvas);
  if (cursor) view_.follow(*cursor);
  const int rows = view_.small() ? std::max(size.rows, 1) : view_.rows();
  std::vector<std::vector<ConsoleCell>> out(
      static_cast<std::size_t>(rows),
      std::vector<ConsoleCell>(static_cast<std::size_t>(view_.cols()),
                               ConsoleCell{u' ', kAttrNormal}));
  for (int row = 0; row < view_.rows(); ++row)
    out[static_cast<std::size_t>(row)] = console_cells(view_.row(canvas, row), view_.cols());
  if (view_.small()) out.back() = console_cells(notice_row(size, view_.cols()), view_.cols());
  return out;
}

}  // namespace windows
