// Temporary directories from many threads: all distinct, private, and gone after their
// scopes, also when a scope throws.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <System/IO/Temp.hpp>

using namespace system_::io::temp;

TEST(TempConcurrent, SixteenThreadsGetDistinctPrivateDirectories) {
  const std::string base = createTempDirectory(getCanonicalTemporaryDirectory(), "temporary-threads");
  std::mutex m;
  std::set<std::string> seen;
  // Counts scopes entered, while `seen` holds distinct names, so equal totals mean no name was
  // given twice. Both are guarded by m.
  std::size_t made = 0;
  std::vector<std::thread> ts;
  for (int t = 0; t < 16; ++t)
    ts.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        try {
          withTempDirectory(base, "same", [&](const std::string& dir) {
            struct stat st;
            EXPECT_EQ(::stat(dir.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            // Taken before the throw below, so failing scopes are counted too, and released by
            // unwinding.
            std::lock_guard<std::mutex> lock(m);
            seen.insert(dir);
            ++made;
            // Thread 0 throws at i = 0, 3, ..., 18, which is 7 of its 20 scopes; the others are
            // shifted by t.
            if ((t + i) % 3 == 0) throw std::runtime_error("scope fails");
          });
        } catch (const std::runtime_error&) {
        }
      }
    });
  // After the joins no thread is left to change `seen` and `made`, so they are read without the
  // lock.
  for (auto& t : ts) t.join();
  EXPECT_EQ(seen.size(), made);
  EXPECT_EQ(made, 16u * 20u);
  for (const std::string& d : seen) {
    struct stat st;
    EXPECT_NE(::lstat(d.c_str(), &st), 0) << d;
  }
  EXPECT_EQ(::rmdir(base.c_str()), 0);  // empty: every scope removed its directory
}
