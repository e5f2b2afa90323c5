// The removal at the end of a scope: trees deeper than the descriptor limit, entries that
// cannot be removed, and failures that are not input or output errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

#include <Platform/FileSystem/Temp.hpp>
#include <System/IO/Temp.hpp>

#include "FailingAllocation.hpp"

using namespace system_::io::temp;
using temporary_test::failNext;

namespace {

bool present(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Runs f in a child process (its own limits and user); its exit status, or -1 on a signal.
int inChild(const std::function<int()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = f();
    } catch (...) {
    }
    std::_Exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A chain of `depth` directories below dir, each holding a file, built with one descriptor
// open at a time.
bool buildChain(const std::string& dir, int depth) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < depth && fd >= 0; ++i) {
    const int f = ::openat(fd, "file", O_CREAT | O_WRONLY, 0600);
    if (f < 0 || ::mkdirat(fd, "d", 0700) != 0) return false;
    ::close(f);
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

class Removal : public ::testing::Test {
 protected:
  void SetUp() override { base = createTempDirectory(getCanonicalTemporaryDirectory(), "temporary-removal"); }
  void TearDown() override { detail::removeDirectoryQuietly(base); }
  std::string base;
};

TEST_F(Removal, TreeDeeperThanTheDescriptorLimitIsRemoved) {
  // 3,000 levels at a limit of 64 descriptors.
  const int code = inChild([&] {
    const rlimit low{64, 64};
    if (::setrlimit(RLIMIT_NOFILE, &low) != 0) return 2;
    std::string seen;
    withTempDirectory(base, "deep", [&](const std::string& dir) {
      seen = dir;
      if (!buildChain(dir, 3000)) std::_Exit(3);
    });
    return present(seen) ? 1 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(present(base));
}

TEST_F(Removal, WhatCannotBeRemovedIsReportedAndTheRestGoes) {
  // A directory its owner may not write to keeps its file; run as a user without the power to
  // override that.
  const int code = inChild([&] {
    if (::geteuid() == 0 && (::chmod(base.c_str(), 0777) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
    const std::string dir = base + "/tree";
    if (::mkdir(dir.c_str(), 0700) != 0 || ::mkdir((dir + "/locked").c_str(), 0700) != 0 ||
        ::mkdir((dir + "/open").c_str(), 0700) != 0 || !buildChain(dir + "/open", 20))
      return 3;
    std::ofstream(dir + "/locked/stays").put('x');
    if (::chmod((dir + "/locked").c_str(), 0500) != 0) return 4;
    try {
      platform::fs::removeDirectoryRecursive(dir);
      return 5;
    } catch (const std::system_error& e) {
      if (e.code().value() != EACCES) return 6;
      if (std::string(e.what()).find(dir + "/locked/stays") == std::string::npos) return 7;
    }
    if (present(dir + "/open") || !present(dir + "/locked/stays")) return 8;
    ::chmod((dir + "/locked").c_str(), 0700);
    platform::fs::removeDirectoryRecursive(dir);
    return present(dir) ? 9 : 0;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(Removal, FailuresOtherThanInputAndOutputErrorsPropagate) {
  // The clean-up's first allocation fails: std::bad_alloc leaves the call, after a normal return
  // of the action and in place of its exception.
  std::string seen;
  EXPECT_THROW(withTempDirectory(base, "oom",
                                 [&](const std::string& dir) {
                                   seen = dir;
                                   failNext = true;
                                 }),
               std::bad_alloc);
  EXPECT_THROW(withTempDirectory(base, "oom",
                                 [&](const std::string&) {
                                   std::runtime_error failure("action");
                                   failNext = true;
                                   throw failure;
                                 }),
               std::bad_alloc);
  failNext = false;
  EXPECT_TRUE(present(seen));  // what the failed clean-up left; the fixture removes it
  // Input and output errors of the removal are still ignored.
  withTempDirectory(base, "gone", [&](const std::string& dir) { ::rmdir(dir.c_str()); });
}

}  // namespace
