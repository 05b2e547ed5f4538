// squaring-aid: works out square roots digit by digit on an 80x24 character screen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/program.hpp"
#include "terminal/options.hpp"
#include "terminal/terminal.hpp"

namespace {

// Ends the program: gives the terminal back as it was, then exits with status 0.
[[noreturn]] void PsEND(textscreen::Terminal& terminal) {
  terminal.close();
  std::exit(0);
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
  if (squaring::run(program, screen) == squaring::Outcome::Ended) PsEND(*terminal);
  terminal->close();
  std::fprintf(stderr, "squaring-aid: %s\n", terminal->closed_reason().c_str());
  return 1;
}
