#include "screen/highlight.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/named_cases.hpp"

namespace {

using textscreen::Rgb;

// WCAG 2's relative luminance and contrast ratio, worked out here apart from the program.
double luminance(Rgb c) {
  const auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgb a, Rgb b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
// The page's two surfaces, dark and light.
constexpr Rgb kPageDark{0x1c, 0x1c, 0x1c};
constexpr Rgb kPageLight{0xfa, 0xfa, 0xfa};

struct Case {
  std::string name;
  int colours;
  std::optional<bool> dark;
  std::optional<int> colour;     // the highlight chosen
  Rgb rgb;                       // that colour in xterm's palette, as xterm documents it
  std::vector<Rgb> backgrounds;  // where it must read
  double least;                  // the contrast it has on each, at least
};

class HighlightRule : public testing::TestWithParam<Case> {};

TEST_P(HighlightRule, ReadsOnEveryBackgroundItIsFor) {
  const Case& c = GetParam();
  ASSERT_EQ(textscreen::highlight_colour(c.colours, c.dark), c.colour);
  if (!c.colour) return;
  ASSERT_EQ(textscreen::xterm_colour(*c.colour), c.rgb);
  for (const Rgb& background : c.backgrounds)
    EXPECT_GE(contrast(c.rgb, background), c.least)
        << int{background.r} << "," << int{background.g} << "," << int{background.b};
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, HighlightRule,
    testing::Values(
        Case{"Unknown256", 256, std::nullopt, 131, {0xaf, 0x5f, 0x5f}, {kWhite, kBlack}, 4.5},
        Case{"Dark256", 256, true, 136, {0xaf, 0x87, 0x00}, {kBlack, kPageDark}, 5.0},
        Case{"Light256", 256, false, 130, {0xaf, 0x5f, 0x00}, {kWhite, kPageLight}, 4.5},
        // 8 colours: magenta comes nearest to 4.5:1 on both; the next test shows no basic
        // colour does better.
        Case{"Unknown8", 8, std::nullopt, 5, {0xcd, 0x00, 0xcd}, {kWhite, kBlack}, 4.47},
        Case{"Dark8", 8, true, 3, {0xcd, 0xcd, 0x00}, {kBlack}, 12.0},
        Case{"Light8", 8, false, 5, {0xcd, 0x00, 0xcd}, {kWhite}, 4.5},
        Case{"Colours16", 16, true, 3, {0xcd, 0xcd, 0x00}, {kBlack}, 12.0},
        Case{"Monochrome", 2, true, std::nullopt, {}, {}, 0},
        Case{"NoColoursAtAll", 0, std::nullopt, std::nullopt, {}, {}, 0}),
    case_name);

// Where the background is not known, the colour chosen is one that reads on both white and
// black: no other colour of its palette does better on the worse of the two by more than a
// little (a 256-colour one must reach 4.5:1, which few do; an 8-colour one cannot).
TEST(HighlightRule, UnknownBackgroundGetsTheBestOfThePaletteForBoth) {
  const auto worse = [](int n) {
    const Rgb c = textscreen::xterm_colour(n);
    return std::min(contrast(c, kWhite), contrast(c, kBlack));
  };
  for (const int colours : {8, 256}) {
    const int chosen = *textscreen::highlight_colour(colours, std::nullopt);
    // The basic colours but black and white (0 and 7), or the whole 256.
    std::vector<int> palette;
    for (int n = colours == 8 ? 1 : 16; n < (colours == 8 ? 7 : 256); ++n) palette.push_back(n);
    const double best = worse(
        *std::ranges::max_element(palette, [&](int a, int b) { return worse(a) < worse(b); }));
    EXPECT_GE(worse(chosen), colours == 8 ? best : 4.5) << colours << " colours";
    EXPECT_LT(best - worse(chosen), 0.1) << colours << " colours";
  }
}

}  // namespace
