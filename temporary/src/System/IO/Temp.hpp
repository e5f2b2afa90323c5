#pragma once
// Temporary files and directories.
//
//   withSystemTempDirectory("build", [](const std::string& dir) {
//     ...                       // dir is <tmp>/build-<16 hex digits>, mode 0700, private
//   });                         // removed with everything in it, on failure too
//   std::string p = writeSystemTempFile("notes.txt", "abc");   // stays; the caller removes it
//
// Directory names: the template, "-" and the 16 lower-case hexadecimal digits of one word drawn
// from the process-wide generator (one atomic step of it per attempt); a name that already
// exists draws again, any other error propagates. Files are created exclusively (O_EXCL) with
// mode 0600. A template is a name, not a path: one holding '/' or a NUL byte is refused with
// std::system_error EINVAL, so nothing is created outside the directory given.
//
// Errors are std::system_error. The scoped forms remove what they made when the action returns
// or throws; input and output errors of that removal (std::system_error) are ignored, and the
// action's exception propagates. Any other failure of the removal (std::bad_alloc, say)
// propagates from the call, in place of the action's exception when the action threw. The
// removal runs in the function, not in a destructor, so that it can throw during the clean-up
// of a failed action without ending the process.
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "Platform/FileSystem/Temp.hpp"
#include "Platform/Handle.hpp"

namespace system_::io::temp {

// The canonical path of the system temporary directory ($TMPDIR, else /tmp), asked anew on
// every call.
std::string getCanonicalTemporaryDirectory();
// A new directory in dir, named from the template; its path.
std::string createTempDirectory(const std::string& dir, const std::string& templ);
// A new empty file in dir (closed); its path.
std::string emptyTempFile(const std::string& dir, const std::string& templ);
std::string emptySystemTempFile(const std::string& templ);
// A new file in dir holding the UTF-8 content (closed); its path.
std::string writeTempFile(const std::string& dir, const std::string& templ, const std::string& content);
std::string writeSystemTempFile(const std::string& templ, const std::string& content);
// A new file in dir and its open handle; the caller closes and removes it.
std::pair<std::string, platform::Handle> openNewBinaryFile(const std::string& dir, const std::string& templ);

namespace detail {
// Removes the directory tree, ignoring std::system_error; any other exception propagates.
void removeDirectoryQuietly(const std::string& path);
// Closes the handle (an error of the close propagates and the file stays), then removes the
// file, ignoring an error of the removal.
void closeAndRemove(const std::string& path, const platform::Handle& h);

// acquire; use; release after use, also when use throws. The handler only keeps the
// exception: the release (which walks and allocates) and the rethrow come after it. A release
// that throws after a successful use runs again (callers guard it to run once).
template <class Use, class Release>
auto bracketed(Use&& use, Release&& release) -> std::invoke_result_t<Use&> {
  using R = std::invoke_result_t<Use&>;
  std::exception_ptr failed;
  try {
    if constexpr (std::is_void_v<R>) {
      use();
      release();
      return;
    } else {
      R r = use();
      release();
      return r;
    }
  } catch (...) {
    failed = std::current_exception();
  }
  release();
  std::rethrow_exception(std::move(failed));
}
}  // namespace detail

// action(path) with a new directory in dir, removed afterwards with everything in it.
template <class F>
auto withTempDirectory(const std::string& dir, const std::string& templ, F&& action) {
  const std::string path = createTempDirectory(dir, templ);
  bool released = false;
  return detail::bracketed([&]() -> decltype(auto) { return action(path); },
                           [&] {
                             if (!released) released = true, detail::removeDirectoryQuietly(path);
                           });
}
template <class F>
auto withSystemTempDirectory(const std::string& templ, F&& action) {
  return withTempDirectory(getCanonicalTemporaryDirectory(), templ, std::forward<F>(action));
}

// action(path, handle) with a new file in dir, open for reading and writing; afterwards the
// handle is closed (if the action has not closed it) and the file removed.
template <class F>
auto withTempFile(const std::string& dir, const std::string& templ, F&& action) {
  const std::pair<std::string, platform::Handle> file = platform::fs::openTempFile(dir, templ);
  bool released = false;
  return detail::bracketed([&]() -> decltype(auto) { return action(file.first, file.second); },
                           [&] {
                             if (released) return;
                             released = true;
                             detail::closeAndRemove(file.first, file.second);
                           });
}
template <class F>
auto withSystemTempFile(const std::string& templ, F&& action) {
  return withTempFile(getCanonicalTemporaryDirectory(), templ, std::forward<F>(action));
}

}  // namespace system_::io::temp
