// The terminal's mode and the bytes that give its screen back: what a fault's signal handler
// calls to restore the terminal before the process ends.
//
// Everything here is safe in a signal handler: the state is plain globals set before any
// fault can need them, and restoring writes with write() and sets the mode with tcsetattr().
#pragma once

#include <string>

namespace textscreen::mode {

// Keeps the terminal's mode as the program found it; false, with errno set, when it cannot be
// read.
bool save();
// The program's mode, made from the one found: keys one by one, no echo, the signal keys
// kept, Enter as CR and LF without a return to the row's start.
void set_program_mode();
// Whether the program's mode is set, so that the terminal is the program's.
bool is_set();
// The bytes that take the terminal out of the program's screen.
void set_leave(std::string bytes);
// Gives the terminal back: the leave bytes, written within a bounded wait where the terminal
// takes no output, then the mode found. Does nothing unless the program's mode is set. Safe
// in a signal handler.
void restore();

}  // namespace textscreen::mode
