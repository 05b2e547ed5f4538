// The line editor. The line is kept as Shift_JIS bytes made only of whole characters, since
// nothing else is ever inserted; the cursor is a byte offset that always sits on a boundary.
#include "screen/line_editor.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "encoding/sjis.hpp"

namespace textscreen {
namespace {

bool is_control(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

constexpr std::string_view kFullWidthSpace = "\x81\x40";  // in Shift_JIS

class LineEditor {
 public:
  LineEditor(Canvas& canvas, Backend& backend, int col, int row, std::uint8_t colour)
      : canvas_(canvas), backend_(backend), col_(col), row_(row), colour_(colour) {}

  std::optional<TypedLine> run() {
    for (;;) {
      const Key key = backend_.read_key(canvas_, col_ + static_cast<int>(cursor_), row_);
      switch (key.kind) {
        case KeyKind::Closed:
          return std::nullopt;
        case KeyKind::Enter:
          return TypedLine{text_};
        case KeyKind::DeleteOrEnd:
          if (text_.empty()) return TypedLine{text_, true};
          delete_forward();
          break;
        default:
          edit(key);
      }
    }
  }

 private:
  void edit(const Key& key) {
    switch (key.kind) {
      case KeyKind::Text:
        insert(key.ch);
        break;
      case KeyKind::Backspace:
        if (cursor_ > 0) erase(boundary_before(cursor_), cursor_);
        break;
      case KeyKind::Delete:
        delete_forward();
        break;
      case KeyKind::Left:
        cursor_ = boundary_before(cursor_);
        break;
      case KeyKind::Right:
        if (cursor_ < text_.size()) cursor_ += char_length(cursor_);
        break;
      case KeyKind::Home:
        cursor_ = 0;
        break;
      case KeyKind::End:
        cursor_ = text_.size();
        break;
      case KeyKind::KillToEnd:
        if (cursor_ < text_.size()) erase(cursor_, text_.size());
        break;
      case KeyKind::KillToStart:
        if (cursor_ > 0) erase(0, cursor_);
        break;
      case KeyKind::KillWord:
        if (cursor_ > 0) erase(word_start(), cursor_);
        break;
      default:
        break;  // function keys and the like mean nothing in a line
    }
  }

  void insert(char32_t c) {
    const auto bytes = is_control(c) ? std::nullopt : encoding::sjis_from_wide(c);
    const auto added = static_cast<int>(bytes ? bytes->size() : 0);
    const int last_column = col_ + static_cast<int>(text_.size()) + added - 1;
    if (!bytes || last_column > kLastInputColumn) {
      backend_.refuse(canvas_);
      return;
    }
    text_.insert(cursor_, *bytes);
    cursor_ += bytes->size();
    redraw();
  }

  void delete_forward() {
    if (cursor_ < text_.size()) erase(cursor_, cursor_ + char_length(cursor_));
  }

  // Takes out the bytes from start up to end, which are both on character boundaries.
  void erase(std::size_t start, std::size_t end) {
    text_.erase(start, end - start);
    cursor_ = start;
    redraw();
  }

  std::size_t char_length(std::size_t at) const {
    return static_cast<std::size_t>(encoding::sjis_char_length(text_, at));
  }

  // The start of the character that ends at pos; 0 at the start.
  std::size_t boundary_before(std::size_t pos) const {
    const auto last = encoding::sjis_last_char_length(std::string_view(text_).substr(0, pos));
    return pos - static_cast<std::size_t>(last);
  }

  bool is_blank(std::size_t at) const {
    return text_[at] == ' ' || text_.compare(at, kFullWidthSpace.size(), kFullWidthSpace) == 0;
  }

  // Where the word before the cursor starts: back over blanks, then over what is not blank.
  std::size_t word_start() const {
    std::size_t start = cursor_;
    while (start > 0 && is_blank(boundary_before(start))) start = boundary_before(start);
    while (start > 0 && !is_blank(boundary_before(start))) start = boundary_before(start);
    return start;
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

std::optional<TypedLine> edit_line(Canvas& canvas, Backend& backend, int col, int row,
                                   std::uint8_t colour) {
  return LineEditor(canvas, backend, col, row, colour).run();
}

}  // namespace textscreen
