/*
 * Cuts and reads byte strings, settling counts and positions that are out of range before they are
 * cast to unsigned.
 */
#include "strings/strings.hpp"

namespace textscreen {

std::string PfLEFT24(std::string_view s, int n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string PfMID24(std::string_view s, int pos, int n) {
  // A start past the end would make substr throw; pos equal to s.size() still gives the last byte.
  if (pos < 1 || n <= 0 || static_cast<std::size_t>(pos) > s.size()) return {};
  return std::string(s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(n)));
}

int PfVAL(std::string_view s) {
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '9') return s[0] - '0';
  return 0;
}

}  // namespace textscreen
