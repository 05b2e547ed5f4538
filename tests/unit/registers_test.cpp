// The number scan and register squaring, against the worked cases and against GMP, the squares
// read back as the table rows that show them.
#include "registers/registers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "table/table.hpp"
#include "tests/support/named_cases.hpp"
#include "tests/support/reference.hpp"

namespace {

using registers::State;

constexpr int kUnset = -7;  // SEI before a scan, to see whether the scan wrote it

// Positions first to last of a register as a string of digits.
std::string digits(const registers::Register& reg, int first, int last) {
  std::string out;
  for (int pos = first; pos <= last; ++pos) out += static_cast<char>('0' + reg(pos));
  return out;
}

// What a pass does before its table: a fresh pass, then the scan.
void scan_pass(State& r, const std::string& number) {
  registers::start_pass(r);
  registers::scan(r, number);
}

// The candidate's square as the table would have it computed: digit in B(1000), B into A.
void square_candidate(State& r, int digit) {
  r.B(1000) = static_cast<std::uint8_t>(digit);
  for (int pos = 1; pos <= registers::kPositions; ++pos) r.A(pos) = r.B(pos);
  registers::square(r);
}

// The square's digits in C, 2 * KETA of them, and where JJJ must stand for them.
std::string square_digits(const State& r) { return digits(r.C, 1001 - 2 * r.KETA, 1000); }
int expected_jjj(const State& r) {
  return r.C(1001 - 2 * r.KETA) > 0 ? 1000 - 2 * r.KETA : 1001 - 2 * r.KETA;
}

struct ScanCase {
  const char* name;
  std::string number;
  int keta;
  int xxx;
  int sei;             // kUnset when the scan must leave it alone
  std::string copied;  // digits of B ending at position 999
};

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, SetsTheStateAndCopiesTheDigits) {
  const ScanCase& c = GetParam();
  State r;
  r.SEI = kUnset;
  scan_pass(r, c.number);
  EXPECT_EQ(r.KETA, c.keta);
  EXPECT_EQ(r.XXX, c.xxx);
  EXPECT_EQ(r.SEI, c.sei);
  EXPECT_EQ(r.SEISUU, static_cast<int>(c.number.size()) + 1);
  EXPECT_EQ(digits(r.B, 1001 - r.KETA, 999), c.copied);
  EXPECT_EQ(r.B(1000), 0);
}

const std::string k39 = "987654321098765432109876543210987654321";

INSTANTIATE_TEST_SUITE_P(Cases, Scan,
                         testing::Values(ScanCase{"Empty", "", 1, 0, kUnset, ""},
                                         ScanCase{"Two", "2", 2, 0, kUnset, "2"},
                                         ScanCase{"OnePointFourOne", "1.41", 4, 999, 1, "141"},
                                         ScanCase{"PointFirst", ".5", 2, 999, 0, "5"},
                                         ScanCase{"PointLast", "1.", 2, 999, 1, "1"},
                                         ScanCase{"LetterCountsAsZero", "1a", 3, 0, kUnset, "10"},
                                         ScanCase{"TwoPointsAddAZero", "1..2", 4, 999, 2, "120"},
                                         ScanCase{"ThirtyNineDigits", k39, 40, 0, kUnset, k39},
                                         ScanCase{"TwoByteCharacterIsTwoZeros", "1\x82\x51", 4, 0,
                                                  kUnset, "100"}),
                         case_name);

struct SquareCase {
  std::string candidate;  // KETA digits, as they stand in A and B
  std::string square;     // C(1001 - 2 * KETA) to C(1000)
  int jjj;
};

void PrintTo(const SquareCase& c, std::ostream* os) { *os << c.candidate; }

class Square : public testing::TestWithParam<SquareCase> {};

TEST_P(Square, LeavesTheSquareAndJJJ) {
  const SquareCase& c = GetParam();
  State r;
  r.KETA = static_cast<int>(c.candidate.size());
  for (int i = 0; i < r.KETA; ++i) {
    r.A(1001 - r.KETA + i) =
        static_cast<std::uint8_t>(c.candidate[static_cast<std::size_t>(i)] - '0');
    r.B(1001 - r.KETA + i) = r.A(1001 - r.KETA + i);
  }
  registers::square(r);
  EXPECT_EQ(square_digits(r), c.square);
  EXPECT_EQ(r.JJJ, c.jjj);
}

