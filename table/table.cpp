#include "table/table.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "encoding/sjis.hpp"

namespace table {
namespace {

// A digit of a register or the candidate digit, as the rows show it.
char digit(int d) {
  assert(d >= 0 && d <= 9);
  return static_cast<char>('0' + d);
}

std::string candidate_row(const State& t, const registers::State& r, std::string_view NIJYO) {
  std::string row(NIJYO);
  if (r.XXX == 0) row += '.';
  row += digit(t.UUU);
  return row;
}

// The square from JJJ + 1, or from further up where the point needs a digit in front of it,
// with the point in front of its last SYOUSUU digits: twice the candidate's digits after its
// point, or 2 for the candidate digit alone when none was typed.
std::string result_row(const registers::State& r) {
  const int SYOUSUU = r.XXX == 0 ? 2 : (r.KETA - r.SEI) * 2;
  // So the row has at most the square's 2 * KETA digits and the point, and fits the buffer.
  assert(SYOUSUU >= 2 && SYOUSUU <= 2 * r.KETA);
  // The row is put together in a local buffer: a char store may alias anything, and storing
  // through a string would make the compiler reload its size and the registers after each
  // digit.
  std::array<char, 2 * registers::kMaxCandidateDigits + 1> buffer;
  char* out = buffer.data();
  for (int JJI = std::min(r.JJJ + 1, 1001 - SYOUSUU); JJI <= 1000; ++JJI) {
    if (JJI + SYOUSUU == 1001) *out++ = '.';
    *out++ = digit(r.C(JJI));
  }
  return {buffer.data(), out};
}

}  // namespace

const std::string& progress_message() {
  static const std::string text = encoding::sjis_from_utf8("次の桁を加え、結果を出力します。");
  return text;
}

Rows compute_rows(State& t, registers::State& r, std::string_view NIJYO) {
  r.B(1000) = static_cast<std::uint8_t>(t.UUU);
  // A becomes a copy of B. Only the two stretches that a scan writes can differ: the number's
  // digits at the bottom, in positions 1 to 40 of A, and the candidate at the top, in
  // positions 961 to 1000 of B; everywhere else both hold the 0 they started with. So only
  // those stretches are copied, 80 bytes rather than 1000. The digit just stored is copied on
  // its own, so that no wide load has to wait for that store.
  constexpr int kTop = registers::kPositions + 1 - registers::kMaxCandidateDigits;  // 961
  std::memcpy(r.A.from(1), r.B.from(1), registers::kMaxCandidateDigits);
  std::memcpy(r.A.from(kTop), r.B.from(kTop), registers::kMaxCandidateDigits - 1);
  r.A(1000) = r.B(1000);
  assert(r.A == r.B);
  registers::square(r);
  return {candidate_row(t, r, NIJYO), result_row(r)};
}

void draw(State& t, registers::State& r, std::string_view NIJYO, textscreen::Screen& screen) {
  for (t.UUU = 0; t.UUU <= 9; ++t.UUU) {
    const Rows rows = compute_rows(t, r, NIJYO);

    screen.PsCOLOR(6);
    screen.PsLOCATE(10, 3);
    screen.PsPRINTs(progress_message());
    screen.PsPRINTend();
    screen.PsCOLOR(7);
    screen.PsPRINTend();

    screen.PsBEEP();  // one bell for each candidate, right before its rows

    screen.PsLOCATE(0, 2 * t.UUU + 4);
    screen.PsPRINTs(rows.candidate);
    screen.PsPRINTend();

    screen.PsLOCATE(0, 2 * t.UUU + 5);
    screen.PsCOLOR(6);
    screen.PsPRINTs(rows.result);
    screen.PsCOLOR(7);
  }
}

}  // namespace table
