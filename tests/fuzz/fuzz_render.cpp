// Arbitrary Shift_JIS bytes through the conversion for the terminal: every character must take
// exactly as many terminal columns as it has bytes, so that nothing after it moves.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "screen/canvas.hpp"
#include "screen/glyphs.hpp"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  textscreen::Canvas canvas;
  canvas.clear();
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  canvas.write(data[0] % textscreen::kCols, 0, bytes, textscreen::kNormal);
  canvas.write(0, 1, bytes, textscreen::kHighlight);
  for (int row = 0; row < 2; ++row) {
    int columns = 0;
    for (int col = 0; col < textscreen::kCols; ++col) {
      const textscreen::Cell& cell = canvas.at(col, row);
      if (cell.part == textscreen::Cell::Part::Trail) continue;
      const int width = textscreen::glyph_columns(textscreen::glyph_for(canvas, col, row));
      const int bytes_of_cell = cell.part == textscreen::Cell::Part::Lead ? 2 : 1;
      if (width != bytes_of_cell) {
        std::fprintf(stderr, "cell %d of row %d: %d bytes shown in %d columns\n", col, row,
                     bytes_of_cell, width);
        std::abort();
      }
      columns += width;
    }
    if (columns != textscreen::kCols) std::abort();
  }
  return 0;
}
