#include "Platform/Handle.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif

#include "Platform/Error.hpp"
#include "Platform/Text.hpp"
#include "Platform/Utf8.hpp"

namespace platform {

struct Handle::State {
  std::FILE* fp = nullptr;  // nullptr: a memory handle
  bool own = false;
  bool terminal = false;    // memory handles only
  std::string name;
  std::mutex mutex;         // memory handles only; a stream has its own lock
  std::vector<std::string> writes;
  std::size_t flushes = 0;
  bool closed = false;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (fp != nullptr && own && !closed) std::fclose(fp);
  }
};

namespace {

[[noreturn]] void throwIoError(const std::string& name, const char* operation) {
  const int e = errno != 0 ? errno : EIO;
  throw std::system_error(e, std::generic_category(), name + ": " + operation);
}

#if defined(__GLIBC__)
// glibc's stream flags (stable ABI): the stream was opened without write access, and
// pushed-back characters live in the backup area.
constexpr int kStreamNoWrites = 0x0008;
constexpr int kStreamInBackup = 0x0100;

// Unconsumed bytes of the stream's get area; the caller holds the stream's lock.
std::size_t bufferedInput(std::FILE* fp) noexcept {
  if (fp->_IO_write_ptr > fp->_IO_write_base) return 0;  // writing: no get area
  std::size_t n = 0;
  if (fp->_IO_read_end > fp->_IO_read_ptr) n = static_cast<std::size_t>(fp->_IO_read_end - fp->_IO_read_ptr);
  // While reading pushed-back characters, the rest of the main get area is saved aside.
  if ((fp->_flags & kStreamInBackup) != 0 && fp->_IO_save_end > fp->_IO_save_base)
    n += static_cast<std::size_t>(fp->_IO_save_end - fp->_IO_save_base);
  return n;
}
#endif

// After a failed write or flush: what the stream still holds of the failed output is dropped
// (the C library would otherwise send it again with the next write), and the error is cleared.
void dropFailedOutput(std::FILE* fp) noexcept {
#if defined(__GLIBC__)
  __fpurge(fp);
#endif
  clearerr_unlocked(fp);
}

#if defined(__GLIBC__)
constexpr int kStreamUnbuffered = 0x0002;
constexpr int kStreamLineBuffered = 0x0200;
#endif

#if defined(__GLIBC__)
// Copies bytes into a fully buffered stream's buffer, never handing it more than the room it has
// (nor a whole buffer, so that a stream switching from reading copies it too), and flushes a full
// buffer, checked: a write that fails loses that block, is reported, and is never sent again.
bool putThroughBuffer(std::FILE* fp, std::string_view bytes) noexcept {
  std::size_t off = 0;
  while (off < bytes.size()) {
    const std::size_t cap = __fbufsize(fp);
    std::size_t k = 1;  // no buffer yet: one byte makes it
    if (cap >= 2) {
      const std::size_t pending = __fpending(fp);
      if (pending >= cap) {
        if (fflush_unlocked(fp) != 0) return false;
        continue;
      }
      k = std::min({bytes.size() - off, cap - pending, cap - 1});
    }
    if (fwrite_unlocked(bytes.data() + off, 1, k, fp) != k || ferror_unlocked(fp)) return false;
    off += k;
  }
  return true;
}

// Flushes what the stream holds, then writes bytes to its descriptor directly.
bool putPastBuffer(std::FILE* fp, int fd, std::string_view bytes) noexcept {
  if (fflush_unlocked(fp) != 0) return false;
  fp->_offset = -1;  // the stream's cached position is stale now: it asks the descriptor again
  std::size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t k = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      if (k == 0) errno = EIO;
      return false;
    }
    off += static_cast<std::size_t>(k);
  }
  return true;
}
#endif

