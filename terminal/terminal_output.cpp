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
// The most moves kept; far more than the screens of a session need.
constexpr std::size_t kMovesKept = 4096;

static_assert(std::has_unique_object_representations_v<Cell>, "rows are compared as bytes");

bool blank(const Cell& c) { return c.byte == ' ' && c.colour == kNormal; }

// A whole row of blanks in the normal colour, as rows are compared with.
constexpr std::array<Cell, kCols> kBlank{};

// Whether the first width cells of a row are all blank.
bool blank_row(const std::array<Cell, kCols>& cells, int width) {
  return std::memcmp(cells.data(), kBlank.data(), static_cast<std::size_t>(width) * sizeof(Cell)) ==
         0;
}

// sgr0 less what only chooses character sets: the program never changes those after the
// whole sgr0 that each fresh screen starts with, so the SGR sequence in it does the rest.
// The whole of sgr0 where it holds anything else.
std::string sgr_of(const std::string& sgr0) {
  std::string sgr;
  for (std::size_t i = 0; i < sgr0.size();) {
    const std::string_view rest = std::string_view(sgr0).substr(i);
    if (rest.size() >= 3 && rest[0] == '\x1b' && (rest[1] == '(' || rest[1] == ')')) {
      i += 3;
    } else if (rest[0] == '\x0f') {
      i += 1;
    } else if (rest.size() >= 3 && rest[0] == '\x1b' && rest[1] == '[' && sgr.empty()) {
      const std::size_t end = rest.find_first_not_of("0123456789;", 2);
      if (end == std::string_view::npos || rest[end] != 'm') return sgr0;
      sgr = rest.substr(0, end + 1);
      i += end + 1;
    } else {
      return sgr0;
    }
  }
  return sgr.empty() ? sgr0 : sgr;
}

// The first column from col on, before end, where two rows differ; end where none does.
// Eight bytes at a time, since most cells of a row that changed have not.
int next_difference(const std::array<Cell, kCols>& a, const std::array<Cell, kCols>& b, int col,
                    int end) {
  const auto* x = reinterpret_cast<const unsigned char*>(a.data());
  const auto* y = reinterpret_cast<const unsigned char*>(b.data());
  std::size_t at = static_cast<std::size_t>(col) * sizeof(Cell);
  const std::size_t stop = static_cast<std::size_t>(end) * sizeof(Cell);
  for (std::uint64_t u = 0, v = 0; at + sizeof u <= stop; at += sizeof u) {
    std::memcpy(&u, x + at, sizeof u);
    std::memcpy(&v, y + at, sizeof v);
    if (u != v) break;
  }
  while (at < stop && x[at] == y[at]) ++at;
  return std::min(static_cast<int>(at / sizeof(Cell)), end);
}

// The column from which a row is blank to its width'th cell: width where its last cell is
// not blank.
int blank_from(const std::array<Cell, kCols>& cells, int width) {
  const auto* x = reinterpret_cast<const unsigned char*>(cells.data());
  const auto* y = reinterpret_cast<const unsigned char*>(kBlank.data());
  std::size_t end = static_cast<std::size_t>(width) * sizeof(Cell);
  for (std::uint64_t u = 0, v = 0; end >= sizeof u; end -= sizeof u) {
    std::memcpy(&u, x + end - sizeof u, sizeof u);
    std::memcpy(&v, y + end - sizeof v, sizeof v);
    if (u != v) break;
  }
  while (end > 0 && x[end - 1] == y[end - 1]) --end;
  // A cell is blank only whole.
  return static_cast<int>((end + sizeof(Cell) - 1) / sizeof(Cell));
}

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
      reset_(sgr_of(caps.sgr0)),
      colour_off_(reset_),
      cup_(caps.cup),
      hpa_(caps.hpa),
      vpa_(caps.vpa),
      cub_(caps.cub),
      cuf_(caps.cuf),
      cud_(caps.cud),
      cuu_(caps.cuu) {
  // Nothing but the foreground colour is set in the highlight's look, so whatever resets the
  // colours takes it back to the plain one.
  if (!caps.op.empty()) keep_shorter(colour_off_, caps.op);
  if (caps.ax) keep_shorter(colour_off_, "\x1b[39m");  // the default foreground alone
  set_highlight(highlight);
  resize(columns_, lines_);
}

void TerminalOutput::forget_drawn() { drawn_.fill(kNotDrawn); }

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
  forget_drawn();
}

void TerminalOutput::update(const Canvas& canvas, std::optional<std::pair<int, int>> cursor,
                            std::string& out) {
  view_.fit(canvas);
  if (cursor) view_.follow(*cursor);
  if (fresh_) start_afresh(out);
  if (view_.top() != drawn_top_ || view_.left() != drawn_left_ || view_.spared() != drawn_spared_) {
    forget_drawn();
    drawn_top_ = view_.top();
    drawn_left_ = view_.left();
    drawn_spared_ = view_.spared();
  }
  // The rows that changed, and from the bottom up, the last row that is to show anything.
  std::array<bool, kRows> changed{};
  used_rows_ = 0;
  for (int row = view_.rows() - 1; row >= 0; --row) {
    const auto r = static_cast<std::size_t>(row);
    changed[r] = canvas.revision(view_.canvas_row(row)) != drawn_[r];
    if (changed[r]) next_[r] = view_.row(canvas, row);
    if (used_rows_ == 0 && !blank_row(changed[r] ? next_[r] : shown_[r], view_.cols()))
      used_rows_ = row + 1;
  }
  for (int row = 0; row < view_.rows(); ++row) {
    const auto r = static_cast<std::size_t>(row);
    if (!changed[r]) continue;
    update_row(next_[r], row, out);
    drawn_[r] = canvas.revision(view_.canvas_row(row));
  }
  if (cursor && view_.rows() > 0) {
    const auto [col, row] = view_.place(*cursor);
    move(col, row, out);
  }
}

