// Whether the terminal's background is dark, as the terminal itself says when asked.
//
// The question is OSC 11 with "?" (xterm's, answered by most terminals of today), followed by
// a request for the terminal's attributes (DA1), which every terminal of the VT100 line
// answers: answers come in order, so once that second answer is in, no first one is coming.
// The answers are read out of the bytes the keyboard sends, where the key decoder swallows
// them whole as the escape sequences they are; they are never keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace textscreen {

inline constexpr std::string_view kBackgroundQuery = "\x1b]11;?\x1b\\\x1b[c";

// Follows the bytes from the terminal for the two answers.
class BackgroundReply {
 public:
  // Looks at bytes as they come. Gives true (dark) or false (light) once the colour is in.
  std::optional<bool> feed(std::string_view bytes);
  // Whether an answer may still come: neither the colour nor the attributes are in yet.
  bool waiting() const { return waiting_; }
  // No answer is waited for any more.
  void give_up() { waiting_ = false; }

 private:
  std::string seen_;  // the bytes since the last escape, while they may be an answer
  bool waiting_ = true;
};

// Whether an OSC 11 colour ("rgb:RRRR/GGGG/BBBB", one to four hex digits a part) is dark;
// nullopt where it is not in that form.
std::optional<bool> is_dark(std::string_view colour);

}  // namespace textscreen
