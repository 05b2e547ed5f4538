// The least a start can cost on this system: a program linked as squaring-aid is (libc and
// libtinfo shared, libstdc++ and libgcc static) that writes the text it is given, after
// loading the terminal's entry when asked to, then waits to be ended. speed_bench times it
// beside the program's own start, so that what the start costs beyond it is seen.
//
// start_floor TEXT [terminfo]
#include <term.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc > 2 && std::strcmp(argv[2], "terminfo") == 0) {
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != 0) return 1;
  }
  if (write(STDOUT_FILENO, argv[1], std::strlen(argv[1])) < 0) return 1;
  pause();
  return 0;
}
