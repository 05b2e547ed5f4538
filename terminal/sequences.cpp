#include "terminal/sequences.hpp"

#include "terminal/title.hpp"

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
  const TitleSequences title = title_sequences(caps, kTitle);
  return {caps.smcup + title.set + caps.smkx, caps.sgr0 + caps.rmkx + title.restore + caps.rmcup,
          without_push(caps.smcup) + title.title + caps.smkx};
}

}  // namespace textscreen
