// How colour 6, the highlight, is shown on a terminal, a console or the page: one rule for all.
//
// The colour depends on how many colours there are and on the background, where it is known.
// Before the background is known, and where it never is, the highlight must read on white as
// on black; once it is known, it gets the colour that reads best there.
#pragma once

#include <cstdint>
#include <optional>

namespace textscreen {

// A colour as red, green and blue, 0 to 255 each.
struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  bool operator==(const Rgb&) const = default;
};

// The highlight's colour in xterm's numbering (0 to 7 the basic colours, 16 to 255 the
// 256-colour cube and the greys) for so many colours and a background that is dark (true),
// light (false) or not known (nullopt). None under 8 colours: the highlight is then bold.
std::optional<int> highlight_colour(int colours, std::optional<bool> dark);

// Colour n of xterm's 256-colour palette, as xterm gives it by default.
Rgb xterm_colour(int n);

// Whether a background of this colour is dark, by its perceived brightness, as the common
// terminals' "is this a dark theme" tests weigh it; red, green and blue from 0 to 1.
bool is_dark(double red, double green, double blue);

// Whether NO_COLOR is set and not empty: then the highlight is bold, whatever the colours.
bool no_colour_asked();

}  // namespace textscreen
