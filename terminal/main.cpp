// squaring-aid: works out square roots digit by digit on an 80x24 character screen, or line by
// line where no such screen can be drawn.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "encoding/charset.hpp"
#include "main/program.hpp"
#include "plain/plain.hpp"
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

// The program line by line. The end of the input ends it as "1" does. A reader that closes
// the output ends it at once, as it ends any filter: by SIGPIPE, or silently where that
// signal is ignored.
int run_plain() {
  std::string error;
  auto plain = textscreen::Plain::open(error);
  if (!plain) {
    std::fprintf(stderr, "squaring-aid: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGPIPE, SIG_DFL);
  textscreen::Screen screen(*plain);
  plain->watch(screen.canvas());
  squaring::Program program;
  const bool ended = squaring::run(program, screen) == squaring::Outcome::Ended;
  if ((ended || plain->input_ended()) && plain->finish(program.main.NIJYO)) return 0;
  if (!plain->output_gone()) std::fprintf(stderr, "squaring-aid: %s\n", plain->error().c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool plain = false;
  if (auto status = squaring::handle_options(argc, argv, plain)) return *status;
  if (plain) return run_plain();
  std::string error;
  auto refusal = textscreen::Terminal::Refusal::Failed;
  auto terminal = textscreen::Terminal::open(error, refusal);
  if (!terminal) {
    if (refusal == textscreen::Terminal::Refusal::Failed) {
      std::fprintf(stderr, "squaring-aid: %s\n", error.c_str());
      return 1;
    }
    // A terminal was there to draw on but cannot be: the user is told why it is line by line.
    if (refusal == textscreen::Terminal::Refusal::NoScreen)
      std::fprintf(stderr, "squaring-aid: %s; line by line\n", error.c_str());
    return run_plain();
  }
  textscreen::Screen screen(*terminal);
  squaring::Program program;
  if (squaring::run(program, screen) == squaring::Outcome::Ended)
    PsEND(*terminal, program.main.NIJYO);
  terminal->close();
  std::fprintf(stderr, "squaring-aid: %s\n", terminal->closed_reason().c_str());
  return 1;
}
