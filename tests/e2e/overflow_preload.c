/* Loaded into the program for one test (LD_PRELOAD): a read() of the terminal that, once the
 * bytes it brings hold "OVERFLOW", recurses until the stack runs out, as a bug in the program
 * would. The fault is the program's own, in the thread that runs it; no signal is sent.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static volatile int keep_going = 1;

static int deeper(int depth) {
  volatile char frame[512];
  frame[0] = (char)depth;
  if (!keep_going) return frame[0];
  return deeper(depth + 1) + frame[0]; /* not a tail call: each frame stays */
}

ssize_t read(int fd, void* buf, size_t count) {
  static ssize_t (*real_read)(int, void*, size_t);
  if (real_read == NULL) *(void**)&real_read = dlsym(RTLD_NEXT, "read");
  const ssize_t got = real_read(fd, buf, count);
  if (fd == 0 && got > 0 && memmem(buf, (size_t)got, "OVERFLOW", 8) != NULL) deeper(0);
  return got;
}
