// The screen as the program sees it: 24 rows of cells, each one Shift_JIS byte and a colour.
//
// The program draws only here; a backend shows the canvas and tests read it. The canvas is a
// plain value: what a backend has already shown is the backend's own business. The
// canvas is one column wider than a terminal's usual 80 so that the longest result row (81
// characters) is kept whole. A two-byte character takes two cells, a lead and a trail; writing
// over either half blanks the other, so a half character never stays behind. Text that reaches
// the right edge is cut there, never wrapped, and nothing ever scrolls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace textscreen {

inline constexpr int kRows = 24;
inline constexpr int kCols = 81;

// Colour numbers as the program uses them.
inline constexpr std::uint8_t kNormal = 7;
inline constexpr std::uint8_t kHighlight = 6;

struct Cell {
  enum class Part : std::uint8_t { Single, Lead, Trail };
  unsigned char byte = ' ';
  std::uint8_t colour = kNormal;
  Part part = Part::Single;

  bool operator==(const Cell&) const = default;
};

class Canvas {
 public:
  // Every cell blank in the normal colour.
  void clear();
  // Writes text from (col, row) and returns the column just past it, at most kCols. A character
  // that would cross the right edge is not written, nor is anything after it; text that starts
  // at or past the edge writes nothing.
  int write(int col, int row, std::string_view sjis, std::uint8_t colour);

  const Cell& at(int col, int row) const;
  // A whole row, for a backend that compares what it showed with what it is to show.
  const std::array<Cell, kCols>& row(int row) const {
    return cells_[static_cast<std::size_t>(row)];
  }

  // The last column of a row that holds anything but a blank, or -1 for a blank row: where a
  // backend can stop writing the row, after the blanks it begins with.
  int last_used_column(int row) const;
  // A row as UTF-8 with trailing blanks removed; a byte that is not part of a whole character
  // shows as "?".
  std::string row_text(int row) const;
  // One digit a cell: the colour number of each cell of a row, up to its last non-blank cell.
  std::string row_colours(int row) const;
  // All rows as row_text, one a line.
  std::string dump() const;

  // A number that changes whenever a row's cells do, and that no other content of a row has
  // had in this process, in any canvas: a backend that kept the number of a row it drew
  // knows, without looking at a cell, that the row still shows the same.
  std::uint64_t revision(int row) const { return revisions_[static_cast<std::size_t>(row)]; }

  bool operator==(const Canvas& other) const { return cells_ == other.cells_; }

 private:
  void put(int col, int row, unsigned char byte, Cell::Part part, std::uint8_t colour);
  Cell& cell(int col, int row);
  void changed(int row);

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  // Every canvas starts blank with revision 0, the one number that content shares.
  std::array<std::uint64_t, kRows> revisions_{};
};

}  // namespace textscreen
