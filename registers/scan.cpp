#include <cassert>
#include <string>

#include "registers/registers.hpp"
#include "strings/strings.hpp"

namespace registers {

using textscreen::PfMID24;
using textscreen::PfVAL;

void start_pass(State& r) {
  r.XXX = 0;
  r.SEISUU = 0;
}

void scan(State& r, std::string_view NIJYO) {
  // The loop could take 99 bytes; the main routine gives it 39 at most, so KETA is at most 40
  // and B is written from position 961 up only.
  assert(NIJYO.size() < kMaxCandidateDigits);
  int IJ = 0;  // the digit index into A
  int II = 1;  // the byte position in the number, from 1
  for (; II <= 100; ++II) {
    IJ = IJ + 1;
    const std::string NAIYO = PfMID24(NIJYO, II, 1);  // "" past the end
    r.SEISUU = r.SEISUU + 1;
    if (NAIYO == ".") {
      r.SEI = r.SEISUU - 1;
      IJ = IJ - 1;
      r.XXX = 999;
    } else {
      // Any byte that is not a digit counts as 0, and so does the "" past the end.
      r.A(IJ) = static_cast<std::uint8_t>(PfVAL(NAIYO));
    }
    if (NAIYO.empty()) break;
  }
  r.KETA = r.XXX == 999 ? II - 1 : II;
  // Each point after the first makes KETA one larger than the digits written, so the copy
  // also takes positions IJ + 1 to KETA of A, which this scan did not write: a 0 digit for
  // each such point. They hold 0 because A was last a copy of B, and B is never written below
  // position 961.
  for (int III = IJ + 1; III <= r.KETA; ++III) assert(r.A(III) == 0);
  for (int III = 1; III <= r.KETA; ++III) r.B(1000 - r.KETA + III) = r.A(III);
}

}  // namespace registers
