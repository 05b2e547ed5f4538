#include <algorithm>
#include <cassert>

#include "registers/registers.hpp"

namespace registers {

void square(State& r) {
  assert(r.KETA >= 1 && r.KETA <= kMaxCandidateDigits);
  // The square stands in positions 1001 - 2 * KETA to 1000 and nothing reads C below them, so
  // only those are cleared: for a short number the clear would otherwise cost more than the
  // multiplication. Positions below keep digits of longer earlier squares.
  const int top = 1001 - 2 * r.KETA;
  std::fill_n(r.C.from(top), 2 * r.KETA, std::uint8_t{0});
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
    const unsigned a = r.A(J);
    // Each addition is settled at once: v is at most 9 (settled) + 9 (carried from the
    // position below) + 81, so at most 99, and its carry q at most 9. The carry goes to the
    // next position up, which is the next one added to; it is held in q until then rather
    // than stored and loaded again, and added always (0 when v is 9 or less) rather than
    // behind a branch. Both give the digits that storing it at once would.
    unsigned q = 0;
    for (JJ = 1000; JJ >= first; --JJ) {
      const unsigned v = r.C(JJJ) + q + a * r.B(JJ);
      assert(v <= 99);
      q = v / 10;
      r.C(JJJ) = static_cast<std::uint8_t>(v - 10 * q);
      JJJ = JJJ - 1;
    }
    r.C(JJJ) = static_cast<std::uint8_t>(r.C(JJJ) + q);  // settled in the next row
  }
  r.J = J;
  r.JJ = JJ;

  assert(JJJ == top);
  assert(std::all_of(r.C.from(top), r.C.from(1000) + 1, [](std::uint8_t d) { return d <= 9; }));
  if (r.C(JJJ) > 0) JJJ = JJJ - 1;
  r.JJJ = JJJ;
}

}  // namespace registers
