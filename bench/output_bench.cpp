// What the real program sends to a terminal, measured in a pty: the bytes of one pass
// against the fewest an ideal writer could send for the same screens.
//
// Two passes of each number: steady, its last digit and Enter after the table of the rest, as
// a user goes on from one table to the next; and pasted, the whole number and Enter in one go
// at the first prompt. The screens are those the terminal is shown during the pass, in order:
// the one before the Enter, then the screen at each of the ten bells, then the full table
// with the cursor back on the number. For each step from one to the next, the ideal writer
// sends only the cells that changed, each row's reached by the cheapest of the ECMA-48 moves
// (CUP, VPA, HPA, CUF, CUB, CUD, CUU, CR, LF, BS) from where the last write left the cursor,
// a gap of unchanged cells written again where that costs less than moving over it, an erase
// to the end of the screen (ED) where all the rest of it becomes blank, one to the end of the
// row (EL) where the rest of a row does and that costs less than the blanks, one SGR for each
// change of look (the shortest: "\e[35m" or "\e[38;5;136m" on, "\e[m" off), the text in
// UTF-8, the move to the cursor, and the bell.
//
// output_bench [PROGRAM]: another build of the program can be measured in the same way.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "encoding/sjis.hpp"
#include "encoding/utf8.hpp"
#include "main/program.hpp"
#include "pty.hpp"
#include "screen/backend.hpp"
#include "screen/canvas.hpp"
#include "screen/glyphs.hpp"

namespace {

using textscreen::Canvas;
using textscreen::Cell;
constexpr int kWidth = 80;  // what an 80-column terminal shows

// Each screen the terminal is shown, with its cursor (-1 for a bell's, left where it is).
struct Shown {
  Canvas canvas;
  int col = -1;
  int row = -1;
  bool bell = false;
};

// Keys in chunks, each as one paste: the screen is shown only once a chunk is used up, as
// the program shows it only when no key is waiting.
class Recorder : public textscreen::Backend {
 public:
  explicit Recorder(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}
  textscreen::Key read_key(const Canvas& canvas, int col, int row) override {
    for (;;) {
      if (auto key = keys_.next()) return *key;
      shown.push_back({canvas, col, row, false});
      if (next_ == chunks_.size()) return textscreen::Key{textscreen::KeyKind::Closed};
      keys_.append(chunks_[next_++]);
    }
  }
  void bell(const Canvas& canvas) override { shown.push_back({canvas, -1, -1, true}); }
  std::vector<Shown> shown;

 private:
  std::vector<std::string> chunks_;
  std::size_t next_ = 0;
  textscreen::KeyDecoder keys_;
};

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// The cheapest move on one row, from column a to b.
int across(int a, int b) {
  if (a == b) return 0;
  int best = 3 + digits(b + 1);                                  // HPA
  if (b == 0) best = 1;                                          // CR
  if (b < a) best = std::min(best, a - b);                       // BS each
  best = std::min(best, 3 + digits(std::abs(b - a)));            // CUF, CUB
  if (b > 0 && b < a) best = std::min(best, 1 + 3 + digits(b));  // CR, CUF
  return best;
}

// The cheapest move from (a column, a row) to another; an unknown start takes CUP.
int move_cost(int col, int row, int to_col, int to_row) {
  const int cup = 4 + digits(to_row + 1) + digits(to_col + 1);
  if (row < 0) return cup;
  if (row == to_row) return std::min(cup, across(col, to_col));
  const int dy = to_row - row;
  const int down = dy > 0 ? std::min(dy, 3 + digits(dy)) : 3 + digits(-dy);  // LF each, CUD/CUU
  const int vertical = std::min(down, 3 + digits(to_row + 1));               // VPA
  return std::min({cup, vertical + across(col, to_col), 1 + vertical + across(0, to_col)});
}

enum Look { kPlain, kHighlighted };

struct Ideal {
  int colours;
  int col = -1;
  int row = -1;
  Look look = kPlain;
  std::size_t bytes = 0;

  std::size_t sgr(Look to) const {
    if (to == kPlain) return 3;
    return colours >= 256 ? 11 : 5;
  }
  void set_look(Look to) {
    if (to != look) bytes += sgr(to);
    look = to;
  }
  static Look look_of(const Cell& c) {
    return c.colour == textscreen::kHighlight ? kHighlighted : kPlain;
  }
  static std::size_t text_bytes(const Canvas& canvas, int col, int row) {
    const textscreen::Glyph g = textscreen::glyph_for(canvas, col, row);
    std::string s;
    encoding::append_utf8(s, g.first);
    if (g.second != 0) encoding::append_utf8(s, g.second);
    return s.size();
  }

  static bool blank(const Cell& c) { return c.byte == ' ' && c.colour == textscreen::kNormal; }

  // Whether the screen is to be blank from (c, r) on, and was not below row r.
  static bool erases_below(const Canvas& from, const Canvas& to, int c, int r) {
    bool was_used = false;
    for (int row = r; row < textscreen::kRows; ++row)
      for (int col = row == r ? c : 0; col < kWidth; ++col) {
        if (!blank(to.at(col, row))) return false;
        if (row > r && !blank(from.at(col, row))) was_used = true;
      }
    return was_used;
  }

