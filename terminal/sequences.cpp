#include "terminal/sequences.hpp"

namespace textscreen {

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
          caps.smcup + caps.smkx};
}

}  // namespace textscreen
