#include "windows/console_keys.hpp"

#include <algorithm>
#include <string_view>

#include "encoding/utf16.hpp"
#include "encoding/utf8.hpp"

namespace windows {
namespace {

// The virtual-key codes that give no character, and what an xterm sends for each.
std::string_view sequence_for(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case 0x08:  // VK_BACK, should the console give no character for it
      return "\x7f";
    case 0x0D:  // VK_RETURN
      return "\r";
    case 0x1B:  // VK_ESCAPE: wine's console gives it no character
      return "\x1b";
    case 0x21:  // VK_PRIOR
      return "\x1b[5~";
    case 0x22:  // VK_NEXT
      return "\x1b[6~";
    case 0x23:  // VK_END
      return "\x1b[F";
    case 0x24:  // VK_HOME
      return "\x1b[H";
    case 0x25:  // VK_LEFT
      return "\x1b[D";
    case 0x26:  // VK_UP
      return "\x1b[A";
    case 0x27:  // VK_RIGHT
      return "\x1b[C";
    case 0x28:  // VK_DOWN
      return "\x1b[B";
    case 0x2D:  // VK_INSERT
      return "\x1b[2~";
    case 0x2E:  // VK_DELETE
      return "\x1b[3~";
    case 0x70:  // VK_F1 to VK_F4
      return "\x1bOP";
    case 0x71:
      return "\x1bOQ";
    case 0x72:
      return "\x1bOR";
    case 0x73:
      return "\x1bOS";
    default:
      if (virtual_key >= 0x74 && virtual_key <= 0x87) return "\x1b[24~";  // F5 to F24: no use
      return {};
  }
}

}  // namespace

bool KeyTranslator::is_ctrl_c(const ConsoleKey& key) { return key.down && key.ch == 0x03; }

std::string KeyTranslator::bytes_for(const ConsoleKey& key) {
  if (!key.down) return {};
  std::string one;
  if (key.ch == 0) {
    one = sequence_for(key.virtual_key);
  } else if (encoding::is_high_surrogate(key.ch)) {
    high_surrogate_ = key.ch;
    return {};
  } else {
    char32_t c = key.ch;
    if (encoding::is_low_surrogate(key.ch)) {
      if (high_surrogate_ == 0) return {};  // half a character is no key
      c = encoding::join_surrogates(high_surrogate_, key.ch);
    }
    // Alt with a key, as a terminal sends it; AltGr is Ctrl and Alt together, and types the
    // character.
    const bool alt = (key.modifiers & (kLeftAlt | kRightAlt)) != 0 &&
                     (key.modifiers & (kLeftCtrl | kRightCtrl)) == 0;
    if (alt) one = "\x1b";
    encoding::append_utf8(one, c);
  }
  high_surrogate_ = 0;
  std::string bytes;
  for (int i = 0; i < std::max<int>(key.repeat, 1); ++i) bytes += one;
  return bytes;
}

}  // namespace windows
