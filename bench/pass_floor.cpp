// The least a pass can cost on this system: a program in raw mode that answers each Enter
// with bytes it was given, read from a file at its start, in one write. speed_bench gives it
// the very bytes the program sent for a pass and times it as it times the program, so that
// what is left between the two is the program's own work.
//
// pass_floor FILE
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string reply{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  termios raw{};
  if (tcgetattr(STDIN_FILENO, &raw) != 0) return 1;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  raw.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return 1;
  char keys[4096];
  for (ssize_t n; (n = read(STDIN_FILENO, keys, sizeof keys)) > 0;)
    if (std::memchr(keys, '\r', static_cast<std::size_t>(n)) != nullptr &&
        write(STDOUT_FILENO, reply.data(), reply.size()) < 0)
      return 1;
  return 0;
}
