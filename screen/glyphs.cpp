#include "screen/glyphs.hpp"

#include <cwchar>
#include <string>

#include "encoding/sjis.hpp"

namespace textscreen {
namespace {

// The C library's column count of a character; every Unicode code point fits a wchar_t here.
int width_of(char32_t c) { return wcwidth(static_cast<wchar_t>(c)); }

}  // namespace

Glyph glyph_for(const Canvas& canvas, int col, int row) {
  const Cell& cell = canvas.at(col, row);
  if (cell.part == Cell::Part::Single) {
    if (cell.byte >= 0x20 && cell.byte < 0x7F) return {static_cast<char32_t>(cell.byte)};
    const auto wc = encoding::wide_from_sjis(std::string(1, static_cast<char>(cell.byte)));
    if (wc && width_of(*wc) == 1) return {*wc};
    return {};
  }
  const std::string two{static_cast<char>(cell.byte),
                        static_cast<char>(canvas.at(col + 1, row).byte)};
  const auto wc = encoding::wide_from_sjis(two);
  const int width = wc ? width_of(*wc) : -1;
  if (width == 2) return {*wc};
  if (width == 1) return {*wc, U' '};
  return {kPlaceholder, kPlaceholder};
}

int glyph_columns(const Glyph& g) {
  int columns = width_of(g.first);
  if (g.second != 0) columns += width_of(g.second);
  return columns;
}

}  // namespace textscreen
