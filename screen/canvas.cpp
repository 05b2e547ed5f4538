#include "screen/canvas.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "encoding/sjis.hpp"

namespace textscreen {
namespace {

const std::array<Cell, kCols> kBlankRow{};

}  // namespace

void Canvas::clear() {
  for (auto& row : cells_) row.fill(Cell{});
}

Cell& Canvas::cell(int col, int row) {
  assert(col >= 0 && col < kCols && row >= 0 && row < kRows);
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const Cell& Canvas::at(int col, int row) const {
  assert(col >= 0 && col < kCols && row >= 0 && row < kRows);
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void Canvas::put(int col, int row, unsigned char byte, Cell::Part part, std::uint8_t colour) {
  Cell& target = cell(col, row);
  // The other half of a character being overwritten must not stay as half a character.
  if (target.part == Cell::Part::Lead && col + 1 < kCols) cell(col + 1, row) = Cell{};
  if (target.part == Cell::Part::Trail && col > 0) cell(col - 1, row) = Cell{};
  target = Cell{byte, colour, part};
}

int Canvas::write(int col, int row, std::string_view sjis, std::uint8_t colour) {
  assert(row >= 0 && row < kRows && col >= 0);
  if (col >= kCols) return kCols;
  auto& cells = cells_[static_cast<std::size_t>(row)];
  const char* bytes = sjis.data();
  const std::size_t size = sjis.size();
  for (std::size_t i = 0; i < size && col < kCols;) {
    // A byte below 0x80 is a character on its own, and a cell that holds one has no other half
    // to blank: most of what is drawn (blanks, digits) goes straight in, a stretch at a time.
    const auto room = std::min(size - i, static_cast<std::size_t>(kCols - col));
    if (colour == kNormal && bytes[i] == ' ') {
      // Blanks, as rows are cleared with: a stretch of them copied in whole. Only a character
      // cut at either end of the stretch has another half to blank.
      constexpr std::string_view kEight = "        ";
      std::size_t blanks = 1;
      while (blanks + kEight.size() <= room &&
             std::memcmp(bytes + i + blanks, kEight.data(), kEight.size()) == 0)
        blanks += kEight.size();
      while (blanks < room && bytes[i + blanks] == ' ') ++blanks;
      const auto at = static_cast<std::size_t>(col);
      if (at > 0 && cells[at].part == Cell::Part::Trail) cells[at - 1] = Cell{};
      if (at + blanks < cells.size() && cells[at + blanks].part == Cell::Part::Trail)
        cells[at + blanks] = Cell{};
      std::copy_n(kBlankRow.begin(), blanks, cells.begin() + static_cast<std::ptrdiff_t>(at));
      i += blanks;
      col += static_cast<int>(blanks);
      continue;
    }
    std::size_t n = 0;
    for (Cell* c = &cells[static_cast<std::size_t>(col)];
         n < room && static_cast<unsigned char>(bytes[i + n]) < 0x80 &&
         c[n].part == Cell::Part::Single;
         ++n)
      c[n] = Cell{static_cast<unsigned char>(bytes[i + n]), colour, Cell::Part::Single};
    if (n > 0) {
      i += n;
      col += static_cast<int>(n);
      continue;
    }
    const auto first = static_cast<unsigned char>(bytes[i]);
    const int len = encoding::sjis_char_length(sjis, i);
    if (col + len > kCols) {
      col = kCols;
      break;
    }
    if (len == 1) {
      put(col, row, first, Cell::Part::Single, colour);
    } else {
      put(col, row, first, Cell::Part::Lead, colour);
      put(col + 1, row, static_cast<unsigned char>(sjis[i + 1]), Cell::Part::Trail, colour);
    }
    col += len;
    i += static_cast<std::size_t>(len);
  }
  return col;
}

int Canvas::last_used_column(int row) const {
  for (int col = kCols - 1; col >= 0; --col)
    if (at(col, row).byte != ' ') return col;
  return -1;
}

std::string Canvas::row_text(int row) const {
  // Cell by cell, so that a lone byte is never read together with its neighbour.
  std::string text;
  const int last = last_used_column(row);
  for (int col = 0; col <= last; ++col) {
    const Cell& c = at(col, row);
    if (c.part == Cell::Part::Trail) continue;
    std::string one(1, static_cast<char>(c.byte));
    if (c.part == Cell::Part::Lead && col + 1 < kCols)
      one += static_cast<char>(at(col + 1, row).byte);
    text += encoding::sjis_to_utf8(one);
  }
  return text;
}

std::string Canvas::row_colours(int row) const {
  std::string colours;
  const int last = last_used_column(row);
  for (int col = 0; col <= last; ++col) colours += static_cast<char>('0' + at(col, row).colour);
  return colours;
}

std::string Canvas::dump() const {
  std::string out;
  for (int row = 0; row < kRows; ++row) out += row_text(row) + "\n";
  return out;
}

}  // namespace textscreen
