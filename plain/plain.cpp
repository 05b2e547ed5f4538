#include "plain/plain.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "screen/highlight.hpp"
#include "screen/locale.hpp"
#include "terminfo/terminfo.hpp"

namespace textscreen {
namespace {

// What one read takes at most: a pipe's buffer and more.
constexpr std::size_t kChunk = 1 << 16;

// The full-width space's two bytes in Shift_JIS.
constexpr unsigned char kFullWidthLead = 0x81;
constexpr unsigned char kFullWidthTrail = 0x40;

bool blank(const std::array<Cell, kCols>& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return c.byte == ' '; });
}

static_assert(std::has_unique_object_representations_v<Cell>, "rows are compared as bytes");

constexpr std::ptrdiff_t kBlanks = 8;
constexpr std::array<Cell, kBlanks> kBlankCells{};

bool same(const std::array<Cell, kCols>& a, const std::array<Cell, kCols>& b) {
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// A blank, half-width or full-width, whose last cell is at end - 1, or 0 for none: its cells.
std::ptrdiff_t blank_before(Plain::Row::const_iterator begin, Plain::Row::const_iterator end) {
  if (end == begin) return 0;
  if (std::prev(end)->byte == ' ') return 1;
  const bool full_width = end - begin >= 2 && std::prev(end)->part == Cell::Part::Trail &&
                          std::prev(end, 2)->byte == kFullWidthLead &&
                          std::prev(end)->byte == kFullWidthTrail;
  return full_width ? 2 : 0;
}

// The highlight's look and the bell on standard output, a terminal, as terminfo describes TERM;
// no highlight where it has no such look, or where the user asked for no colour (NO_COLOR).
Plain::Style terminal_style() {
  Plain::Style style;
  style.sounds_bell = true;
  const char* term = std::getenv("TERM");
  if (no_colour_asked() || term == nullptr || *term == '\0') return style;
  Terminfo caps;
  std::string error;
  if (!caps.load(term, error) || caps.sgr0.empty()) return style;
  // The background is not asked for: a line-by-line program reads no answers from the terminal.
  const std::optional<int> colour = highlight_colour(caps.colors, std::nullopt);
  style.highlight_on = colour ? Parameterised(caps.setaf)(*colour) : caps.bold;
  if (!style.highlight_on.empty()) style.highlight_off = caps.sgr0;
  return style;
}

}  // namespace

Plain::Plain(int in_fd, int out_fd, encoding::Charset charset, Style style)
    : in_fd_(in_fd), out_fd_(out_fd), charset_(charset), style_(std::move(style)), keys_(charset) {}

std::unique_ptr<Plain> Plain::open(std::string& error) {
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags < 0) {
    error = "standard input is closed";
    return nullptr;
  }
  if ((flags & O_ACCMODE) == O_WRONLY) {
    error = "standard input is not open for reading";
    return nullptr;
  }
  Style style = isatty(STDOUT_FILENO) != 0 ? terminal_style() : Style{};
  return std::make_unique<Plain>(STDIN_FILENO, STDOUT_FILENO, terminal_charset(), style);
}

void Plain::drew(int row) {
  if (canvas_ == nullptr) return;
  const Row& now = canvas_->row(row);
  Drawn& d = drawn_[static_cast<std::size_t>(row)];
  if (!d.drawn) {
    d.drawn = true;
    d.last = now;
    return;
  }
  if (same(d.last, now)) return;
  // Other text over text drawn since the wait: the earlier text is a line of its own.
  if (!blank(d.last)) d.kept.push_back(d.last);
  d.last = now;
}

