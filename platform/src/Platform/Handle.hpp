#pragma once
// Handle: a copyable shared reference to a text handle. Copies denote one handle (they compare
// equal and share buffering, ownership and records). Two kinds:
//
// - over a C `FILE*`: output goes through the stream's own buffer, so it stays in order with
//   other C and C++ output on the same stream; `stdIn()`, `stdOut()` and `stdErr()` are the
//   process-wide handles over stdin, stdout and stderr;
// - in memory (`Handle::memory()`): every write call is recorded as one entry, for tests.
//
// Text is written as UTF-8. A character that is a surrogate or above U+10FFFF is written as
// U+FFFD; a UTF-8 argument is validated first and invalid input throws UnicodeException with
// nothing written. Nothing flushes implicitly: output reaches the device when the stream's
// own buffering sends it or `flush()` is called. I/O errors throw std::system_error with the
// errno. Each write call is atomic with respect to the others on the same handle, from any
// thread.
#include "Platform/Cxx20.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Text;
class BlockWriter;

class Handle {
 public:
  // A handle over `fp`. With `own`, the stream is closed (fclose) when the last copy goes;
  // errors of that close are lost, so flush first where they matter. `name` appears in error
  // messages; by default "<file descriptor: N>".
  static Handle fromFile(std::FILE* fp, bool own, std::string name = {});
  // An in-memory output handle. `terminal` is what isTerminalDevice() reports, so that code
  // that styles terminal output can be tested against it.
  static Handle memory(bool terminal = false);

  // One character as UTF-8, U+FFFD for a surrogate or a value above U+10FFFF.
  void putChar(char32_t c) const;
  // UTF-8 text, validated before anything is written.
  void putStr(std::string_view utf8) const;
  // A Text (already well-formed).
  void putText(const Text& text) const;
  // The stream's buffered output to its device (a memory handle counts the call).
  void flush() const;

  // Closes the stream (whoever owns it); a second close does nothing. Writing to or flushing
  // a closed handle throws std::system_error EBADF. A failing close throws std::system_error.
  void close() const;
  bool isClosed() const noexcept;

  // Whether the stream's descriptor is a terminal.
  bool isTerminalDevice() const;
  // Whether the handle is open for writing.
  bool isWritable() const;

  // The number of input bytes already read from the descriptor into the stream's buffer and
  // not yet consumed (pushed-back characters included). Terminal queries count these as
  // waiting input. 0 for a memory handle, and for a stream in the middle of writing.
  std::size_t waitingInput() const;
  // Drops the input bytes of waitingInput(). Buffered output is never dropped: a stream
  // with pending output is left unchanged.
  void discardBufferedInput() const;

  // The stream; nullptr for a memory handle.
  std::FILE* file() const noexcept;
  bool isMemory() const noexcept;
  const std::string& name() const noexcept;

  // Memory handles only (FatalError otherwise): each write call's bytes, in order; their
  // concatenation; and the number of flush() calls.
  std::vector<std::string> writes() const;
  std::string contents() const;
  std::size_t flushCount() const;

  // Same handle.
  bool operator==(const Handle& o) const noexcept { return state_ == o.state_; }

 private:
  struct State;
  friend class BlockWriter;
  explicit Handle(std::shared_ptr<State> s) noexcept : state_(std::move(s)) {}
  void write(std::string_view bytes, const char* operation) const;
  std::shared_ptr<State> state_;
};

// Collects output for one handle and writes it in blocks of up to kBlock bytes, one write call
// each, so that many small pieces (a renderer's characters, texts and indentations) cost one
// stream call per block. Nothing reaches the handle before a block fills or send() is called;
// what is still collected when the writer goes is dropped, so call send() (or use run()). A
// failing write throws std::system_error as the handle's own writes do.
//
// The block is one buffer of kBlock bytes, taken on the first piece; a piece that fits is
// copied into it inline, without a call.
class BlockWriter {
 public:
  static constexpr std::size_t kBlock = 64 * 1024;
  explicit BlockWriter(const Handle& h) noexcept : h_(h) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  ~BlockWriter() { delete[] buf_; }

  // One character as UTF-8, U+FFFD for a surrogate or a value above U+10FFFF.
  void putChar(char32_t c) {
    if (c < 0x80 && len_ < room_) buf_[len_++] = static_cast<char>(c);
    else putCharSlow(c);
  }
  // Well-formed UTF-8 (a Text's bytes, or bytes the caller has validated).
  void putUtf8(std::string_view bytes) {
    if (bytes.size() <= room_ - len_) {
      if (!bytes.empty()) std::memcpy(buf_ + len_, bytes.data(), bytes.size());
      len_ += bytes.size();
    } else {
      putLong(bytes);
    }
  }
  void putText(const Text& text);
  // The n <= kPadded bytes of well-formed UTF-8 at p, where kPadded bytes are readable: copied
  // with one fixed-size move when the block has room for kPadded more.
  static constexpr std::size_t kPadded = 32;
  void putPadded(const char* p, std::size_t n) {
    if (kPadded <= room_ - len_) {
      std::memcpy(buf_ + len_, p, kPadded);
      len_ += n;
    } else {
      putUtf8(std::string_view(p, n));
    }
  }
  // n spaces (none when n <= 0).
  void putSpaces(std::int64_t n) {
    if (n <= 0) return;
    if (static_cast<std::uint64_t>(n) <= room_ - len_) {
      std::memset(buf_ + len_, ' ', static_cast<std::size_t>(n));
      len_ += static_cast<std::size_t>(n);
    } else {
      putSpacesSlow(n);
    }
  }
  // Writes what is collected, as one write call.
  void send();
  // Runs f, then sends what was collected; when f throws, what it produced before is sent
  // first and f's exception goes on (unless that write fails: its error comes first, as it
  // would have with a write per piece). The handler only keeps f's exception: the write and
  // the rethrow come after it.
  template <class F>
  void run(F&& f) {
    std::exception_ptr failed;
    try {
      static_cast<F&&>(f)();
    } catch (...) {
      failed = std::current_exception();
    }
    send();
    if (failed) std::rethrow_exception(std::move(failed));
  }

 private:
  void putCharSlow(char32_t c);
  void putLong(std::string_view bytes);
  void putSpacesSlow(std::int64_t n);
  void takeBuffer();
  const Handle& h_;
  char* buf_ = nullptr;   // kBlock bytes once taken
  std::size_t len_ = 0;   // collected
  std::size_t room_ = 0;  // kBlock once the buffer is taken
};

// The process-wide handles: the same object on every call, never closed.
const Handle& stdIn();
const Handle& stdOut();
const Handle& stdErr();

}  // namespace platform
