/*
 * Creates temporary directories and files and supplies the removal steps used by the scoped
 * templates of the header. A directory comes from a loop that draws a word, tries the name and
 * draws again if it is taken, while files are left to platform::fs::openTempFile. The file
 * functions differ in what they do with the open handle: close it, write and close it, or hand it
 * to the caller. The variants for the system directory look it up and call their counterparts.
 */
#include "System/IO/Temp.hpp"

#include <cstdio>
#include <exception>
#include <system_error>

#include "Platform/SplitMix.hpp"
#include "System/Random/Internal.hpp"

namespace system_::io::temp {

namespace {

// One SplitMix64 step of the process-wide generator, in one atomic update of its cell.
std::uint64_t randomWord() {
  return system_::random::internal::theStdGen().modify([](const system_::random::internal::StdGen& g) {
    // The addition wraps modulo 2^64. The new seed is stored and its mix returned within the same
    // update, so two threads cannot draw from the same state.
    const std::uint64_t seed = g.unStdGen.seed + g.unStdGen.gamma;
    return std::pair<std::uint64_t, system_::random::internal::StdGen>{
        platform::splitmix::mix64(seed), system_::random::internal::StdGen{{seed, g.unStdGen.gamma}}};
  });
}

std::string suffix(std::uint64_t x) {
  char buf[24];
  // The precision of 16 pads with zeros: 0xff becomes "-00000000000000ff". Dash, digits and
  // terminator take 18 of the 24 bytes.
  std::snprintf(buf, sizeof buf, "-%.*llx", 16, static_cast<unsigned long long>(x));
  return buf;
}

}  // namespace

std::string getCanonicalTemporaryDirectory() {
  return platform::fs::canonicalizePath(platform::fs::getTemporaryDirectory());
}

std::string createTempDirectory(const std::string& dir, const std::string& templ) {
  // Checked once before the loop, so a refused template takes no word from the generator.
  platform::fs::checkTemplate(templ);
  for (;;) {
    const std::string path = platform::fs::joinPath(dir, templ + suffix(randomWord()));
    std::exception_ptr failed;  // kept by the handler with its code, looked at after it
    std::error_code code;
    try {
      platform::fs::createDirectory(path, 0700);
      return path;
    } catch (const std::system_error& e) {
      failed = std::current_exception();
      code = e.code();
    }
    if (code != std::errc::file_exists) std::rethrow_exception(std::move(failed));  // a name taken draws again
  }
}

std::string emptyTempFile(const std::string& dir, const std::string& templ) {
  auto [path, h] = platform::fs::openTempFile(dir, templ);
  h.close();
  return path;
}
std::string emptySystemTempFile(const std::string& templ) {
  return emptyTempFile(getCanonicalTemporaryDirectory(), templ);
}

std::string writeTempFile(const std::string& dir, const std::string& templ, const std::string& content) {
  auto [path, h] = platform::fs::openTempFile(dir, templ);
  std::exception_ptr failed;  // the close (which writes) comes after the handler
  try {
    h.putStr(content);
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) {
    // An error of this close is dropped so that the exception from the write reaches the caller.
    try {
      h.close();
    } catch (...) {
    }
    std::rethrow_exception(std::move(failed));
  }
  // Outside any handler: buffered text may be written only now, and a failure of that must
  // propagate.
  h.close();
  return path;
}
std::string writeSystemTempFile(const std::string& templ, const std::string& content) {
  return writeTempFile(getCanonicalTemporaryDirectory(), templ, content);
}

std::pair<std::string, platform::Handle> openNewBinaryFile(const std::string& dir, const std::string& templ) {
  return platform::fs::openTempFile(dir, templ);
}

namespace detail {
void removeDirectoryQuietly(const std::string& path) {
  try {
    platform::fs::removeDirectoryRecursive(path);
  } catch (const std::system_error&) {
  }
}
void closeAndRemove(const std::string& path, const platform::Handle& h) {
  h.close();
  try {
    platform::fs::removeFile(path);
  } catch (const std::system_error&) {
  }
}
}  // namespace detail

}  // namespace system_::io::temp
