#include "table/table.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "encoding/sjis.hpp"
#include "screen/strings.hpp"

namespace table {
namespace {

// A digit as PRINT USING "#" writes it.
char digit(int d) {
  assert(d >= 0 && d <= 9);
  return static_cast<char>('0' + d);
}

// The bell has a subroutine of its own, so that every candidate rings it the same way.
void sound_bell(textscreen::Screen& screen) { screen.PsBEEP(); }

std::string candidate_row(const State& t, const registers::State& r, std::string_view NIJYO) {
  std::string row(NIJYO);
  if (r.XXX == 0) row += '.';
  row += digit(t.UUU);
  return row;
}

std::string result_row(State& t, const registers::State& r) {
  t.SYOUSUU = r.XXX == 0 ? 2 : (r.KETA - r.SEI) * 2;
  const int start = std::min(r.JJJ + 1, 1001 - t.SYOUSUU);
  // There is always at least one digit after the point, so the point is always printed. The
  // row is put together in a local buffer with a local position: a char store may alias
  // anything, and would make the compiler reload every member after each digit.
  std::array<char, 2 * registers::kMaxCandidateDigits + 1> buffer;
  char* out = buffer.data();
  const int SYOUSUU = t.SYOUSUU;
  for (int JJI = start; JJI <= 1000; ++JJI) {
    if (JJI + SYOUSUU == 1001) *out++ = '.';
    *out++ = digit(r.C(JJI));
  }
  std::string row(buffer.data(), out);
  t.JJI = 1001;
  return row;
}

}  // namespace

const std::string& progress_message() {
  static const std::string text = encoding::sjis_from_utf8("次の桁を加え、結果を出力します。");
  return text;
}

Rows compute_rows(State& t, registers::State& r, std::string_view NIJYO) {
  r.B(1000) = static_cast<std::uint8_t>(t.UUU);
  // A becomes a copy of B. The two can differ only where a scan writes: the number's own
  // bytes at the bottom (1 to 40) and the candidate at the top (961 to 1000); everywhere else
  // both hold the 0 they started with. So only those two stretches are copied. The digit just
  // stored is copied on its own, so that no wide load has to wait for that store.
  constexpr int kTop = registers::kPositions + 1 - registers::kMaxCandidateDigits;  // 961
  std::memcpy(r.A.from(1), r.B.from(1), registers::kMaxCandidateDigits);
  std::memcpy(r.A.from(kTop), r.B.from(kTop), registers::kMaxCandidateDigits - 1);
  r.A(1000) = r.B(1000);
  r.III = registers::kPositions + 1;
  registers::square(r);
  return {candidate_row(t, r, NIJYO), result_row(t, r)};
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

    sound_bell(screen);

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