  void update(const Canvas& from, const Shown& to) {
    bool erased = false;
    for (int r = 0; r < textscreen::kRows && !erased; ++r) {
      int c = 0;
      while (c < kWidth) {
        if (from.at(c, r) == to.canvas.at(c, r)) {
          ++c;
          continue;
        }
        if (to.canvas.at(c, r).part == Cell::Part::Trail) --c;
        if (erases_below(from, to.canvas, c, r)) {
          bytes += static_cast<std::size_t>(move_cost(col, row, c, r));
          set_look(kPlain);
          bytes += 3;
          col = c;
          row = r;
          erased = true;
          break;
        }
        bool rest_blank = true;
        int last_old = -1;
        for (int k = c; k < kWidth; ++k) {
          const Cell& n = to.canvas.at(k, r);
          if (n.byte != ' ' || n.colour != textscreen::kNormal) rest_blank = false;
          const Cell& o = from.at(k, r);
          if (o.byte != ' ' || o.colour != textscreen::kNormal) last_old = k;
        }
        if (rest_blank && last_old - c + 1 > 3) {
          bytes += static_cast<std::size_t>(move_cost(col, row, c, r));
          set_look(kPlain);
          bytes += 3;
          col = c;
          row = r;
          break;
        }
        // Gap from the cursor on this row: written again where cheaper than a move.
        int move = move_cost(col, row, c, r);
        if (row == r && col >= 0 && col < c) {
          bool plain_gap = true;
          for (int k = col; k < c; ++k)
            if (to.canvas.at(k, r).part != Cell::Part::Single || to.canvas.at(k, r).byte >= 0x80 ||
                look_of(to.canvas.at(k, r)) != look)
              plain_gap = false;
          if (plain_gap) move = std::min(move, c - col);
        }
        bytes += static_cast<std::size_t>(move);
        set_look(look_of(to.canvas.at(c, r)));
        bytes += text_bytes(to.canvas, c, r);
        const int width = to.canvas.at(c, r).part == Cell::Part::Lead ? 2 : 1;
        c += width;
        col = c;
        row = r;
        if (col >= kWidth) col = row = -1;
      }
    }
    if (to.row >= 0) {
      bytes += static_cast<std::size_t>(move_cost(col, row, std::min(to.col, kWidth - 1), to.row));
      col = std::min(to.col, kWidth - 1);
      row = to.row;
    }
    if (to.bell) bytes += 1;
  }
};

struct Input {
  std::string label;
  std::string before;   // steady: typed and entered first, the table the pass follows
  std::string last;     // then this and Enter in one go, and the pass is measured
  bool pasted = false;  // before and last in one go instead, at the first prompt
};

std::vector<Shown> pass_screens(const Input& in) {
  std::vector<std::string> chunks;
  if (in.pasted) {
    chunks.push_back(in.before + in.last + "\r");
  } else {
    chunks.push_back(in.before + "\r");
    chunks.push_back(in.last + "\r");
  }
  Recorder rec(chunks);
  textscreen::Screen screen(rec);
  squaring::Program program;
  squaring::run(program, screen);
  // From the screen before the last chunk: the ten bells and the full table.
  std::vector<Shown> shown = rec.shown;
  std::size_t start = 0;
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (!shown[i].bell && i + 1 < shown.size() && shown[i + 1].bell) start = i;
  return {shown.begin() + static_cast<long>(start), shown.begin() + static_cast<long>(start) + 12};
}

std::size_t minimum_bytes(const std::vector<Shown>& screens, int colours) {
  Ideal ideal{colours};
  ideal.col = screens[0].col;
  ideal.row = screens[0].row;
  for (std::size_t i = 1; i < screens.size(); ++i) ideal.update(screens[i - 1].canvas, screens[i]);
  return ideal.bytes;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "output_bench: %s\n", what);
  std::exit(1);
}

// What the program writes for the pass. A pass cut short would count as fewer bytes, so a
// screen that never comes ends the benchmark instead.
std::string one_pass(const std::string& program, const char* term, const Input& in) {
  const std::string prompt = encoding::sjis_to_utf8(squaring::prompt_text());
  bench::Child c = bench::spawn({program}, "", term);
  std::string out;
  if (!bench::read_until(c, out, prompt, 200)) fail("no first screen");
  const auto ten_bells = [](const std::string& s) {
    return std::count(s.begin(), s.end(), '\a') == 10;
  };
  if (!in.pasted) {
    bench::send(c, in.before + "\r");
    out.clear();
    if (!bench::read_until(c, out, ten_bells, 300)) fail("no table for the number before the pass");
  }
  bench::send(c, (in.pasted ? in.before : "") + in.last + "\r");
  std::string pass;
  if (!bench::read_until(c, pass, ten_bells, 300)) fail("the pass did not ring its ten bells");
  if (std::getenv("OUTPUT_BENCH_DUMP") != nullptr) std::fwrite(pass.data(), 1, pass.size(), stderr);
  bench::finish(c);
  return pass;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : SQUARING_AID;
  std::vector<Input> inputs;
  for (const bool pasted : {false, true}) {
    inputs.push_back({"2", "", "2", pasted});
    inputs.push_back({"1.41421356", "1.4142135", "6", pasted});
    inputs.push_back({"39 digits", "31415926535897932384626433832795028841", "9", pasted});
  }
  std::printf(
      "Bytes of one pass (Enter to the full table) on an 80x24 pty, against the fewest an ideal"
      " writer needs; goal: at most 1.05 x:\n");
  double worst = 0;
  for (const Input& in : inputs) {
    const std::vector<Shown> screens = pass_screens(in);
    for (const auto& [term, colours] : {std::pair{"xterm", 8}, std::pair{"xterm-256color", 256}}) {
      const std::string pass = one_pass(program, term, in);
      const std::size_t least = minimum_bytes(screens, colours);
      const double ratio = static_cast<double>(pass.size()) / static_cast<double>(least);
      worst = std::max(worst, ratio);
      std::printf("  %-11s %-7s TERM=%-15s %5zu bytes, least %5zu, %.2f x\n", in.label.c_str(),
                  in.pasted ? "pasted" : "steady", term, pass.size(), least, ratio);
    }
  }
  std::printf("  the most over the least: %.2f x\n", worst);
  return 0;
}
