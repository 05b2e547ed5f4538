// Digit registers, the scan of the typed number into them, and exact squaring on them.
//
// A register holds a decimal number one digit a position, right-aligned: its last digit at
// position 1000, more significant digits at lower positions. The three registers A, B and C
// are made once with every position 0 and live for the run; only C is cleared, at the start
// of each squaring. The scan reads the typed number and writes A, B and the point, length and
// digit count below; the squaring reads A, B and KETA and writes C and JJJ.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

namespace registers {

inline constexpr int kPositions = 1000;
// The longest candidate: 39 typed digits and the candidate digit.
inline constexpr int kMaxCandidateDigits = 40;

// Positions are numbered 1 to 1000, so that the loops over a number read as its positions do:
// 1000 is the last digit. A position holds 0 to 9 at rest and at most 99 for a moment while a
// carry is being settled, so a byte holds it exactly.
class Register {
 public:
  std::uint8_t& operator()(int pos) {
    assert(pos >= 1 && pos <= kPositions);
    return digits_[static_cast<std::size_t>(pos - 1)];
  }
  std::uint8_t operator()(int pos) const {
    assert(pos >= 1 && pos <= kPositions);
    return digits_[static_cast<std::size_t>(pos - 1)];
  }
  // Positions first to 1000, for bulk copies and clears.
  std::uint8_t* from(int first) { return &(*this)(first); }
  const std::uint8_t* from(int first) const {
    assert(first >= 1 && first <= kPositions);
    return &digits_[static_cast<std::size_t>(first - 1)];
  }

  bool operator==(const Register&) const = default;

 private:
  std::array<std::uint8_t, kPositions> digits_{};
};

// The program state that the scan and the squaring leave for the table and the next pass.
// Their loop variables are locals of their loops, since nothing reads them once a loop is
// done: the scan's digit index IJ, byte position II and byte NAIYO, the copy index III (of
// the scan's copy into B and of the table's copy into A), and the squaring's positions J in
// A and JJ in B. The squaring clears C with a fill rather than a loop over an index N.
struct State {
  int XXX = 0;     // point flag: 0 until a point is seen in this pass, then 999
  int SEISUU = 0;  // bytes scanned so far in this pass
  int SEI = 0;     // bytes in front of the last point; written only when there is a point
  int KETA = 0;    // digits of a candidate: the number's digits plus the candidate digit
  int JJJ = 0;     // after a squaring: the position just above the square's first digit
  Register A;
  Register B;
  Register C;
};

// A new pass: no point seen yet and nothing scanned. The main routine does this before it
// prompts; a scan expects it.
void start_pass(State& r);

// Scans the typed number into A, notes the point (XXX, SEI), sets KETA, and copies the digits
// into B so that they end at position 999, leaving 1000 for the candidate digit. Expects XXX
// and SEISUU at 0, as a pass sets them, and a number of at most 39 bytes.
void scan(State& r, std::string_view NIJYO);

// Squares the KETA-digit candidate that A and B both hold into C, the square in positions
// 1001 - 2 * KETA to 1000, and leaves JJJ just above its first digit, one zero top digit
// dropped. Positions of C below the square are left as they were.
void square(State& r);

}  // namespace registers
