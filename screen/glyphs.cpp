/*
 * Turns canvas cells into what a terminal prints: the cell lookups gather a character's one or two
 * bytes, and glyph_of picks code points whose widths add up to that byte count.
 */
#include "screen/glyphs.hpp"

#include <array>

#include "encoding/sjis.hpp"
#include "screen/widths.hpp"

namespace textscreen {

Glyph glyph_of(std::string_view one_char) {
  if (one_char.size() == 1) {
    const auto byte = static_cast<unsigned char>(one_char[0]);
    // Printable ASCII skips the converter, so 0x5C goes out as U+005C whatever the conversion
    // table holds.
    if (byte >= 0x20 && byte < 0x7F) return {static_cast<char32_t>(byte)};
    const auto wc = encoding::wide_from_sjis(one_char);
    if (wc && columns_of(*wc) == 1) return {*wc};
    return {};
  }
  const auto wc = encoding::wide_from_sjis(one_char);
  // A failed conversion gives -1, which matches neither width below, so an empty wc is never
  // dereferenced.
  const int width = wc ? columns_of(*wc) : -1;
  if (width == 2) return {*wc};
  if (width == 1) return {*wc, U' '};
  return {kPlaceholder, kPlaceholder};
}

Glyph glyph_at(const std::array<Cell, kCols>& cells, int col) {
  const auto c = static_cast<std::size_t>(col);
  // A lead in the last column has no cell after it, so it is looked up as a lone byte.
  if (cells[c].part != Cell::Part::Lead || c + 1 >= cells.size()) {
    const char byte = static_cast<char>(cells[c].byte);
    return glyph_of(std::string_view(&byte, 1));
  }
  const std::array<char, 2> two{static_cast<char>(cells[c].byte),
                                static_cast<char>(cells[c + 1].byte)};
  return glyph_of(std::string_view(two.data(), two.size()));
}

Glyph glyph_for(const Canvas& canvas, int col, int row) { return glyph_at(canvas.row(row), col); }

int glyph_columns(const Glyph& g) {
  int columns = columns_of(g.first);
  if (g.second != 0) columns += columns_of(g.second);
  return columns;
}

}  // namespace textscreen
