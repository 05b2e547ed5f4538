// The line editor. The line is kept as Shift_JIS bytes made only of whole characters, since
// nothing else is ever inserted; the cursor is a byte offset that always sits on a boundary.
#include <algorithm>
#include <string>

#include "screen/screen.hpp"
#include "screen/sjis.hpp"
#include "screen/strings.hpp"

namespace textscreen {
namespace {

bool is_control(wchar_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

class LineEditor {
 public:
  LineEditor(Canvas& canvas, Backend& backend, int col, int row, std::uint8_t colour)
      : canvas_(canvas), backend_(backend), col_(col), row_(row), colour_(colour) {}

  std::optional<std::string> run() {
    for (;;) {
      const Key key = backend_.read_key(canvas_, col_ + static_cast<int>(cursor_), row_);
      switch (key.kind) {
        case KeyKind::Closed:
          return std::nullopt;
        case KeyKind::Enter:
          return text_;
        case KeyKind::Text:
          insert(key.ch);
          break;
        case KeyKind::Backspace:
          if (cursor_ > 0) {
            const std::size_t start = previous_boundary();
            erase(start, cursor_ - start);
          }
          break;
        case KeyKind::Delete:
          if (cursor_ < text_.size())
            erase(cursor_, static_cast<std::size_t>(sjis_char_length(text_, cursor_)));
          break;
        case KeyKind::Left:
          cursor_ = previous_boundary();
          break;
        case KeyKind::Right:
          if (cursor_ < text_.size())
            cursor_ += static_cast<std::size_t>(sjis_char_length(text_, cursor_));
          break;
        case KeyKind::Home:
          cursor_ = 0;
          break;
        case KeyKind::End:
          cursor_ = text_.size();
          break;
        case KeyKind::Other:
          break;  // function keys and the like mean nothing in a line
      }
    }
  }

 private:
  void insert(wchar_t c) {
    const auto bytes = is_control(c) ? std::nullopt : sjis_from_wide(c);
    const auto added = static_cast<int>(bytes ? bytes->size() : 0);
    const int last_column = col_ + static_cast<int>(text_.size()) + added - 1;
    if (!bytes || last_column > kLastInputColumn) {
      backend_.bell(canvas_);
      return;
    }
    text_.insert(cursor_, *bytes);
    cursor_ += bytes->size();
    redraw();
  }

  void erase(std::size_t start, std::size_t count) {
    text_.erase(start, count);
    cursor_ = start;
    redraw();
  }

  std::size_t previous_boundary() const {
    std::size_t boundary = 0;
    for (std::size_t i = 0; i < cursor_; i += static_cast<std::size_t>(sjis_char_length(text_, i)))
      boundary = i;
    return boundary;
  }

  // Draws the line again, blanking what a longer earlier version of it left behind.
  void redraw() {
    const std::size_t blanks = drawn_ > text_.size() ? drawn_ - text_.size() : 0;
    canvas_.write(col_, row_, text_ + std::string(blanks, ' '), colour_);
    drawn_ = std::max(drawn_, text_.size());
    backend_.drew(row_);
  }

  Canvas& canvas_;
  Backend& backend_;
  const int col_;
  const int row_;
  const std::uint8_t colour_;
  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t drawn_ = 0;  // the longest the line has been on screen, in bytes
};

}  // namespace

std::optional<std::string> edit_line(Canvas& canvas, Backend& backend, int col, int row,
                                     std::uint8_t colour) {
  return LineEditor(canvas, backend, col, row, colour).run();
}

}  // namespace textscreen
