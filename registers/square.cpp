#include <algorithm>
#include <cassert>

#include "registers/registers.hpp"

namespace registers {

void square(State& r) {
  assert(r.KETA >= 1 && r.KETA <= kMaxCandidateDigits);
  const int first = 1001 - r.KETA;    // the candidate's first position, in A and in B
  const int top = 1001 - 2 * r.KETA;  // the square's first position in C
  // Nothing reads C below the square, so only the square's positions are cleared: for a short
  // number a clear of all 1000 would cost more than the multiplication.
  std::fill_n(r.C.from(top), 2 * r.KETA, std::uint8_t{0});

  // The positions are locals rather than fields for speed as well: the registers are bytes,
  // which may alias anything, so a field would be reloaded after every digit stored.
  for (int J = 1000; J >= first; --J) {
    const unsigned a = r.A(J);
    // Row J adds a times B into C from position J up. Each addition is settled at once: the
    // position holds at most 9 (settled) + 9 (carried from the position below) + 81, so v is
    // at most 99 and its carry q at most 9. The carry belongs to the next position up, which
    // is the next one added to, so it waits in q for that addition instead of going through
    // memory; it is added always, 0 or not, so that the loop has no branch.
    int pos = J;
    unsigned q = 0;
    for (int JJ = 1000; JJ >= first; --JJ, --pos) {
      const unsigned v = r.C(pos) + q + a * r.B(JJ);
      assert(v <= 99);
      q = v / 10;
      r.C(pos) = static_cast<std::uint8_t>(v - 10 * q);
    }
    // Above the row's last position: the next row settles it, and the last row's is the
    // square's top digit.
    assert(pos == J - r.KETA);
    r.C(pos) = static_cast<std::uint8_t>(r.C(pos) + q);
  }

  assert(std::all_of(r.C.from(top), r.C.from(1000) + 1, [](std::uint8_t d) { return d <= 9; }));
  // A square of 2 * KETA digits may begin with a 0; that one is not shown.
  r.JJJ = r.C(top) > 0 ? top - 1 : top;
}

}  // namespace registers