void Plain::put_row(const Row& cells, int from, int to) {
  auto first = cells.begin() + from;
  auto end = cells.begin() + to;
  while (first != end &&
         (first->byte == ' ' || (first->part == Cell::Part::Lead && end - first >= 2 &&
                                 blank_before(first, first + 2) == 2)))
    first += first->byte == ' ' ? 1 : 2;
  for (;;) {
    // Eight blank cells at a time first: most of a row is its blank end.
    while (end - first >= kBlanks &&
           std::memcmp(&*(end - kBlanks), kBlankCells.data(), sizeof kBlankCells) == 0)
      end -= kBlanks;
    while (end != first && std::prev(end)->byte == ' ') --end;
    if (blank_before(first, end) != 2) break;
    end -= 2;
  }
  // Runs of one look, each written as it stands where it is all single bytes below 0x80 (the
  // same characters in every charset), else converted.
  std::array<char, kCols> run;  // filled before it is read: no need to clear it first
  std::size_t length = 0;
  bool ascii = true;
  bool lit = false;
  const auto put_run = [&] {
    if (length == 0) return;
    if (lit) out_ += style_.highlight_on;
    if (ascii)
      out_.append(run.data(), length);
    else
      out_ += converted(std::string(run.data(), length));
    if (lit) out_ += style_.highlight_off;
    length = 0;
    ascii = true;
  };
  for (auto c = first; c != end; ++c) {
    const bool highlighted = c->colour == kHighlight && !style_.highlight_on.empty();
    if (highlighted != lit) {
      put_run();
      lit = highlighted;
    }
    ascii = ascii && c->byte < 0x80 && c->part == Cell::Part::Single;
    run[length++] = static_cast<char>(c->byte);
  }
  put_run();
  out_ += '\n';
}

const std::string& Plain::converted(const std::string& sjis) {
  // The same few texts come back at every wait: the prompt, the progress message.
  constexpr std::size_t kKept = 64;
  if (converted_.size() > kKept) converted_.clear();
  auto [it, added] = converted_.try_emplace(sjis);
  if (added) it->second = encoding::sjis_to_charset(sjis, charset_);
  return it->second;
}

void Plain::show_rows() {
  for (Drawn& d : drawn_) {
    if (!d.drawn) continue;
    const Row* before = nullptr;
    for (const Row& cells : d.kept) {
      put_changed(before, cells);
      before = &cells;
    }
    if (!blank(d.last)) put_changed(before, d.last);
    d.drawn = false;
    d.kept.clear();
  }
  refused_ = false;
  // Input that comes faster than it is answered (a file) must not pile the answers up.
  if (out_.size() >= kChunk && !flush()) stopped_ = true;
}

void Plain::put_changed(const Row* before, const Row& now) {
  if (before == nullptr) {
    put_row(now, 0, kCols);
    return;
  }
  // Text put over text: only what it changed, whole characters, is the new line.
  int from = 0;
  while (from < kCols && (*before)[from] == now[from]) ++from;
  int to = kCols;
  while (to > from && (*before)[to - 1] == now[to - 1]) --to;
  if (from < to && now[from].part == Cell::Part::Trail) --from;
  if (from < to && now[to - 1].part == Cell::Part::Lead) ++to;
  put_row(now, from, to);
}

void Plain::show_page(const Canvas& page) {
  for (int row = 0; row < kRows; ++row)
    if (!blank(page.row(row))) put_row(page.row(row), 0, kCols);
}

void Plain::bell(const Canvas& /*canvas*/) {
  if (style_.sounds_bell) out_ += '\a';
}

// However many keys a line has refused, one bell for it.
void Plain::refuse(const Canvas& /*canvas*/) {
  if (!style_.sounds_bell || refused_) return;
  refused_ = true;
  out_ += '\a';
}

bool Plain::flush() {
  for (std::size_t done = 0; done < out_.size();) {
    const ssize_t n = write(out_fd_, out_.data() + done, out_.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      if (errno == EPIPE)
        output_gone_ = true;
      else
        error_ = std::string("cannot write standard output: ") + std::strerror(errno);
      out_.clear();
      return false;
    }
  }
  out_.clear();
  return true;
}

