// Keys from the Windows console, as the bytes a terminal would send for them, so that they
// are decoded by the same KeyDecoder (screen/keys.hpp) as on a terminal and in the page.
//
// The console reports keys as records of a virtual-key code and a UTF-16 unit. A character is
// sent as UTF-8, a character outside the Basic Multilingual Plane once both of its surrogates
// have come; the keys that give no character (arrows, Home, Delete, the function keys) as the
// escape sequences an xterm sends. Kept free of the Windows API, so that it is tested on every
// system.
#pragma once

#include <cstdint>
#include <string>

namespace windows {

// One KEY_EVENT_RECORD, as far as it matters here.
struct ConsoleKey {
  bool down = true;
  std::uint16_t virtual_key = 0;
  char16_t ch = 0;
  std::uint32_t modifiers = 0;  // dwControlKeyState
  std::uint16_t repeat = 1;
};

// Bits of dwControlKeyState.
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;

class KeyTranslator {
 public:
  // What a terminal would send for the key; "" for a release, a key of no meaning here (Shift
  // alone), or the first half of a surrogate pair.
  std::string bytes_for(const ConsoleKey& key);
  // Whether the key is Ctrl-C, which ends the program as it ends any console program.
  static bool is_ctrl_c(const ConsoleKey& key);

 private:
  char16_t high_surrogate_ = 0;  // the first half of a pair, until its second comes
};

}  // namespace windows
