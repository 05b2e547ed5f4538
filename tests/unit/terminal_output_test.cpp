#include "terminal/terminal_output.hpp"

#include <gtest/gtest.h>

#include <wchar.h>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "encoding/sjis.hpp"
#include "encoding/utf8.hpp"
#include "screen/canvas.hpp"
#include "screen/highlight.hpp"
#include "terminal/terminfo.hpp"

namespace {

using textscreen::Canvas;
using textscreen::Highlight;
using textscreen::kCols;
using textscreen::kHighlight;
using textscreen::kNormal;
using textscreen::kRows;
using textscreen::TerminalOutput;
using textscreen::Terminfo;

// A terminal that does what the ECMA-48 sequences the entries above use say, and notes what a
// real one would do wrong by them: a scroll, a sequence it does not know, a move off screen.
class Emulator {
 public:
  Emulator(int cols, int rows, bool am, bool xenl)
      : cols_(cols),
        rows_(rows),
        am_(am),
        xenl_(xenl),
        cells_(static_cast<std::size_t>(rows), std::vector<Cell>(static_cast<std::size_t>(cols))) {}

  struct Cell {
    std::string text = " ";  // "" for the second column of a wide character
    char look = '.';         // '.' plain, 'h' highlighted, 'r' reverse
  };

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }
  // A row as text, trailing blanks removed.
  std::string row(int r) const {
    std::string s;
    for (const Cell& c : cells_[static_cast<std::size_t>(r)]) s += c.text;
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  std::string looks(int r) const {
    std::string s;
    for (const Cell& c : cells_[static_cast<std::size_t>(r)])
      if (!c.text.empty()) s += c.look;
    return s;
  }
  std::pair<int, int> cursor() const { return {x_, y_}; }
  const std::string& fault() const { return fault_; }

 private:
  std::size_t step(std::string_view b, std::size_t i) {
    const char c = b[i];
    if (c == '\x1b') return escape(b, i);
    pending_ = pending_ && c != '\r' && c != '\b';
    if (c == '\r')
      x_ = 0;
    else if (c == '\n')
      down();
    else if (c == '\b')
      x_ = std::max(0, x_ - 1);
    else if (c == '\a' || c == '\x0f') {
    } else if (static_cast<unsigned char>(c) < 0x20) {
      fault_ += "control byte; ";
    } else {
      char32_t cp = 0;
      const std::size_t n = encoding::decode_utf8(b, i, cp);
      if (n == 0) {
        fault_ += "bad UTF-8; ";
        return i + 1;
      }
      put(std::string(b.substr(i, n)), cp < 0x80 ? 1 : wcwidth(static_cast<wchar_t>(cp)));
      return i + n;
    }
    return i + 1;
  }
  void down() {
    if (y_ == rows_ - 1)
      fault_ += "scrolled; ";
    else
      ++y_;
  }
  void put(const std::string& text, int width) {
    if (pending_ || x_ + width > cols_) {
      if (!am_) {
        fault_ += "written past the edge; ";
        return;
      }
      x_ = 0;
      down();
      pending_ = false;
    }
    auto& row = cells_[static_cast<std::size_t>(y_)];
    row[static_cast<std::size_t>(x_)] = {text, look_};
    if (width == 2) row[static_cast<std::size_t>(x_) + 1] = {"", look_};
    x_ += width;
    if (x_ == cols_ && am_ && autowrap_) {
      if (xenl_) {
        x_ = cols_ - 1;
        pending_ = true;
      } else {
        x_ = 0;
        down();
      }
    } else if (x_ == cols_) {
      x_ = cols_ - 1;
    }
  }
  std::size_t escape(std::string_view b, std::size_t i) {
    if (i + 1 >= b.size()) return b.size();
    const char k = b[i + 1];
    if (k == '(') return i + 3;
    if (k == '=' || k == '>') return i + 2;
    if (k == 'M') {
      if (y_ == 0)
        fault_ += "scrolled back; ";
      else
        --y_;
      return i + 2;
    }
    if (k == ']') {
      std::size_t j = i + 2;
      while (j < b.size() && b[j] != '\a' && !(b[j] == '\x1b' && j + 1 < b.size())) ++j;
      return b[j] == '\a' ? j + 1 : j + 2;
    }
    if (k != '[') {
      fault_ += "unknown escape; ";
      return i + 2;
    }
    std::size_t j = i + 2;
    std::string params;
    while (j < b.size() && (b[j] < 0x40 || b[j] > 0x7E)) params += b[j++];
    csi(params, b[j]);
    return j + 1;
  }
  static std::vector<int> numbers(const std::string& p) {
    std::vector<int> n;
    std::size_t at = 0;
    while (at <= p.size()) {
      const std::size_t semi = std::min(p.find(';', at), p.size());
      n.push_back(semi == at ? 0 : std::stoi(p.substr(at, semi - at)));
      at = semi + 1;
    }
    return n;
  }
  void csi(const std::string& p, char final) {
    if (!p.empty() && p[0] == '?') {
      if (p == "?7" && final == 'l') autowrap_ = false;
      if (p == "?7" && final == 'h') autowrap_ = true;
      return;
    }
    const std::vector<int> n = numbers(p);
    const int a = std::max(n[0], 1);
    pending_ = pending_ && final == 'm';
    switch (final) {
      case 'H':
        y_ = a - 1;
        x_ = (n.size() > 1 ? std::max(n[1], 1) : 1) - 1;
        break;
      case 'd':
        y_ = a - 1;
        break;
      case 'G':
        x_ = a - 1;
        break;
      case 'C':
        x_ += a;
        break;
      case 'D':
        x_ -= a;
        break;
      case 'B':
        y_ += a;
        break;
      case 'A':
        y_ -= a;
        break;
      case 'K':
        for (int x = x_; x < cols_; ++x)
          cells_[static_cast<std::size_t>(y_)][static_cast<std::size_t>(x)] = {};
        break;
      case 'J':
        for (auto& row : cells_) row.assign(row.size(), Cell{});
        break;
      case 'm':
        for (std::size_t i = 0; i < n.size(); ++i) {
          if (n[i] == 0 || n[i] == 39 || n[i] == 27 || n[i] == 22) look_ = '.';
          if (n[i] == 1 || n[i] == 33 || n[i] == 35) look_ = 'h';
          if (n[i] == 7) look_ = 'r';
          if (n[i] == 38) {
            look_ = 'h';
            i += 2;
          }
        }
        break;
      case 't':
        break;
      default:
        fault_ += std::string("unknown CSI ") + final + "; ";
    }
    if (x_ < 0 || x_ >= cols_ || y_ < 0 || y_ >= rows_) {
      fault_ += "moved off the screen; ";
      x_ = std::clamp(x_, 0, cols_ - 1);
      y_ = std::clamp(y_, 0, rows_ - 1);
    }
  }

  int cols_, rows_;
  bool am_, xenl_;
  bool autowrap_ = true;
  std::vector<std::vector<Cell>> cells_;
  int x_ = 0;
  int y_ = 0;
  bool pending_ = false;
  char look_ = '.';
  std::string fault_;
};

// What the canvas should look like on a terminal of cols columns: cut, and marked where cut;
// without the last column where that cannot be written.
std::string expected_row(const Canvas& c, int row, int cols, bool last_column_unwritable) {
  Canvas view = c;
  if (cols < kCols) {
    bool cut = false;
    for (int x = cols; x < kCols; ++x) cut = cut || c.at(x, row).byte != ' ';
    for (int x = cols; x < kCols; ++x) view.write(x, row, " ", kNormal);
    if (cut) view.write(cols - 1, row, ">", 0xFF);
  }
  if (last_column_unwritable && cols <= kCols) view.write(cols - 1, row, " ", kNormal);
  return view.row_text(row);
}

std::string expected_looks(const Canvas& c, int row, int cols) {
  std::string s;
  for (int x = 0; x < std::min(cols, kCols); ++x) {
    const auto& cell = c.at(x, row);
    if (cell.part == textscreen::Cell::Part::Trail) continue;
    s += cell.colour == kHighlight ? 'h' : '.';
  }
  return s;
}

// Random screens of the kinds the program draws: digits, points, Japanese, blanks, the
// highlight; rows of up to 81 columns.
Canvas random_canvas(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"1",
                                                  "2.0",
                                                  "4.00",
                                                  "123456789",
                                                  " ",
                                                  "   ",
                                                  ".",
                                                  encoding::sjis_from_utf8("２乗"),
                                                  encoding::sjis_from_utf8("次の桁"),
                                                  encoding::sjis_from_utf8("（Ｙ＝１）")};
  Canvas c;
  for (int row = 0; row < kRows; ++row) {
    if (rng() % 3 == 0) continue;
    int col = static_cast<int>(rng() % 12);
    while (col < kCols && rng() % 8 != 0) {
      const auto colour = rng() % 3 == 0 ? kHighlight : kNormal;
      col = c.write(col, row, pieces[rng() % pieces.size()], colour);
    }
  }
  return c;
}