// Hands the key decoder the next bytes of the line being read, reading more where none are
// left, and writing out first what the user is to see before the program waits on them.
// False at the end of the input, and once the input or the output has failed.
bool Plain::fill() {
  if (stopped_) return false;
  if (in_pos_ == in_.size()) {
    if (at_eof_) return false;
    if (!flush()) {
      stopped_ = true;
      return false;
    }
    in_.resize(kChunk);
    ssize_t n = 0;
    do {
      n = read(in_fd_, in_.data(), in_.size());
    } while (n < 0 && errno == EINTR);
    in_pos_ = 0;
    if (n <= 0) {
      in_.clear();
      at_eof_ = true;
      if (n == 0)
        input_ended_ = true;
      else
        error_ = std::string("cannot read standard input: ") + std::strerror(errno);
      return false;
    }
    in_.resize(static_cast<std::size_t>(n));
  }
  line_open_ = true;
  const char* begin = in_.data() + in_pos_;
  const std::size_t available = in_.size() - in_pos_;
  const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
  std::string_view piece(begin, newline != nullptr ? newline - begin : available);
  in_pos_ += piece.size() + (newline != nullptr ? 1 : 0);
  std::string_view cr_before;  // a "\r" held back from the bytes before, which was text after all
  if (held_cr_ && !(newline != nullptr && piece.empty())) cr_before = "\r";
  held_cr_ = false;
  if (!piece.empty() && piece.back() == '\r') {
    piece.remove_suffix(1);  // the line's end, or held until the next byte says
    held_cr_ = newline == nullptr;
  }
  line_complete_ = newline != nullptr;
  for (const std::string_view bytes : {cr_before, piece}) {
    const std::size_t taken = std::min(bytes.size(), kKeptLineBytes - kept_);
    keys_.append(bytes.substr(0, taken));
    kept_ += taken;
  }
  return true;
}

Key Plain::next_key() {
  for (;;) {
    // Nothing is drawn that could be redrawn, and nothing is asked that could be answered.
    const auto typed = [](const Key& key) {
      return key.kind != KeyKind::Redraw && key.kind != KeyKind::Reply;
    };
    while (auto key = keys_.next())
      if (typed(*key)) return *key;
    if (line_complete_ || (at_eof_ && line_open_)) {
      if (auto key = keys_.flush()) {
        if (typed(*key)) return *key;
        continue;
      }
      // A last line without its "\n" ends here all the same.
      line_open_ = line_complete_ = held_cr_ = false;
      kept_ = 0;
      return Key{KeyKind::Enter};
    }
    if (!fill() && (!input_ended_ || !line_open_)) return Key{KeyKind::Closed};
  }
}

void Plain::drop_rest_of_line() {
  while (line_open_ && !line_complete_ && fill()) keys_ = KeyDecoder(charset_);
  keys_ = KeyDecoder(charset_);
  line_open_ = line_complete_ = held_cr_ = false;
  kept_ = 0;
}

// A screen that is only read, the help page: written out at once, and gone back from at once,
// since no key of a line can be spared to dismiss it.
Key Plain::read_key_without_cursor(const Canvas& canvas, int /*col*/, int /*row*/) {
  show_page(canvas);
  return Key{KeyKind::Other};
}

Key Plain::read_key(const Canvas& /*canvas*/, int /*col*/, int /*row*/) {
  if (wait_begins_) {
    show_rows();
    wait_begins_ = false;
  } else {
    for (Drawn& d : drawn_) {  // the line's echo, which the line itself shows
      d.drawn = false;
      d.kept.clear();
    }
  }
  Key key = next_key();
  if (key.kind == KeyKind::Enter || key.kind == KeyKind::Closed) wait_begins_ = true;
  return key;
}

Key Plain::read_answer(const Canvas& /*canvas*/, int /*col*/, int /*row*/) {
  show_rows();
  drop_rest_of_line();
  Key key = next_key();
  if (key.kind != KeyKind::Closed) drop_rest_of_line();
  wait_begins_ = true;
  return key;
}

bool Plain::finish(const std::string& number_sjis) {
  show_rows();
  if (!number_sjis.empty()) out_ += encoding::sjis_to_charset(number_sjis, charset_) + "\n";
  return flush();
}

}  // namespace textscreen