std::vector<SquareCase> square_cases() {
  std::vector<SquareCase> cases;
  for (int d = 0; d <= 9; ++d)
    cases.push_back({std::to_string(d), std::to_string(d * d / 10) + std::to_string(d * d % 10),
                     d * d >= 10 ? 998 : 999});
  cases.push_back({"20", "0400", 997});
  cases.push_back({"25", "0625", 997});
  cases.push_back({"99", "9801", 996});
  cases.push_back(
      {std::string(40, '9'), std::string(39, '9') + "8" + std::string(39, '0') + "1", 920});
  cases.push_back({"0050", "00002500", 993});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, Square, testing::ValuesIn(square_cases()), [](const auto& info) {
  return "Candidate" + info.param.candidate.substr(0, 8) + "_" + std::to_string(info.index);
});

// The digits a sweep number of n bytes is made of before its points go in: at random; the
// same behind a run of leading zeros; all zeros; all nines, for the longest carries; and one
// byte that is not a digit.
std::vector<std::string> digit_fills(std::size_t n, std::mt19937& rng) {
  std::uniform_int_distribution<int> d(0, 9);
  std::string random;
  for (std::size_t i = 0; i < n; ++i) random += static_cast<char>('0' + d(rng));
  std::string zeros_first = random;
  std::string letter = random;
  if (n > 0) {
    std::fill_n(zeros_first.begin(), std::uniform_int_distribution<std::size_t>(1, n)(rng), '0');
    letter[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)] = 'x';
  }
  return {random, zeros_first, std::string(n, '0'), std::string(n, '9'), letter};
}

// The bytes of a number of n bytes that are points: none, one at each byte, and two at each
// pair of bytes.
std::vector<std::vector<std::size_t>> point_layouts(std::size_t n) {
  std::vector<std::vector<std::size_t>> layouts = {{}};
  for (std::size_t p = 0; p < n; ++p) layouts.push_back({p});
  for (std::size_t p = 0; p < n; ++p)
    for (std::size_t q = p + 1; q < n; ++q) layouts.push_back({p, q});
  return layouts;
}

// Every length the main loop accepts, with the point at every place: the candidate and result
// rows as the user sees them, against the rows worked out from GMP's square.
class RowsAgainstGmp : public testing::TestWithParam<int> {};

TEST_P(RowsAgainstGmp, EveryPlaceOfThePoints) {
  const auto length = static_cast<std::size_t>(GetParam());
  std::mt19937 rng(20261222 + GetParam());
  State r;  // one state for the whole sweep, as a session keeps its registers
  table::State t;
  for (const std::string& digits : digit_fills(length, rng)) {
    for (const auto& points : point_layouts(length)) {
      std::string number = digits;
      for (std::size_t p : points) number[p] = '.';
      scan_pass(r, number);
      for (t.UUU = 0; t.UUU <= 9; ++t.UUU) {
        const table::Rows got = table::compute_rows(t, r, number);
        const ReferenceRows want = reference_rows(number, t.UUU);
        const std::string candidate = reference_candidate(number, t.UUU);
        ASSERT_EQ(got.candidate, want.candidate) << "number \"" << number << "\"";
        ASSERT_EQ(got.result, want.result) << "number \"" << number << "\", digit " << t.UUU;
        ASSERT_EQ(r.KETA, static_cast<int>(candidate.size())) << "number \"" << number << "\"";
        ASSERT_EQ(square_digits(r), gmp_square_digits(candidate, candidate.size() * 2))
            << "candidate " << candidate;
        ASSERT_EQ(r.JJJ, expected_jjj(r)) << "candidate " << candidate;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RowsAgainstGmp, testing::Range(0, 40),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

// Earlier passes leave digits in the registers; none may reach a later result.
TEST(SquareAgainstGmp, PassesInARowShareTheRegisters) {
  State r;
  const std::vector<std::string> session = {
      k39, "12", "3..4", "5...6", "0.000000000000000000000000000000000001", "7..", ""};
  for (const std::string& number : session) {
    scan_pass(r, number);
    for (int digit = 0; digit <= 9; ++digit) {
      square_candidate(r, digit);
      State fresh;
      scan_pass(fresh, number);
      square_candidate(fresh, digit);
      const std::string candidate = reference_candidate(number, digit);
      ASSERT_EQ(square_digits(r), gmp_square_digits(candidate, candidate.size() * 2))
          << "number \"" << number << "\" digit " << digit;
      ASSERT_EQ(square_digits(r), square_digits(fresh));
      ASSERT_EQ(r.JJJ, fresh.JJJ);
    }
  }
}

}  // namespace
