// What the real program sends to a terminal, measured in a pty: the bytes of one pass
// against the least any program could send for it.
//
// output_bench [PROGRAM]: another build of the program can be measured in the same way.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "encoding/sjis.hpp"
#include "main/program.hpp"
#include "pty.hpp"
#include "screen/memory_backend.hpp"
#include "screen/row_changes.hpp"

namespace {

// The least output for going from one screen to another: for each row that changes, one
// cursor move, one colour change and the UTF-8 text of its changed cells. With whole_from,
// rows from that one down count their whole new text: a pass blanks the table area before it
// draws the first candidate, as the user is meant to see, so those rows are written anew.
std::size_t minimum_bytes(const textscreen::Canvas& before, const textscreen::Canvas& after,
                          int bells, int whole_from) {
  std::size_t bytes = static_cast<std::size_t>(bells);
  for (int row = 0; row < textscreen::kRows; ++row) {
    // What an 80-column terminal shows.
    const auto changed = textscreen::changed_columns(before, after, row, 80);
    if (!changed) continue;
    int first = changed->first;
    int last = changed->last;
    if (row >= whole_from) {
      first = 0;
      while (last < 79 && after.at(last + 1, row).byte != ' ') ++last;
    }
    std::string cells;
    for (int col = first; col <= last; ++col) cells += static_cast<char>(after.at(col, row).byte);
    char move[32];
    bytes += static_cast<std::size_t>(
        std::snprintf(move, sizeof move, "\x1b[%d;%dH", row + 1, first + 1));
    bytes += 5;  // ESC [ 3 3 m, or back to the default
    bytes += encoding::sjis_to_utf8(cells).size();
  }
  return bytes;
}

textscreen::Canvas screen_after(const std::string& typed) {
  textscreen::MemoryBackend keys(typed);
  textscreen::Screen screen(keys);
  squaring::Program program;
  squaring::run(program, screen);
  return screen.canvas();
}

// What the program writes for one pass of 1.41421356 after 1.4142135.
std::string one_pass(const std::string& program, const char* term) {
  const std::string prompt = encoding::sjis_to_utf8(squaring::prompt_text());
  bench::Child c = bench::spawn({program}, false, term);
  std::string out;
  bench::read_until(c, out, prompt, 200);
  bench::send(c, "1.4142135\r");
  out.clear();
  bench::read_until(c, out, "1.41421359", 300);
  bench::send(c, "6\r");
  std::string pass;
  bench::read_until(c, pass, "1.414213569", 300);
  if (std::getenv("OUTPUT_BENCH_DUMP") != nullptr) std::fwrite(pass.data(), 1, pass.size(), stderr);
  bench::finish(c);
  return pass;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : SQUARING_AID;
  const textscreen::Canvas before = screen_after("1.4142135\r");
  const textscreen::Canvas after = screen_after("1.4142135\r6\r");
  const std::size_t least = minimum_bytes(before, after, 10, 4);
  const std::size_t cells_only = minimum_bytes(before, after, 10, textscreen::kRows);
  // The least counts a colour change as the five bytes of an eight-colour one; a 256-colour
  // terminal's highlight, palette colour 136, takes six more each time it is chosen.
  for (const char* term : {"xterm", "xterm-256color"}) {
    const std::string pass = one_pass(program, term);
    const int bells = static_cast<int>(std::count(pass.begin(), pass.end(), '\a'));
    std::printf("one pass, TERM=%s: %zu bytes written, %d bells\n", term, pass.size(), bells);
    std::printf("  against the table rows written whole after the blanking: %zu bytes, %.2f x\n",
                least, static_cast<double>(pass.size()) / static_cast<double>(least));
    std::printf("  against only the cells that differ from the last pass:  %zu bytes, %.2f x\n",
                cells_only, static_cast<double>(pass.size()) / static_cast<double>(cells_only));
  }
  return 0;
}
