/*
 * Scans a row inward from both ends for differing cells, then widens the span to whole characters.
 */
#include "screen/row_changes.hpp"

#include <cassert>
#include <cstddef>

namespace textscreen {

std::optional<ColumnSpan> changed_columns(const Canvas& before, const Canvas& after, int row,
                                          int width) {
  assert(width >= 1 && width <= kCols);
  const auto& was = before.row(row);
  const auto& now = after.row(row);
  const auto end = static_cast<std::size_t>(width);
  std::size_t first = 0;
  while (first < end && was[first] == now[first]) ++first;
  if (first == end) return std::nullopt;
  // This scan needs no bound of its own: the cell at first is known to differ, so it stops there
  // at the latest.
  std::size_t last = end - 1;
  while (was[last] == now[last]) --last;
  if (now[first].part == Cell::Part::Trail) --first;
  if (now[last].part == Cell::Part::Lead && last + 1 < end) ++last;
  return ColumnSpan{static_cast<int>(first), static_cast<int>(last)};
}

}  // namespace textscreen
