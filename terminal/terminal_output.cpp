#include "terminal/terminal_output.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "encoding/sjis.hpp"
#include "encoding/utf8.hpp"
#include "screen/backend.hpp"
#include "screen/glyphs.hpp"
#include "screen/size_notice.hpp"

namespace textscreen {
namespace {

// A colour of the view that the program never uses, besides the cut mark's (which the notice
// has too): a cell whose look on the terminal is no longer what it was drawn with.
constexpr std::uint8_t kStale = 0xFE;
// A gap of unchanged cells this short may be written again instead of moving over it.
constexpr int kLongestGap = 8;
constexpr char kUnshown = '?';

static_assert(std::has_unique_object_representations_v<Cell>, "rows are compared as bytes");

bool blank(const Cell& c) { return c.byte == ' ' && c.colour == kNormal; }

std::string repeated(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The shorter of best and candidate, where the candidate can be made at all; an empty best
// is none yet.
void keep_shorter(std::string& best, std::string candidate) {
  if (!candidate.empty() && (best.empty() || candidate.size() < best.size()))
    best = std::move(candidate);
}

}  // namespace

TerminalOutput::TerminalOutput(Terminfo& caps, encoding::Charset charset, Highlight highlight)
    : caps_(caps),
      charset_(charset),
      highlight_(highlight),
      cup_(caps.cup),
      hpa_(caps.hpa),
      vpa_(caps.vpa),
      cub_(caps.cub),
      cuf_(caps.cuf),
      cud_(caps.cud),
      cuu_(caps.cuu) {
  set_highlight(highlight);
  resize(columns_, lines_);
}

void TerminalOutput::resize(int columns, int lines) {
  columns_ = std::max(columns, 1);
  lines_ = std::max(lines, 1);
  view_.resize(columns_, lines_);
  fresh_ = true;
}

void TerminalOutput::set_highlight(Highlight highlight) {
  highlight_ = highlight;
  if (highlight) {
    Parameterised setaf(caps_.setaf);
    highlight_on_ = setaf(*highlight);
  } else {
    highlight_on_ = caps_.bold;
  }
  for (auto& row : shown_)
    for (Cell& c : row)
      if (c.colour == kHighlight) c.colour = kStale;
  if (look_ == kHighlighted) look_ = kUnknown;
}

void TerminalOutput::update(const Canvas& canvas, std::optional<std::pair<int, int>> cursor,
                            std::string& out) {
  if (cursor) view_.follow(*cursor);
  if (fresh_) start_afresh(out);
  Grid view{};
  for (int row = 0; row < view_.rows(); ++row) {
    view[static_cast<std::size_t>(row)] = view_.row(canvas, row);
    update_row(view, row, out);
  }
  if (cursor && view_.rows() > 0) {
    const auto [col, row] = view_.place(*cursor);
    move(col, row, out);
  }
}

void TerminalOutput::start_afresh(std::string& out) {
  set_look(kPlain, out);
  out += caps_.clear;
  for (auto& row : shown_) row.fill(Cell{});
  cursor_col_ = 0;
  cursor_row_ = 0;
  fresh_ = false;
  if (view_.small()) draw_notice(out);
}

void TerminalOutput::draw_notice(std::string& out) {
  // The last cell of the last row would scroll a terminal that wraps at once.
  const int room = caps_.am && !caps_.xenl ? columns_ - 1 : columns_;
  const Row cells = notice_row(columns_, lines_, room);
  move(0, lines_ - 1, out);
  set_look(kReversed, out);
  int col = 0;
  while (col < kCols && cells[static_cast<std::size_t>(col)].colour == kReverse) {
    out += encoded(cells, col);
    col += cells[static_cast<std::size_t>(col)].part == Cell::Part::Lead ? 2 : 1;
  }
  cursor_col_ = col;
  cursor_row_ = lines_ - 1;
  if (col >= columns_) cursor_col_ = cursor_row_ = -1;
}

void TerminalOutput::update_row(const Grid& view, int row, std::string& out) {
  const auto& now = view[static_cast<std::size_t>(row)];
  auto& was = shown_[static_cast<std::size_t>(row)];
  // Most rows of an update have not changed at all.
  const auto width = static_cast<std::size_t>(view_.cols());
  if (std::memcmp(now.data(), was.data(), width * sizeof(Cell)) == 0) return;
  // The row is blank from here to its end.
  int blank_from = view_.cols();
  while (blank_from > 0 && blank(now[static_cast<std::size_t>(blank_from) - 1])) --blank_from;
  int col = 0;
  while (col < view_.cols()) {
    const auto c = static_cast<std::size_t>(col);
    if (now[c] == was[c]) {
      ++col;
      continue;
    }
    // Whole characters: a two-byte one is sent in both its cells or in neither.
    if (now[c].part == Cell::Part::Trail && col > 0) --col;
    // Where the rest of the row becomes blank, one erase does for the blanks. Erases are
    // sent in the plain look, so that a terminal which erases in the current background
    // (bce) erases to the default one like any other.
    if (!caps_.el.empty() && col >= blank_from) {
      int last = view_.cols() - 1;
      while (last >= col && blank(was[static_cast<std::size_t>(last)])) --last;
      const int blanks = last - col + 1;
      if (blanks > 0 && static_cast<std::size_t>(blanks) > caps_.el.size()) {
        move(col, row, out);
        set_look(kPlain, out);
        out += caps_.el;
        std::fill(was.begin() + col, was.begin() + view_.cols(), Cell{});
        return;
      }
    }
    if (cursor_row_ == row) write_gap(now, col, out);
    put_cell(now, row, col, out);
    col += now[static_cast<std::size_t>(col)].part == Cell::Part::Lead ? 2 : 1;
  }
}

void TerminalOutput::write_gap(const Row& cells, int col, std::string& out) {
  // A short gap of unchanged cells may cost less written again than moved over.
  const int from = cursor_col_;
  if (from < 0 || from >= col || col - from > kLongestGap) return;
  std::string gap;
  for (int g = from; g < col; ++g) {
    const Cell& cell = cells[static_cast<std::size_t>(g)];
    if (cell.part != Cell::Part::Single || cell.byte < 0x20 || cell.byte >= 0x7F ||
        look_of(cell) != look_)
      return;
    gap += static_cast<char>(cell.byte);
  }
  if (gap.size() > moves_to(col, cursor_row_).size()) return;
  out += gap;
  cursor_col_ = col;
}

void TerminalOutput::put_cell(const Row& cells, int row, int col, std::string& out) {
  const Cell& cell = cells[static_cast<std::size_t>(col)];
  const int width = cell.part == Cell::Part::Lead ? 2 : 1;
  auto& was = shown_[static_cast<std::size_t>(row)];
  std::copy_n(cells.begin() + col, width, was.begin() + col);
  const bool last_cell = row == lines_ - 1 && col + width >= columns_;
  // The bottom right cell scrolls a terminal that wraps as soon as it is written, unless
  // wrapping can be turned off for it; else it is left blank.
  const bool unwrapped = last_cell && caps_.am && !caps_.xenl;
  if (unwrapped && caps_.rmam.empty()) {
    if (caps_.el.empty()) return;
    move(col, row, out);
    set_look(kPlain, out);
    out += caps_.el;
    return;
  }
  move(col, row, out);
  set_look(look_of(cell), out);
  if (unwrapped) out += caps_.rmam;
  out += encoded(cells, col);
  if (unwrapped) out += caps_.smam;
  cursor_col_ += width;
  // At the right edge the cursor either waits there or has gone on: not to be counted on.
  if (cursor_col_ >= columns_) cursor_col_ = cursor_row_ = -1;
}

void TerminalOutput::move(int col, int row, std::string& out) {
  out += moves_to(col, row);
  cursor_col_ = col;
  cursor_row_ = row;
}

std::string TerminalOutput::moves_to(int col, int row) {
  if (col == cursor_col_ && row == cursor_row_) return {};
  std::string best = cup_(row, col);
  if (cursor_row_ < 0) return best;
  if (row == cursor_row_) {
    keep_shorter(best, horizontal(cursor_col_, col));
    return best;
  }
  std::string vertical = vpa_.empty() ? std::string() : vpa_(row);
  const int down = row - cursor_row_;
  if (down > 0) {
    if (!caps_.cud1.empty()) keep_shorter(vertical, repeated(caps_.cud1, down));
    if (!cud_.empty()) keep_shorter(vertical, cud_(down));
  } else {
    if (!caps_.cuu1.empty()) keep_shorter(vertical, repeated(caps_.cuu1, -down));
    if (!cuu_.empty()) keep_shorter(vertical, cuu_(-down));
  }
  if (vertical.empty()) return best;
  const std::string across = horizontal(cursor_col_, col);
  if (col == cursor_col_ || !across.empty()) keep_shorter(best, vertical + across);
  // Back to the first column, then down: "\r\n" and the like.
  if (!caps_.cr.empty()) {
    const std::string from_first = horizontal(0, col);
    if (col == 0 || !from_first.empty()) keep_shorter(best, caps_.cr + vertical + from_first);
  }
  return best;
}

std::string TerminalOutput::horizontal(int from, int to) {
  std::string best = hpa_.empty() ? std::string() : hpa_(to);
  if (to == from) return {};
  if (to == 0) keep_shorter(best, caps_.cr);
  const int n = to - from;
  if (n < 0) {
    if (!caps_.cub1.empty()) keep_shorter(best, repeated(caps_.cub1, -n));
    if (!cub_.empty()) keep_shorter(best, cub_(-n));
  } else {
    if (!caps_.cuf1.empty()) keep_shorter(best, repeated(caps_.cuf1, n));
    if (!cuf_.empty()) keep_shorter(best, cuf_(n));
  }
  if (to > 0 && !caps_.cr.empty() && to < from) {
    const std::string forward = !cuf_.empty() ? cuf_(to) : repeated(caps_.cuf1, to);
    if (!forward.empty()) keep_shorter(best, caps_.cr + forward);
  }
  return best;
}

void TerminalOutput::set_look(Look look, std::string& out) {
  if (look == look_) return;
  if (look == kPlain && look_ == kHighlighted && highlight_ && caps_.ax) {
    out += "\x1b[39m";  // the default foreground alone, where the terminal has it
  } else if (look == kPlain || look_ != kPlain) {
    out += caps_.sgr0;
  }
  if (look == kHighlighted) out += highlight_on_;
  if (look == kReversed) out += caps_.rev;
  look_ = look;
}

TerminalOutput::Look TerminalOutput::look_of(const Cell& c) {
  if (c.colour == kHighlight) return kHighlighted;
  if (c.colour == kReverse) return kReversed;
  return kPlain;
}

const std::string& TerminalOutput::encoded(const Row& cells, int col) {
  const Cell& cell = cells[static_cast<std::size_t>(col)];
  std::uint32_t key = cell.byte;
  std::array<char, 2> bytes_held{static_cast<char>(cell.byte), 0};
  std::size_t length = 1;
  if (cell.part == Cell::Part::Lead && col + 1 < kCols) {
    const unsigned char trail = cells[static_cast<std::size_t>(col) + 1].byte;
    key = 0x10000U | key << 8 | trail;
    bytes_held[1] = static_cast<char>(trail);
    length = 2;
  }
  const std::string_view sjis(bytes_held.data(), length);
  auto [it, added] = encoded_.try_emplace(key);
  if (!added) return it->second;
  std::string& bytes = it->second;
  if (cell.byte < 0x20 || cell.byte == 0x7F) {
    bytes.assign(1, kUnshown);  // a control byte would act instead of show
  } else if (charset_ != encoding::Charset::Utf8) {
    bytes = encoding::sjis_to_charset(sjis, charset_);
  } else {
    const Glyph g = glyph_of(sjis);
    encoding::append_utf8(bytes, g.first);
    if (g.second != 0) encoding::append_utf8(bytes, g.second);
  }
  return bytes;
}

}  // namespace textscreen
