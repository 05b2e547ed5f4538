#include "screen/canvas.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <type_traits>

#include "encoding/sjis.hpp"

namespace textscreen {
namespace {

static_assert(std::has_unique_object_representations_v<Cell>, "rows are compared as bytes");

std::atomic<std::uint64_t> g_last_revision{0};

}  // namespace

void Canvas::changed(int row) {
  revisions_[static_cast<std::size_t>(row)] =
      g_last_revision.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Canvas::clear() {
  constexpr std::array<Cell, kCols> kBlank = [] {
    std::array<Cell, kCols> row{};
    row.fill(Cell{});
    return row;
  }();
  for (int row = 0; row < kRows; ++row) {
    auto& cells = cells_[static_cast<std::size_t>(row)];
    if (std::memcmp(cells.data(), kBlank.data(), sizeof kBlank) == 0) continue;
    cells = kBlank;
    changed(row);
  }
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
  // Text all in ASCII, most of what is written (blanks over whole rows among it), in one
  // piece: the same as the loop below makes of it.
  if (std::all_of(sjis.begin(), sjis.end(), [](char c) { return (c & 0x80) == 0; })) {
    const auto n = std::min(sjis.size(), static_cast<std::size_t>(kCols - col));
    Cell* at = cells.data() + col;
    // Most of it is already there as it is to be: the row keeps its revision.
    std::size_t first = 0;
    while (first < n &&
           at[first] == Cell{static_cast<unsigned char>(sjis[first]), colour, Cell::Part::Single})
      ++first;
    if (first == n) return col + static_cast<int>(n);
    // Half a character at either end of it must not stay.
    if (at[0].part == Cell::Part::Trail && col > 0) at[-1] = Cell{};
    if (at[n - 1].part == Cell::Part::Lead && col + static_cast<int>(n) < kCols) at[n] = Cell{};
    // Blanks in the normal colour, what whole rows are cleared with, in one copy.
    static constexpr std::array<Cell, kCols> kBlanks{};
    if (colour == kNormal &&
        std::all_of(sjis.begin() + static_cast<std::ptrdiff_t>(first),
                    sjis.begin() + static_cast<std::ptrdiff_t>(n), [](char c) { return c == ' '; }))
      std::copy_n(kBlanks.begin(), n - first, at + first);
    else
      for (std::size_t i = first; i < n; ++i)
        at[i] = Cell{static_cast<unsigned char>(sjis[i]), colour, Cell::Part::Single};
    changed(row);
    return col + static_cast<int>(n);
  }
  bool any = false;
  for (std::size_t i = 0; i < sjis.size() && col < kCols;) {
    const auto first = static_cast<unsigned char>(sjis[i]);
    // ASCII, most of what is written, is never a lead byte: the same as below, in short.
    if (first < 0x80) {
      const Cell now{first, colour, Cell::Part::Single};
      Cell& target = cells[static_cast<std::size_t>(col)];
      if (!(target == now)) {
        put(col, row, first, Cell::Part::Single, colour);
        any = true;
      }
      ++col;
      ++i;
      continue;
    }
    const int len = encoding::sjis_char_length(sjis, i);
    if (col + len > kCols) {
      col = kCols;
      break;
    }
    // A character already there as it is to be is left alone, so that the row keeps its
    // revision where nothing changed.
    if (len == 1) {
      if (!(at(col, row) == Cell{first, colour, Cell::Part::Single})) {
        put(col, row, first, Cell::Part::Single, colour);
        any = true;
      }
    } else {
      const auto second = static_cast<unsigned char>(sjis[i + 1]);
      if (!(at(col, row) == Cell{first, colour, Cell::Part::Lead} &&
            at(col + 1, row) == Cell{second, colour, Cell::Part::Trail})) {
        put(col, row, first, Cell::Part::Lead, colour);
        put(col + 1, row, second, Cell::Part::Trail, colour);
        any = true;
      }
    }
    col += len;
    i += static_cast<std::size_t>(len);
  }
  if (any) changed(row);
  return col;
}

// Only the byte is compared, so a space in another colour still counts as blank.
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
    // The lead cell before it has already taken this byte.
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
  // One character per cell holds only for colours 0 to 9; a two-byte character gives two digits
  // here.
  for (int col = 0; col <= last; ++col) colours += static_cast<char>('0' + at(col, row).colour);
  return colours;
}

std::string Canvas::dump() const {
  std::string out;
  for (int row = 0; row < kRows; ++row) out += row_text(row) + "\n";
  return out;
}

}  // namespace textscreen
