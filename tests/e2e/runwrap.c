/* Runs a program as a shell runs a foreground job, and records how it ended.
 *
 *   runwrap DIR PROGRAM [ARGS...]
 *
 * The program gets a process group of its own, which becomes the terminal's foreground group,
 * so that Ctrl-C reaches it and not this wrapper. DIR/pid receives its process id; once it
 * has ended, DIR/status receives its exit status (128 + n for signal n) and DIR/stty what
 * `stty -a` says of the terminal afterwards (the controlling one, whatever stdin is). DIR/wrapper
 * receives the wrapper's own process id. Then the wrapper stays, keeping the pane and its last
 * screen in place for the test to read, until the terminal goes: it watches the terminal for
 * the hang-up itself, since it may have been started with SIGHUP ignored (as nohup does), and
 * then it would never hear of it otherwise.
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

static void write_file(const char* dir, const char* name, const char* text) {
  char path[4096];
  char tmp[4096];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  snprintf(tmp, sizeof tmp, "%s/.%s.tmp", dir, name);
  FILE* f = fopen(tmp, "w");
  if (f == NULL) return;
  fputs(text, f);
  fclose(f);
  rename(tmp, path); /* whole or not at all, for the reader polling it */
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: runwrap DIR PROGRAM [ARGS...]\n");
    return 2;
  }
  const char* dir = argv[1];
  char text[64];
  snprintf(text, sizeof text, "%d\n", (int)getpid());
  write_file(dir, "wrapper", text);
  signal(SIGTTOU, SIG_IGN);
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  setpgid(child, child);
  snprintf(text, sizeof text, "%d\n", (int)child);
  write_file(dir, "pid", text);

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) { /* any other error would come back every time */
      perror("runwrap: waitpid");
      return 2;
    }
  }
  tcsetpgrp(STDIN_FILENO, getpgrp());
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  char cmd[4200];
  snprintf(cmd, sizeof cmd, "stty -a < /dev/tty > '%s/.stty.tmp' 2>&1; mv '%s/.stty.tmp' '%s/stty'",
           dir, dir, dir);
  if (system(cmd) != 0) write_file(dir, "stty", "stty failed\n");
  snprintf(text, sizeof text, "%d\n", code);
  write_file(dir, "status", text);

  /* Only the hang-up is waited for, which poll reports whatever the events asked: the wrapper
   * may not be in the terminal's foreground group (with standard input from a pipe it is
   * not), so it must not read. */
  struct pollfd terminal = {.fd = open("/dev/tty", O_RDONLY | O_NOCTTY), .events = 0};
  if (terminal.fd < 0) return 0;
  while (poll(&terminal, 1, -1) < 0 && errno == EINTR) {
  }
  return 0;
}
