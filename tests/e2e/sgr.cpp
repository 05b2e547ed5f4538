#include "sgr.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "encoding/utf8.hpp"

namespace e2e {
namespace {

// How a character of `capture-pane -e` output looks, as far as the tests ask.
struct Look {
  bool highlight = false;  // in a colour of its own, or bold
  bool reverse = false;
};

// The look after the parameters of one SGR sequence ("1;38;5;136"), from the look before.
struct Pen {
  bool coloured = false;
  bool bold = false;
  bool reverse = false;

  void apply(const std::string& parameters) {
    std::istringstream params(parameters);
    std::string p;
    bool any = false;
    while (std::getline(params, p, ';')) {
      any = true;
      const int n = p.empty() ? 0 : std::atoi(p.c_str());
      if (n == 0) coloured = bold = reverse = false;
      if (n == 1) bold = true;
      if (n == 22) bold = false;
      if (n == 7) reverse = true;
      if (n == 27) reverse = false;
      if (n == 33 || n == 35) coloured = true;  // the 8-colour highlights
      if (n == 38) {                            // 38;5;N or 38;2;R;G;B: the 256-colour highlight
        coloured = true;
        std::getline(params, p, ';');
        for (int skip = p == "2" ? 3 : 1; skip > 0; --skip) std::getline(params, p, ';');
      }
      if ((n >= 30 && n <= 37 && n != 33 && n != 35) || n == 39) coloured = false;
    }
    if (!any) coloured = bold = reverse = false;
  }
};

// Follows the SGR sequences of a line and gives the look of each character in it.
std::vector<Look> looks_of(std::string_view line) {
  std::vector<Look> looks;
  Pen pen;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      const std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string_view::npos) break;
      if (line[end] == 'm') pen.apply(std::string(line.substr(i + 2, end - i - 2)));
      i = end + 1;
      continue;
    }
    looks.push_back({pen.coloured || pen.bold, pen.reverse});
    // A byte that begins no UTF-8 sequence counts as a character of its own.
    i += std::max<std::size_t>(1,
                               encoding::utf8_sequence_length(static_cast<unsigned char>(line[i])));
  }
  return looks;
}

}  // namespace

std::string colours_of(std::string_view line) {
  std::string colours;
  for (const Look& look : looks_of(line)) colours += look.highlight ? '6' : '7';
  return colours;
}

std::string reverse_video_of(std::string_view line) {
  std::string marks;
  for (const Look& look : looks_of(line)) marks += look.reverse ? 'r' : '.';
  return marks;
}

int count_bells(std::string_view out) {
  int bells = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == ']') {
      // An OSC sequence runs to BEL or to ESC backslash; its BEL is not a bell.
      for (i += 2; i < out.size(); ++i) {
        if (out[i] == '\x07') break;
        if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '\\') {
          ++i;
          break;
        }
      }
      continue;
    }
    if (out[i] == '\x07') ++bells;
  }
  return bells;
}

}  // namespace e2e