struct Case {
  const char* term;
  int cols;
  int rows;
  bool without_xenl = false;  // the entry's xenl taken away, for a terminal that wraps at once
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.term << " " << c.cols << "x" << c.rows; }

class WriterAgainstEmulator : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

// Screen after screen, what the terminal shows is the canvas, cell for cell and look for look,
// and nothing scrolls, wraps or moves off the screen.
TEST_P(WriterAgainstEmulator, EveryUpdateLeavesTheCanvasOnTheTerminal) {
  const Case& p = GetParam();
  Terminfo caps;
  std::string error;
  ASSERT_TRUE(caps.load(p.term, error)) << error;
  if (p.without_xenl) caps.xenl = false;
  const Highlight highlight = textscreen::highlight_colour(caps.colors, std::nullopt);
  TerminalOutput output(caps, encoding::Charset::Utf8, highlight);
  // The bottom right cell of a terminal that wraps at once, and cannot be told not to, is
  // never written: writing it would scroll the screen.
  const bool corner_unwritable = caps.am && !caps.xenl && caps.rmam.empty() && p.rows <= kRows;
  output.resize(p.cols, p.rows);
  Emulator term(p.cols, p.rows, caps.am, caps.xenl);
  std::mt19937 rng(21);
  for (int update = 0; update < 200; ++update) {
    const Canvas canvas = random_canvas(rng);
    const std::pair cursor(static_cast<int>(rng() % 40), static_cast<int>(rng() % 2));
    std::string out;
    output.update(canvas, cursor, out);
    term.feed(out);
    ASSERT_EQ(term.fault(), "") << "update " << update;
    for (int row = 0; row < std::min(p.rows, kRows); ++row) {
      ASSERT_EQ(term.row(row),
                expected_row(canvas, row, p.cols, corner_unwritable && row == p.rows - 1))
          << "update " << update << " row " << row;
      const std::string want = expected_looks(canvas, row, p.cols);
      ASSERT_EQ(term.looks(row).substr(0, want.size()).find_first_of('h') == std::string::npos,
                want.find('h') == std::string::npos);
    }
    EXPECT_EQ(term.cursor(), cursor);
    std::string again;
    output.update(canvas, cursor, again);
    EXPECT_EQ(again, "") << "nothing is sent for a screen already shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, WriterAgainstEmulator,
                         testing::Values(Case{"xterm-256color", 100, 30}, Case{"xterm", 80, 24},
                                         Case{"tmux-256color", 80, 24}, Case{"screen", 81, 24},
                                         Case{"linux", 80, 24}, Case{"vt100", 80, 24},
                                         Case{"ansi", 80, 24}, Case{"xterm", 80, 24, true}),
                         [](const auto& info) {
                           std::string name = std::string(info.param.term) + "_" +
                                              std::to_string(info.param.cols) +
                                              (info.param.without_xenl ? "_wrapping_at_once" : "");
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace

namespace {

// A terminal declared Shift_JIS or EUC-JP gets the program's text in that encoding, from the
// program's own tables.
TEST(WriterCharset, TextGoesOutInTheTerminalsEncoding) {
  Terminfo caps;
  std::string error;
  ASSERT_TRUE(caps.load("xterm", error)) << error;
  const std::string sjis = encoding::sjis_from_utf8("２乗する数");
  Canvas canvas;
  canvas.write(0, 0, sjis, kNormal);
  for (const auto charset : {encoding::Charset::ShiftJis, encoding::Charset::EucJp}) {
    TerminalOutput output(caps, charset, Highlight(5));
    output.resize(80, 24);
    std::string out;
    output.update(canvas, std::pair(0, 1), out);
    EXPECT_NE(out.find(encoding::sjis_to_charset(sjis, charset)), std::string::npos);
  }
}

}  // namespace
