#include <algorithm>
#include <cassert>

#include "registers/registers.hpp"

namespace registers {

void square(State& r) {
  assert(r.KETA >= 1 && r.KETA <= 40);
  std::fill_n(r.C.from(1), kPositions, std::uint8_t{0});
  r.N = kPositions + 1;

  // The loop positions live in locals while the loops run: the registers are bytes, which may
  // alias anything, so members would be reloaded after every digit stored. The state gets
  // their final values below.
  const int first = 1001 - r.KETA;
  int J = 1000;
  int JJ = 1000;
  int JJJ = 1000;
  for (J = 1000; J >= first; --J) {
    JJJ = J;
    const int a = r.A(J);
    for (JJ = 1000; JJ >= first; --JJ) {
      // The position holds at most 9 settled + 9 carried from below + 81, so at most 99 and
      // the carry q at most 9. Adding q always (0 when the position is 9 or less) gives the
      // same digits as adding it only above 9, without a branch in the hot loop.
      const int v = r.C(JJJ) + a * r.B(JJ);
      assert(v <= 99);
      const int q = v / 10;
      r.C(JJJ - 1) = static_cast<std::uint8_t>(r.C(JJJ - 1) + q);
      r.C(JJJ) = static_cast<std::uint8_t>(v - 10 * q);
      JJJ = JJJ - 1;
    }
  }
  r.J = J;
  r.JJ = JJ;

  assert(JJJ == 1001 - 2 * r.KETA);
  assert(std::all_of(r.C.from(JJJ), r.C.from(1000) + 1, [](std::uint8_t d) { return d <= 9; }));
  if (r.C(JJJ) > 0) JJJ = JJJ - 1;
  r.JJJ = JJJ;
}

}  // namespace registers
