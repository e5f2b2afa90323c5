/* A compiler launcher that measures each compile: it runs the command it is given, then appends
 * one line to a log with the command's CPU time (user + system, its children included), its
 * peak resident memory and the object it wrote, and fails the compile, naming the unit, when
 * the peak is above a bound.
 *
 *   compile_meter <log> <bound in MiB, 0 for none> [--as <name>] <compiler> <arguments>...
 *
 * Log line: "<cpu seconds> <peak MiB> <wall seconds> <object> <source>", appended with one
 * write, so that compiles running side by side never mix their lines. With --as (the test
 * suites), the name stands in place of the object and the command's first word in place of
 * the source. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int is_source(const char *a) {
  const char *dot = strrchr(a, '.');
  return dot && (!strcmp(dot, ".cpp") || !strcmp(dot, ".cxx") || !strcmp(dot, ".cc") || !strcmp(dot, ".c"));
}

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: compile_meter <log> <bound MiB> <compiler> <arguments>...\n");
    return 2;
  }
  const char *log = argv[1];
  long bound = strtol(argv[2], NULL, 10);
  const char *object = "-", *source = "-";
  int first = 3;
  if (!strcmp(argv[3], "--as") && argc >= 6) {
    object = argv[4];
    source = argv[5];
    first = 5;
  } else {
    for (int i = 3; i < argc; ++i) {
      if (!strcmp(argv[i], "-o") && i + 1 < argc) object = argv[i + 1];
      else if (is_source(argv[i])) source = argv[i];
    }
  }
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = fork();
  if (pid < 0) {
    perror("compile_meter: fork");
    return 2;
  }
  if (pid == 0) {
    execvp(argv[first], argv + first);
    fprintf(stderr, "compile_meter: cannot run %s: %s\n", argv[first], strerror(errno));
    _exit(127);
  }
  int status = 0;
  struct rusage ru;
  while (wait4(pid, &status, 0, &ru) < 0) {
    if (errno != EINTR) {
      perror("compile_meter: wait4");
      return 2;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  double cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
  double wall = (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
  long mib = (ru.ru_maxrss + 1023) / 1024; /* ru_maxrss is in KiB on Linux */
  char line[8192];
  int n = snprintf(line, sizeof line, "%.2f %ld %.2f %s %s\n", cpu, mib, wall, object, source);
  if (n > 0 && (size_t)n < sizeof line) {
    int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      if (write(fd, line, (size_t)n) != n) perror("compile_meter: log");
      close(fd);
    }
  }
  int rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  if (rc == 0 && bound > 0 && mib > bound) {
    fprintf(stderr,
            "compile_meter: compiling %s (%s) peaked at %ld MiB resident, above the bound of %ld MiB "
            "(docs/build.md, \"Compile memory\")\n",
            source, object, mib, bound);
    if (strcmp(object, "-")) unlink(object);
    return 1;
  }
  return rc;
}
