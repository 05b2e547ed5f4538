#include <cassert>

#include "registers/registers.hpp"
#include "screen/strings.hpp"

namespace registers {

using textscreen::PfMID24;
using textscreen::PfVAL;

void start_pass(State& r) {
  r.XXX = 0;
  r.SEISUU = 0;
}

void scan(State& r, std::string_view NIJYO) {
  assert(NIJYO.size() < 100);
  r.IJ = 0;
  for (r.II = 1; r.II <= 100; ++r.II) {
    r.IJ = r.IJ + 1;
    r.NAIYO = PfMID24(NIJYO, r.II, 1);
    r.SEISUU = r.SEISUU + 1;
    if (r.NAIYO == ".") {
      r.SEI = r.SEISUU - 1;
      r.IJ = r.IJ - 1;
      r.XXX = 999;
    } else {
      // Any byte that is not a digit counts as 0, and so does the "" past the end.
      r.A(r.IJ) = static_cast<std::uint8_t>(PfVAL(r.NAIYO));
    }
    if (r.NAIYO.empty()) break;
  }
  r.KETA = r.II;
  if (r.XXX == 999) r.KETA = r.II - 1;
  // With two or more points this also copies positions of A that the scan did not write;
  // they hold 0, because A was last a copy of B and B is never written below 961.
  for (r.III = 1; r.III <= r.KETA; ++r.III) r.B(1000 - r.KETA + r.III) = r.A(r.III);
}

}  // namespace registers
