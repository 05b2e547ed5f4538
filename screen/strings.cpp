/*
 * Cuts strings by byte count and finds Shift_JIS character lengths by testing a byte together with
 * the one after it.
 */
#include "screen/strings.hpp"

namespace textscreen {

std::string PfLEFT24(std::string_view s, int n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<std::size_t>(n)));
}

std::string PfMID24(std::string_view s, int pos, int n) {
  if (pos < 1 || n <= 0 || static_cast<std::size_t>(pos) > s.size()) return {};
  return std::string(s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(n)));
}

int PfVAL(std::string_view s) {
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '9') return s[0] - '0';
  return 0;
}

bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool is_sjis_trail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

int sjis_char_length(std::string_view s, std::size_t i) {
  // A lead byte that ends s counts as 1, so stepping by this length never passes the end.
  if (i + 1 < s.size() && is_sjis_lead(static_cast<unsigned char>(s[i])) &&
      is_sjis_trail(static_cast<unsigned char>(s[i + 1])))
    return 2;
  return 1;
}

int sjis_last_char_length(std::string_view s) {
  int last = 0;
  // For the hex bytes 41 81 40 the steps are 1 then 2, giving 2, though 40 alone would count as 1.
  for (std::size_t i = 0; i < s.size(); i += static_cast<std::size_t>(last))
    last = sjis_char_length(s, i);
  return last;
}

}  // namespace textscreen
