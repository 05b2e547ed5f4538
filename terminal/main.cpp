// squaring-aid: works out square roots digit by digit on an 80x24 character screen.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "encoding/charset.hpp"
#include "main/program.hpp"
#include "terminal/options.hpp"
#include "terminal/terminal.hpp"

namespace {

// Ends the program: gives the terminal back as it was, then leaves the number worked out on
// it as one line of the normal screen, where the scrollback keeps it once the program's screen
// has gone. Exits with status 0, or 1 when the number could not be written.
[[noreturn]] void PsEND(textscreen::Terminal& terminal, const std::string& number) {
  terminal.close();
  if (number.empty()) std::exit(0);
  const std::string line = encoding::sjis_to_charset(number, terminal.charset()) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) std::exit(0);
  std::fprintf(stderr, "squaring-aid: cannot write the number: %s\n", std::strerror(errno));
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = squaring::handle_options(argc, argv)) return *status;
  std::string error;
  auto terminal = textscreen::Terminal::open(error);
  if (!terminal) {
    std::fprintf(stderr, "squaring-aid: %s\n", error.c_str());
    return 1;
  }
  textscreen::Screen screen(*terminal);
  squaring::Program program;
  if (squaring::run(program, screen) == squaring::Outcome::Ended)
    PsEND(*terminal, program.main.NIJYO);
  terminal->close();
  std::fprintf(stderr, "squaring-aid: %s\n", terminal->closed_reason().c_str());
  return 1;
}
