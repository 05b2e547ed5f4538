#include "terminal/sequences.hpp"

#include "terminal/title.hpp"

namespace textscreen {

ScreenSequences screen_sequences(const Terminfo& caps) {
  const TitleSequences title = title_sequences(caps, kTitle);
  return {caps.smcup + title.set + caps.smkx, caps.sgr0 + caps.rmkx + title.restore + caps.rmcup,
          caps.smcup + caps.smkx};
}

}  // namespace textscreen
