// Temporary directories and files: names, modes, retries, errors and clean-up.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#include <System/IO/Temp.hpp>
#include <System/Random.hpp>

using namespace system_::io::temp;

namespace {

bool exists(const std::string& p) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link still counts as present.
  return ::lstat(p.c_str(), &st) == 0;
}
mode_t modeOf(const std::string& p) {
  struct stat st;
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  // The mask drops the file type and keeps the permission bits with the set-id and sticky bits, so
  // an exact comparison catches extra ones.
  return st.st_mode & 07777;
}
std::string contents(const std::string& p) {
  // A file that cannot be opened also reads as "", so an expected empty content needs a separate
  // check that the file exists.
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// name is prefix followed by n characters from `allowed`, then suffix.
bool nameMatches(const std::string& name, const std::string& prefix, std::size_t n, const std::string& allowed,
                 const std::string& suffix = "") {
  // The exact length comes first: it keeps the subtraction below from wrapping and the index in
  // the loop within the name.
  if (name.size() != prefix.size() + n + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0 || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  for (std::size_t i = 0; i < n; ++i)
    if (allowed.find(name[prefix.size() + i]) == std::string::npos) return false;
  return true;
}
const std::string hexLower = "0123456789abcdef";
const std::string nameChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The error code of the std::system_error that f throws, or 0 when f returns normally. Other
// exceptions pass through and fail the test.
int errnoOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::system_error& e) {
    return e.code().value();
  }
  return 0;
}

// Each test works in a private directory of its own.
class Temp : public ::testing::Test {
 protected:
  void SetUp() override { base = createTempDirectory(getCanonicalTemporaryDirectory(), "temporary-test"); }
  void TearDown() override { detail::removeDirectoryQuietly(base); }
  std::string base;
};

TEST_F(Temp, DirectoryNameIsTheTemplateAndOneWordOfTheGlobalGenerator) {
  using namespace system_::random;
  const StdGen g = mkStdGen(77);
  // Puts the process-wide generator into a known state, so the next name can be computed. Nothing
  // else may draw from it before the directory is made.
  setStdGen(g);
  const std::string path = createTempDirectory(base, "work");
  // One step by hand: the seed advances by gamma, and the word is the mix of the advanced seed.
  const std::uint64_t s = g.unStdGen.seed + g.unStdGen.gamma;
  char want[17];
  std::snprintf(want, sizeof want, "%016llx", static_cast<unsigned long long>(platform::splitmix::mix64(s)));
  EXPECT_EQ(path, base + "/work-" + want);
  // The state has moved by exactly one step, so the single attempt drew a single word.
  EXPECT_EQ(getStdGen(), (StdGen{{s, g.unStdGen.gamma}}));
  EXPECT_EQ(modeOf(path), 0700u);
  EXPECT_TRUE(nameMatches(path.substr(base.size()), "/work-", 16, hexLower));

  // A word below 2^60 still gives 16 digits.
  for (int i = 0; i < 64; ++i) {
    // An empty template leaves just the dash and the digits. About one word in 16 starts with a
    // zero digit, so 64 draws can be expected to include a few.
    const std::string p = createTempDirectory(base, "");
    EXPECT_TRUE(nameMatches(p.substr(base.size()), "/-", 16, hexLower)) << p;
  }
}

TEST_F(Temp, NameClashDrawsAgainOtherErrorsPropagate) {
  using namespace system_::random;
  const StdGen g = mkStdGen(5);
  setStdGen(g);
  const std::string first = createTempDirectory(base, "clash");
  ::rmdir(first.c_str());
  // The clash is with a file, not a directory, because creating a directory fails with the same
  // error whatever kind of entry holds the name.
  std::ofstream(first).put('x');  // a file now holds the first name
  // Rewinding the generator makes the next call draw the taken name first.
  setStdGen(g);
  const std::string second = createTempDirectory(base, "clash");
  EXPECT_NE(second, first);
  const std::uint64_t gamma = g.unStdGen.gamma;
  EXPECT_EQ(getStdGen(), (StdGen{{g.unStdGen.seed + 2 * gamma, gamma}}));  // two attempts, two steps

  // A missing parent is not a name clash, so the loop ends with the error instead of trying
  // further names.
  EXPECT_EQ(errnoOf([&] { createTempDirectory(base + "/missing", "x"); }), ENOENT);
  EXPECT_EQ(errnoOf([&] { createTempDirectory(base, "../escape"); }), EINVAL);
  EXPECT_EQ(errnoOf([&] { createTempDirectory(base, "a/b"); }), EINVAL);
  EXPECT_EQ(errnoOf([&] { emptyTempFile(base, "../escape"); }), EINVAL);
}

