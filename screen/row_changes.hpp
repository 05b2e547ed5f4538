// Which columns of a row a backend must write again, to bring what it shows from one canvas
// to the next: the page's output, the terminal's and the output benchmark compare the same way.
#pragma once

#include <optional>

#include "screen/canvas.hpp"

namespace textscreen {

// Columns first to last of a row, both included.
struct ColumnSpan {
  int first;
  int last;

  bool operator==(const ColumnSpan&) const = default;
};

// The first and the last of the row's first `width` columns whose cell (byte, colour or part)
// differs between before and after, widened to whole characters of after: a two-byte
// character counts with both its cells when either differs, so long as both are within the
// width. nullopt when those columns are the same.
std::optional<ColumnSpan> changed_columns(const Canvas& before, const Canvas& after, int row,
                                          int width = kCols);

}  // namespace textscreen
