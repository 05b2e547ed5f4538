// Arbitrary typed numbers through the scan, the squaring and the row formatting, each row
// checked against GMP. The registers live across inputs, as they do across a session's passes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "registers/registers.hpp"
#include "table/table.hpp"
#include "tests/support/reference.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static registers::State r;
  static table::State t;
  // The main loop never scans more than 39 bytes.
  const std::string number(reinterpret_cast<const char*>(data), size < 39 ? size : 39);
  registers::start_pass(r);
  registers::scan(r, number);
  for (t.UUU = 0; t.UUU <= 9; ++t.UUU) {
    const table::Rows rows = table::compute_rows(t, r, number);
    const ReferenceRows want = reference_rows(number, t.UUU);
    if (rows.candidate != want.candidate || rows.result != want.result) {
      std::fprintf(stderr, "number of %zu bytes, digit %d:\n  got  %s / %s\n  want %s / %s\n",
                   number.size(), t.UUU, rows.candidate.c_str(), rows.result.c_str(),
                   want.candidate.c_str(), want.result.c_str());
      std::abort();
    }
  }
  return 0;
}
