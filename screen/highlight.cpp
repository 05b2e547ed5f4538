#include "screen/highlight.hpp"

namespace textscreen {

Highlight highlight_for(int colours, bool no_colour, std::optional<bool> dark) {
  if (no_colour || colours < 8) return Highlight::None;
  if (colours >= 256) return dark.value_or(true) ? Highlight::Dark256 : Highlight::Light256;
  return dark.value_or(false) ? Highlight::Yellow : Highlight::Magenta;
}

int highlight_colour(Highlight highlight) {
  switch (highlight) {
    case Highlight::Yellow:
      return 3;
    case Highlight::Magenta:
      return 5;
    case Highlight::Dark256:
      return 136;
    case Highlight::Light256:
      return 130;
    case Highlight::None:
      break;
  }
  return -1;
}

}  // namespace textscreen
