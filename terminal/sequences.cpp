#include "terminal/sequences.hpp"

namespace textscreen {
namespace {

// Where the entry's smcup pushes the title itself (xterm's and alacritty's do), that push
// taken out: for a return to the screen the program never left, whose title is still on the
// stack.
std::string without_push(std::string smcup) {
  const std::size_t at = smcup.find("\x1b[22;");
  if (at == std::string::npos) return smcup;
  const std::size_t end = smcup.find('t', at);
  if (end != std::string::npos) smcup.erase(at, end - at + 1);
  return smcup;
}

}  // namespace

ScreenSequences screen_sequences(const Terminfo& caps) {
  std::string title;
  std::string push;
  std::string pop;
  const bool stack_in_smcup = caps.smcup.find("\x1b[22;") != std::string::npos;
  const bool has_stack = caps.xt || caps.name.rfind("tmux", 0) == 0;
  if (has_stack && !stack_in_smcup) {
    push = "\x1b[22;0t";
    pop = "\x1b[23;0t";
  }
  if (has_stack || stack_in_smcup) {
    if (!caps.tsl.empty())
      title = caps.tsl + std::string(kTitle) + caps.fsl;
    else if (caps.xt)
      title = "\x1b]2;" + std::string(kTitle) + "\a";
  }
  return {caps.smcup + push + title + caps.smkx, caps.sgr0 + caps.rmkx + pop + caps.rmcup,
          without_push(caps.smcup) + title + caps.smkx};
}

}  // namespace textscreen
