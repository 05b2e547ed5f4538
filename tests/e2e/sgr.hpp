// Reading what the program sent a terminal: the look of each character of a line of
// `capture-pane -e` output, from its SGR sequences, and the bells in recorded output.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

// The colour of each character of a line of `capture-pane -e` output, one digit a character
// as the program numbers them: 6 for the highlight (a colour, or bold), 7 for normal text.
std::string colours_of(std::string_view line);
// For each character of such a line, 'r' where it is in reverse video and '.' where not.
std::string reverse_video_of(std::string_view line);
// The number of BEL bytes in terminal output, not counting those that end an OSC sequence.
int count_bells(std::string_view output);

}  // namespace e2e