void TerminalOutput::park_below(std::string& out) {
  set_look(kPlain, out);
  const int last = view_.small() ? lines_ - 1 : view_.rows() - 1;
  move(0, std::max(last, 0), out);
  // A line feed, not cud1: only it scrolls at the bottom. ONLCR is off, so the column stays 0.
  out += '\n';
  cursor_col_ = cursor_row_ = -1;
}

void TerminalOutput::start_afresh(std::string& out) {
  // The whole sgr0, character sets and all, whatever look the terminal is thought to have.
  out += caps_.sgr0;
  look_ = kPlain;
  out += caps_.clear;
  forget_drawn();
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

void TerminalOutput::update_row(const Row& now, int row, std::string& out) {
  auto& was = shown_[static_cast<std::size_t>(row)];
  // Most rows of an update have not changed at all.
  const auto width = static_cast<std::size_t>(view_.cols());
  if (std::memcmp(now.data(), was.data(), width * sizeof(Cell)) == 0) return;
  // The row is blank from here to its end.
  const int blanks_from = blank_from(now, view_.cols());
  for (int col = next_difference(now, was, 0, view_.cols()); col < view_.cols();
       col = next_difference(now, was, col, view_.cols())) {
    const auto c = static_cast<std::size_t>(col);
    // Whole characters: a two-byte one is sent in both its cells or in neither.
    if (now[c].part == Cell::Part::Trail && col > 0) --col;
    // Where the rest of the row becomes blank, one erase does for the blanks. Erases are
    // sent in the plain look, so that a terminal which erases in the current background
    // (bce) erases to the default one like any other.
    if (col >= blanks_from && erase_to_end(col, row, out)) return;
    if (!caps_.el.empty() && col >= blanks_from) {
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

bool TerminalOutput::erase_to_end(int col, int row, std::string& out) {
  // Only where nothing below is to show anything, and never over the size notice.
  if (caps_.ed.empty() || view_.small() || row + 1 < used_rows_) return false;
  bool below = false;
  for (int r = row + 1; r < view_.rows() && !below; ++r)
    below = !blank_row(shown_[static_cast<std::size_t>(r)], view_.cols());
  if (!below) return false;  // an erase of the row alone does, and costs no more
  move(col, row, out);
  set_look(kPlain, out);
  out += caps_.ed;
  auto& was = shown_[static_cast<std::size_t>(row)];
  std::fill(was.begin() + col, was.begin() + view_.cols(), Cell{});
  for (int r = row + 1; r < view_.rows(); ++r) shown_[static_cast<std::size_t>(r)].fill(Cell{});
  return true;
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
  auto& was = shown_[static_cast<std::size_t>(row)];
  // Most of what is sent: a one-byte character where the cursor already is, in the look the
  // terminal writes in, short of the right edge, and encoded before.
  if (cell.part == Cell::Part::Single && col == cursor_col_ && row == cursor_row_ &&
      col + 1 < columns_ && look_of(cell) == look_) {
    const std::string& bytes = single_[cell.byte];
    if (!bytes.empty()) {
      was[static_cast<std::size_t>(col)] = cell;
      out += bytes;
      ++cursor_col_;
      return;
    }
  }
  const int width = cell.part == Cell::Part::Lead ? 2 : 1;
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

const std::string& TerminalOutput::moves_to(int col, int row) {
  static const std::string kNone;
  if (col == cursor_col_ && row == cursor_row_) return kNone;
  // The same moves come back screen after screen: each is worked out once.
  const auto key = static_cast<std::uint64_t>(cursor_col_ + 1) << 48 |
                   static_cast<std::uint64_t>(cursor_row_ + 1) << 32 |
                   static_cast<std::uint64_t>(col) << 16 | static_cast<std::uint64_t>(row);
  if (auto kept = moves_.find(key); kept != moves_.end()) return kept->second;
  if (moves_.size() >= kMovesKept) moves_.clear();
  return moves_.emplace(key, cheapest_move(col, row)).first->second;
}

std::string TerminalOutput::cheapest_move(int col, int row) {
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
  if (look_ == kHighlighted && highlight_) {
    out += colour_off_;
  } else if (look_ != kPlain) {
    out += reset_;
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
  // One byte, most of what is sent: kept by the byte itself.
  std::string* one = nullptr;
  if (cell.part != Cell::Part::Lead || col + 1 >= kCols) {
    one = &single_[cell.byte];
    if (!one->empty()) return *one;
  }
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
  std::string* held = one;
  if (held == nullptr) {
    auto [it, added] = encoded_.try_emplace(key);
    if (!added) return it->second;
    held = &it->second;
  }
  std::string& bytes = *held;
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
