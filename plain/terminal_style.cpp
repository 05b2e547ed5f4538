// Kept apart from the backend: term.h defines names such as bell and lines as macros, so it
// comes after every other header.
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "plain/plain.hpp"
#include "screen/highlight.hpp"
// clang-format off
#include <term.h>
// clang-format on

namespace textscreen {
namespace {

// A terminfo string the program can send as it stands: one with padding ("$<2>") it leaves
// alone, since sending that as text would show.
std::string usable(const char* cap) {
  // tigetstr's way of saying "not a string capability" is -1 cast to a pointer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) return {};
  const std::string_view s = cap;
  return s.find("$<") == std::string_view::npos ? std::string(s) : std::string();
}

}  // namespace

Plain::Style terminal_style() {
  Plain::Style style;
  style.sounds_bell = true;
  const char* term = std::getenv("TERM");
  if (no_colour_asked() || term == nullptr || *term == '\0') return style;
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != 0) return style;
  const std::string off = usable(tigetstr("sgr0"));
  // The background is not asked for: a line-by-line program reads no answers from the terminal.
  const std::optional<int> colour = highlight_colour(tigetnum("colors"), std::nullopt);
  const std::string setaf = usable(tigetstr("setaf"));
  std::string on =
      !colour || setaf.empty() ? usable(tigetstr("bold")) : usable(tiparm(setaf.c_str(), *colour));
  if (on.empty() || off.empty()) return style;
  style.highlight_on = std::move(on);
  style.highlight_off = off;
  return style;
}

}  // namespace textscreen