// Writes bytes to a stream whose lock the caller holds; false (errno set) when the stream
// reports a failure. The C library is never given a write larger than its buffer has room for:
// it then writes directly and, when that write fails, sends the failed block again through its
// buffer (one byte of it twice) and reports success; its unbuffered and line-buffered paths
// repeat a failed block too. So a stream over a file descriptor gets a write of a buffer or more,
// and every write when it is unbuffered or line-buffered, past its buffer (what it holds flushed
// first); a fully buffered stream gets the rest through its buffer; a stream without a
// descriptor that is not fully buffered gets one call, checked by its count and error flag.
bool putBytes(std::FILE* fp, std::string_view bytes) noexcept {
#if defined(__GLIBC__)
  const int fd = fileno_unlocked(fp);
  const bool fullyBuffered = (fp->_flags & (kStreamUnbuffered | kStreamLineBuffered)) == 0;
  std::size_t cap = __fbufsize(fp);  // 0 while the stream has no buffer yet: one byte makes it
  if (fd >= 0 && fullyBuffered && cap < 2 && bytes.size() > 1) {
    if (!putThroughBuffer(fp, bytes.substr(0, 1))) return false;
    bytes.remove_prefix(1);
    cap = __fbufsize(fp);
  }
  if (fd >= 0 && (!fullyBuffered || (cap >= 2 && bytes.size() >= cap))) return putPastBuffer(fp, fd, bytes);
  if (fullyBuffered) return putThroughBuffer(fp, bytes);
#endif
  return fwrite_unlocked(bytes.data(), 1, bytes.size(), fp) == bytes.size() && !ferror_unlocked(fp);
}

// Holds a stream's lock for one operation.
class StreamLock {
 public:
  explicit StreamLock(std::FILE* fp) noexcept : fp_(fp) { flockfile(fp_); }
  ~StreamLock() { funlockfile(fp_); }
  StreamLock(const StreamLock&) = delete;
  StreamLock& operator=(const StreamLock&) = delete;

 private:
  std::FILE* fp_;
};

}  // namespace

Handle Handle::fromFile(std::FILE* fp, bool own, std::string name) {
  if (fp == nullptr) fatal("Handle.fromFile: null stream");
  auto s = std::make_shared<State>();
  s->fp = fp;
  s->own = own;
  if (name.empty()) {
    const int fd = ::fileno(fp);
    name = fd >= 0 ? "<file descriptor: " + std::to_string(fd) + ">" : "<stream>";
  }
  s->name = std::move(name);
  return Handle(std::move(s));
}

Handle Handle::memory(bool terminal) {
  auto s = std::make_shared<State>();
  s->terminal = terminal;
  s->name = "<memory>";
  return Handle(std::move(s));
}

void Handle::write(std::string_view bytes, const char* operation) const {
  State& s = *state_;
  if (s.closed) throw std::system_error(EBADF, std::generic_category(), s.name + ": " + operation + ": handle is closed");
  if (s.fp == nullptr) {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.writes.emplace_back(bytes);
    return;
  }
  if (bytes.empty()) return;
  // Under the stream's lock, so the write is atomic against other writers.
  StreamLock lock(s.fp);
  errno = 0;
  if (!putBytes(s.fp, bytes)) {
    const int e = errno;
    dropFailedOutput(s.fp);  // report this failure once; later calls report their own
    errno = e;
    throwIoError(s.name, operation);
  }
}

void Handle::putChar(char32_t c) const {
  char buf[4];
  const char* end = encodeUtf8(c, buf);
  write(std::string_view(buf, static_cast<std::size_t>(end - buf)), "putChar");
}

void Handle::putStr(std::string_view utf8) const {
  validateUtf8(utf8);
  write(utf8, "putStr");
}

void Handle::putText(const Text& text) const { write(text.utf8(), "putText"); }

void BlockWriter::putCharSlow(char32_t c) {
  char bytes[4];
  const char* end = encodeUtf8(c, bytes);
  putUtf8(std::string_view(bytes, static_cast<std::size_t>(end - bytes)));
}

void BlockWriter::takeBuffer() {
  buf_ = new char[kBlock];
  room_ = kBlock;
}

void BlockWriter::putLong(std::string_view bytes) {
  if (buf_ == nullptr) {
    takeBuffer();
    if (bytes.size() <= kBlock) {
      putUtf8(bytes);
      return;
    }
  }
  send();
  if (bytes.size() >= kBlock) {
    h_.write(bytes, "putText");
  } else {
    std::memcpy(buf_, bytes.data(), bytes.size());
    len_ = bytes.size();
  }
}

void BlockWriter::putText(const Text& text) { putUtf8(text.utf8()); }

