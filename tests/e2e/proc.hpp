// What the kernel says of a process, read from /proc: whether it runs, the CPU time and memory
// it uses, and which process group has its terminal.
#pragma once

#include <optional>
#include <string>

namespace e2e {

// A whole file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

// Whether the process exists and has not ended.
bool process_running(int pid);
// CPU time the process has used, in clock ticks, or -1 when it is gone.
long cpu_ticks(int pid);
// Resident memory in KiB, or -1 when it is gone.
long resident_kib(int pid);
// The foreground process group of the process's terminal, or -1 when it is gone.
int terminal_foreground_group(int pid);

}  // namespace e2e
