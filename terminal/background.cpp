/*
 * Turns a colour given as text into dark or not: is_dark cuts it at the slashes, part_of scales
 * each piece to between 0 and 1, and the overload taking three numbers decides.
 */
#include "terminal/background.hpp"

#include <array>
#include <cstdlib>

#include "screen/highlight.hpp"

namespace textscreen {
namespace {

// One part of the colour as a fraction of full intensity; negative where it is not hex.
double part_of(std::string_view hex) {
  // An empty part would make the divisor below 0.
  if (hex.empty() || hex.size() > 4) return -1;
  unsigned value = 0;
  for (char c : hex) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  // Dividing by the largest value of that length makes lengths comparable: "f" and "ffff" both
  // give 1, "80" gives 128 / 255.
  return value / static_cast<double>((1U << (4 * hex.size())) - 1);
}

}  // namespace

std::optional<bool> is_dark(std::string_view colour) {
  if (colour.substr(0, 4) != "rgb:") return std::nullopt;
  colour.remove_prefix(4);
  std::array<double, 3> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const std::size_t slash = colour.find('/');
    // The first two parts need a slash after them and the third must have none, so two or four
    // parts are refused.
    if ((slash == std::string_view::npos) != (i == 2)) return std::nullopt;
    rgb[i] = part_of(colour.substr(0, slash));
    if (rgb[i] < 0) return std::nullopt;
    colour.remove_prefix(slash == std::string_view::npos ? colour.size() : slash + 1);
  }
  return is_dark(rgb[0], rgb[1], rgb[2]);
}

}  // namespace textscreen
