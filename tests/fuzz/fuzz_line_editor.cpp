// Arbitrary byte streams through the key decoder and the line editor: every line read must be
// whole Shift_JIS characters that are not control characters, and end by column 79.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "encoding/sjis.hpp"
#include "screen/memory_backend.hpp"
#include "screen/screen.hpp"
#include "strings/strings.hpp"

namespace {

// Aborting is how a failure is reported: libFuzzer treats the crash as a finding and keeps the
// input.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "line editor: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the start column and the rest are the keys. The size check above must
  // come first, or size - 1 would wrap.
  const int start = data[0] % (textscreen::kLastInputColumn + 1);
  textscreen::MemoryBackend keys(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  textscreen::Screen screen(keys);
  screen.PsCLS();
  for (int lines = 0; lines < 64; ++lines) {
    screen.PsLOCATE(start, 1);
    const auto typed = screen.PsLINE_INPUT();
    if (!typed) break;
    const std::string* line = &typed->text;
    // With start 70, ten bytes fill columns 70 to 79 and pass; an eleventh fails.
    check(start + static_cast<int>(line->size()) - 1 <= textscreen::kLastInputColumn,
          "the line runs past column 79");
    for (std::size_t i = 0; i < line->size();) {
      const auto len = static_cast<std::size_t>(encoding::sjis_char_length(*line, i));
      const auto wc = encoding::wide_from_sjis(line->substr(i, len));
      check(wc.has_value(), "a byte that is not part of a whole character");
      // The check before this one aborts on an empty wc, so reading it here is sound. The range
      // 0x80 to 0x9F is the C1 controls.
      check(*wc >= 0x20 && *wc != 0x7F && (*wc < 0x80 || *wc >= 0xA0), "a control character");
      i += len;
    }
  }
  return 0;
}
