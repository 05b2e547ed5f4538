#include "screen/highlight.hpp"

#include <array>
#include <cstdlib>

namespace textscreen {
namespace {

// On 256 colours: a dark yellow on a dark background, a dark orange on a light one. Where the
// background is not known, #af5f5f: of the palette's few colours with 4.5:1 on both white and
// black it is the nearest to those two, so the look changes least once the answer comes.
constexpr int kOnDark256 = 136;
constexpr int kOnLight256 = 130;
constexpr int kOnEither256 = 131;
// On 8: yellow on a dark background; magenta, the one basic colour that comes nearest to 4.5:1
// on both, on a light one or one not known.
constexpr int kOnDark8 = 3;
constexpr int kOnLight8 = 5;

}  // namespace

std::optional<int> highlight_colour(int colours, std::optional<bool> dark) {
  if (colours < 8) return std::nullopt;
  if (colours >= 256) return !dark ? kOnEither256 : *dark ? kOnDark256 : kOnLight256;
  return dark.value_or(false) ? kOnDark8 : kOnLight8;
}

Rgb xterm_colour(int n) {
  static constexpr std::array<Rgb, 16> kBasic{{{0, 0, 0},
                                               {205, 0, 0},
                                               {0, 205, 0},
                                               {205, 205, 0},
                                               {0, 0, 238},
                                               {205, 0, 205},
                                               {0, 205, 205},
                                               {229, 229, 229},
                                               {127, 127, 127},
                                               {255, 0, 0},
                                               {0, 255, 0},
                                               {255, 255, 0},
                                               {92, 92, 255},
                                               {255, 0, 255},
                                               {0, 255, 255},
                                               {255, 255, 255}}};
  if (n < 0 || n > 255) return {};
  if (n < 16) return kBasic[static_cast<std::size_t>(n)];
  if (n >= 232) {
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (n - 232));
    return {grey, grey, grey};
  }
  const auto level = [](int i) { return static_cast<std::uint8_t>(i == 0 ? 0 : 55 + 40 * i); };
  const int cube = n - 16;
  return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

bool is_dark(double red, double green, double blue) {
  return 0.299 * red + 0.587 * green + 0.114 * blue < 0.5;
}

bool no_colour_asked() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour != nullptr && *no_colour != '\0';
}

}  // namespace textscreen
