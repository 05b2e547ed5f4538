// The columns of each character CP932 decodes to, as glibc's wcwidth gives them. Written
// by scripts/gen_widths.py; change that, not this.
#include "screen/widths.hpp"

#include <algorithm>
#include <array>

namespace textscreen {
namespace {

struct Run {
  char32_t first;
  char32_t last;
  int columns;
};

// clang-format off
constexpr std::array<Run, 10> kRuns = {{
  {0x0000, 0x0000,  0},
  {0x0001, 0x001F, -1},
  {0x0020, 0x007E,  1},
  {0x007F, 0x007F, -1},
  {0x00A7, 0x266F,  1},
  {0x3000, 0x9FA0,  2},
  {0xE000, 0xE757,  1},
  {0xF929, 0xFF5E,  2},
  {0xFF61, 0xFF9F,  1},
  {0xFFE0, 0xFFE5,  2},
}};
// clang-format on

}  // namespace

int columns_of(char32_t c) {
  auto run = std::upper_bound(kRuns.begin(), kRuns.end(), c,
                              [](char32_t x, const Run& r) { return x < r.first; });
  if (run == kRuns.begin() || c > (--run)->last) return -1;
  return run->columns;
}

}  // namespace textscreen