void BlockWriter::putSpacesSlow(std::int64_t n) {
  if (buf_ == nullptr) takeBuffer();
  while (n > 0) {
    if (len_ == kBlock) send();
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), kBlock - len_);
    std::memset(buf_ + len_, ' ', k);
    len_ += k;
    n -= static_cast<std::int64_t>(k);
  }
}

void BlockWriter::send() {
  if (len_ == 0) return;
  struct Clear {  // collected output goes once, even when its write fails; the storage stays
    std::size_t& n;
    ~Clear() { n = 0; }
  } clear{len_};
  h_.write(std::string_view(buf_, len_), "putText");
}

void Handle::close() const {
  State& s = *state_;
  if (s.closed) return;
  s.closed = true;
  if (s.fp == nullptr) return;
  errno = 0;
  if (std::fclose(s.fp) != 0) throwIoError(s.name, "hClose");
}

bool Handle::isClosed() const noexcept { return state_->closed; }

void Handle::flush() const {
  State& s = *state_;
  if (s.closed) throw std::system_error(EBADF, std::generic_category(), s.name + ": hFlush: handle is closed");
  if (s.fp == nullptr) {
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.flushes;
    return;
  }
  StreamLock lock(s.fp);
  errno = 0;
  if (fflush_unlocked(s.fp) != 0) {
    const int e = errno;
    dropFailedOutput(s.fp);
    errno = e;
    throwIoError(s.name, "flush");
  }
}

bool Handle::isTerminalDevice() const {
  const State& s = *state_;
  if (s.fp == nullptr) return s.terminal;
  const int fd = ::fileno(s.fp);
  return fd >= 0 && ::isatty(fd) == 1;
}

bool Handle::isWritable() const {
  const State& s = *state_;
  if (s.fp == nullptr) return true;
#if defined(__GLIBC__)
  if ((s.fp->_flags & kStreamNoWrites) != 0) return false;
#endif
  const int fd = ::fileno(s.fp);
  if (fd < 0) return true;  // a stream without a descriptor (fmemopen): its own mode decides
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  const int mode = flags & O_ACCMODE;
  return mode == O_WRONLY || mode == O_RDWR;
}

std::size_t Handle::waitingInput() const {
  const State& s = *state_;
  if (s.fp == nullptr) return 0;
#if defined(__GLIBC__)
  StreamLock lock(s.fp);
  return bufferedInput(s.fp);
#else
  return 0;
#endif
}

void Handle::discardBufferedInput() const {
  const State& s = *state_;
  if (s.fp == nullptr) return;
#if defined(__GLIBC__)
  StreamLock lock(s.fp);
  if (__fpending(s.fp) == 0) __fpurge(s.fp);
#endif
}

std::FILE* Handle::file() const noexcept { return state_->fp; }
bool Handle::isMemory() const noexcept { return state_->fp == nullptr; }
const std::string& Handle::name() const noexcept { return state_->name; }

std::vector<std::string> Handle::writes() const {
  State& s = *state_;
  if (s.fp != nullptr) fatal("Handle.writes: not a memory handle");
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.writes;
}

std::string Handle::contents() const {
  State& s = *state_;
  if (s.fp != nullptr) fatal("Handle.contents: not a memory handle");
  std::lock_guard<std::mutex> lock(s.mutex);
  std::size_t n = 0;
  for (const auto& w : s.writes) n += w.size();
  std::string out;
  out.reserve(n);
  for (const auto& w : s.writes) out += w;
  return out;
}

std::size_t Handle::flushCount() const {
  State& s = *state_;
  if (s.fp != nullptr) fatal("Handle.flushCount: not a memory handle");
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.flushes;
}

namespace {
// Never destroyed, so that output during static destruction still works.
const Handle& standardHandle(std::FILE* fp, const char* name) {
  return *new Handle(Handle::fromFile(fp, false, name));
}
}  // namespace

const Handle& stdIn() {
  static const Handle& h = standardHandle(stdin, "<stdin>");
  return h;
}
const Handle& stdOut() {
  static const Handle& h = standardHandle(stdout, "<stdout>");
  return h;
}
const Handle& stdErr() {
  static const Handle& h = standardHandle(stderr, "<stderr>");
  return h;
}

}  // namespace platform
