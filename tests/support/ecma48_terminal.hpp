// A terminal on which a test plays what the writer sends, cell by cell, and reads back what a
// user would see.
#pragma once

#include <wchar.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encoding/utf8.hpp"

namespace test_support {

// A terminal that does what the ECMA-48 sequences of the common terminfo entries say, and notes
// what a real one would do wrong by them: a scroll, a sequence it does not know, a move off
// the screen. Each cell keeps its colour (or bold) and its reverse apart, as a terminal does.
class Ecma48Terminal {
 public:
  Ecma48Terminal(int cols, int rows, bool am, bool xenl)
      : cols_(cols),
        rows_(rows),
        am_(am),
        xenl_(xenl),
        cells_(static_cast<std::size_t>(rows), std::vector<Cell>(static_cast<std::size_t>(cols))) {}

  struct Look {
    bool highlighted = false;  // a colour of its own, or bold
    bool reversed = false;
    // '.' plain, 'h' highlighted, 'r' reversed, 'x' both.
    char letter() const { return highlighted ? (reversed ? 'x' : 'h') : (reversed ? 'r' : '.'); }
  };
  struct Cell {
    std::string text = " ";  // "" for the second column of a wide character
    Look look;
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
  // A row's looks, a letter a column.
  std::string looks(int r) const {
    std::string s;
    for (const Cell& c : cells_[static_cast<std::size_t>(r)]) s += c.look.letter();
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
      case 'J':  // 2: the whole screen; else from the cursor on
        for (int y = n[0] == 2 ? 0 : y_; y < rows_; ++y)
          for (int x = n[0] == 2 || y > y_ ? 0 : x_; x < cols_; ++x)
            cells_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = {};
        break;
      case 'm':
        for (std::size_t i = 0; i < n.size(); ++i) {
          if (n[i] == 0) look_ = Look{};
          if (n[i] == 39 || n[i] == 22) look_.highlighted = false;
          if (n[i] == 27) look_.reversed = false;
          if (n[i] == 1 || (n[i] >= 30 && n[i] <= 37)) look_.highlighted = true;
          if (n[i] == 7) look_.reversed = true;
          if (n[i] == 38) {
            look_.highlighted = true;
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
  Look look_;
  std::string fault_;
};

}  // namespace test_support
