#include <algorithm>
#include <array>
#include <cassert>

#include "registers/registers.hpp"

namespace registers {

void square(State& r) {
  assert(r.KETA >= 1 && r.KETA <= kMaxCandidateDigits);
  const int first = 1001 - r.KETA;    // the candidate's first position, in A and in B
  const int top = 1001 - 2 * r.KETA;  // the square's first position in C
  // Column by column: each position of the square first gathers every product of a digit of A
  // and a digit of B that falls on it, and only then are the carries settled, bottom up. No
  // product waits on the carry of the one before, so the rows add up side by side. A position
  // gathers at most 40 products of at most 81: 3240, and with its carry it stays below 3600.
  const auto n = static_cast<std::size_t>(r.KETA);
  // column[k]: position top + 1 + k.
  std::array<std::uint16_t, std::size_t{2} * kMaxCandidateDigits> column{};
  // B's digits widened into a local copy: bytes may alias the columns, which would keep the
  // compiler from adding a row's products many at a time.
  std::array<std::uint16_t, kMaxCandidateDigits> b{};
  std::copy_n(r.B.from(first), n, b.begin());
  const std::uint8_t* a = r.A.from(first);
  for (std::size_t i = 0; i < n; ++i) {
    const auto ai = static_cast<std::uint16_t>(a[i]);
    std::uint16_t* row = column.data() + i;
    for (std::size_t j = 0; j < n; ++j) row[j] = static_cast<std::uint16_t>(row[j] + ai * b[j]);
  }
  unsigned carry = 0;
  for (std::size_t k = 2 * n - 1; k-- > 0;) {
    const unsigned v = column[k] + carry;
    carry = v / 10;
    r.C(top + 1 + static_cast<int>(k)) = static_cast<std::uint8_t>(v - 10 * carry);
  }
  // The square's top digit: what is carried out of the top column.
  assert(carry <= 9);
  r.C(top) = static_cast<std::uint8_t>(carry);

  assert(std::all_of(r.C.from(top), r.C.from(1000) + 1, [](std::uint8_t d) { return d <= 9; }));
  // A square of 2 * KETA digits may begin with a 0; that one is not shown.
  r.JJJ = r.C(top) > 0 ? top - 1 : top;
}

}  // namespace registers