TEST_F(Temp, ScopedDirectoryIsRemovedOnEveryExit) {
  std::string seen;
  const int r = withTempDirectory(base, "scope", [&](const std::string& dir) {
    seen = dir;
    // Content and a subdirectory make sure that the removal takes a whole tree, which a plain
    // rmdir would refuse.
    std::ofstream(dir + "/inner").put('x');
    ::mkdir((dir + "/sub").c_str(), 0700);
    return 42;
  });
  EXPECT_EQ(r, 42);
  EXPECT_FALSE(exists(seen));
  // The action removes the directory itself, so the clean-up finds nothing there and must still
  // return normally.
  withTempDirectory(base, "gone", [&](const std::string& dir) { detail::removeDirectoryQuietly(dir); });
  EXPECT_THROW(withTempDirectory(base, "fail",
                                 [&](const std::string& dir) {
                                   seen = dir;
                                   throw std::runtime_error("action");
                                 }),
               std::runtime_error);
  EXPECT_FALSE(exists(seen));
  withSystemTempDirectory("sys", [&](const std::string& dir) {
    seen = dir;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(dir.rfind(getCanonicalTemporaryDirectory(), 0), 0u);
  });
  EXPECT_FALSE(exists(seen));
}

TEST_F(Temp, ScopedFileIsRemovedOnEveryExit) {
  std::string seen;
  withTempFile(base, "data.txt", [&](const std::string& path, const platform::Handle& h) {
    seen = path;
    // The random characters go between the stem and the extension, so "data.txt" keeps its ".txt"
    // at the end.
    EXPECT_TRUE(nameMatches(path.substr(base.size()), "/data", 6, nameChars, ".txt")) << path;
    EXPECT_EQ(modeOf(path), 0600u);
    h.putStr("hello");
    // The content is read back through a separate stream, which sees only what has left the
    // handle's buffer.
    h.flush();
    EXPECT_EQ(contents(path), "hello");
  });
  EXPECT_FALSE(exists(seen));
  withTempFile(base, "closed", [&](const std::string& path, const platform::Handle& h) {
    seen = path;
    // The clean-up closes the handle once more after the action, so it depends on a repeated close
    // being harmless.
    h.close();
    h.close();  // a second close does nothing
    EXPECT_TRUE(h.isClosed());
    EXPECT_EQ(errnoOf([&] { h.putStr("late"); }), EBADF);
  });
  EXPECT_FALSE(exists(seen));
  EXPECT_THROW(withSystemTempFile("boom", [&](const std::string& path, const platform::Handle&) {
                 seen = path;
                 throw std::runtime_error("action");
               }),
               std::runtime_error);
  EXPECT_FALSE(exists(seen));
}

TEST_F(Temp, FilesThatStay) {
  const std::string e = emptyTempFile(base, "empty");
  EXPECT_TRUE(exists(e));
  EXPECT_EQ(contents(e), "");
  EXPECT_EQ(modeOf(e), 0600u);
  const std::string w = writeTempFile(base, "w.txt", "abc");
  EXPECT_EQ(contents(w), "abc");
  auto [p, h] = openNewBinaryFile(base, "bin");
  h.putStr("xy");
  // Closing comes before the read so that the buffered text is in the file.
  h.close();
  EXPECT_EQ(contents(p), "xy");
  // The system directory lies outside the fixture's own, so TearDown does not reach this file and
  // the test unlinks it.
  const std::string s = writeSystemTempFile("sys.txt", "abc");
  EXPECT_EQ(contents(s), "abc");
  ::unlink(s.c_str());
  const std::string se = emptySystemTempFile("sys");
  EXPECT_TRUE(exists(se));
  ::unlink(se.c_str());
}

}  // namespace
