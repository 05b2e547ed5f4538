#include "web/page_output.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "encoding/utf8.hpp"
#include "screen/glyphs.hpp"
#include "screen/highlight.hpp"

namespace web {
namespace {

using textscreen::Canvas;
using textscreen::Cell;
using textscreen::kCols;

void append(std::string& out, std::string_view ascii) { out += ascii; }

// Nearly every character sent is ASCII.
void append_char(std::string& out, char32_t c) {
  if (c < 0x80)
    out += static_cast<char>(c);
  else
    encoding::append_utf8(out, c);
}

// CSI, a number, the final character.
void append_csi(std::string& out, int number, char final) {
  append(out, "\x1b[");
  append(out, std::to_string(number));
  out += final;
}

void append_colour(std::string& out, std::uint8_t colour) {
  // The page's palette gives yellow its highlight colour; 39 is the default foreground.
  append(out, colour == textscreen::kHighlight ? "\x1b[33m" : "\x1b[39m");
}

void append_row(std::string& out, const Canvas& canvas, int row) {
  append_csi(out, row + 1, 'H');
  append(out, "\x1b[0m\x1b[2K");
  std::uint8_t colour = textscreen::kNormal;
  const int last = canvas.last_used_column(row);
  for (int col = 0; col <= last; ++col) {
    const Cell& cell = canvas.at(col, row);
    if (cell.part == Cell::Part::Trail) continue;
    if (cell.colour != colour) append_colour(out, colour = cell.colour);
    const textscreen::Glyph g = textscreen::glyph_for(canvas, col, row);
    append_char(out, g.first);
    if (g.second != 0) append_char(out, g.second);
    if (cell.part == Cell::Part::Lead && col + 2 < kCols) append_csi(out, col + 3, 'G');
  }
}

}  // namespace

std::string highlight_css(bool dark) {
  const textscreen::Rgb c =
      textscreen::xterm_colour(textscreen::highlight_colour(256, dark).value_or(3));
  std::array<char, 8> css{};
  std::snprintf(css.data(), css.size(), "#%02x%02x%02x", c.r, c.g, c.b);
  return css.data();
}

bool PageOutput::row_changed(const Canvas& canvas, int row) const {
  return !shown_valid_ || shown_[static_cast<std::size_t>(row)] != canvas.row(row);
}

void PageOutput::update(std::string& out, const Canvas& canvas,
                        std::optional<std::pair<int, int>> cursor) {
  // Nothing ever wraps: a row that reaches the right edge stays on its own line.
  if (!shown_valid_) append(out, "\x1b[?7l");
  for (int row = 0; row < textscreen::kRows; ++row) {
    const auto at = static_cast<std::size_t>(row);
    // The same revision is the same cells, which need no look.
    if (shown_valid_ && canvas.revision(row) == shown_revision_[at]) continue;
    if (row_changed(canvas, row)) append_row(out, canvas, row);
    shown_[at] = canvas.row(row);
    shown_revision_[at] = canvas.revision(row);
  }
  shown_valid_ = true;
  if (cursor) {
    append(out, "\x1b[");
    append(out, std::to_string(cursor->second + 1) + ";" +
                    std::to_string(std::min(cursor->first, kCols - 1) + 1) + "H");
  }
}

}  // namespace web
