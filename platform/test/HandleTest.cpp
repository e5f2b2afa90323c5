#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Error.hpp"
#include "Platform/Handle.hpp"
#include "Platform/Text.hpp"

namespace {
using platform::Handle;

// A pipe whose ends are closed at the end of the test unless taken over by a stream.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  std::FILE* take(int end, const char* mode) {
    std::FILE* fp = ::fdopen(fds[end], mode);
    EXPECT_NE(fp, nullptr);
    fds[end] = -1;
    return fp;
  }
};

std::string readAll(int fd) {
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

TEST(Handle, MemoryHandleRecordsEachWrite) {
  const Handle h = Handle::memory();
  h.putStr("ab");
  h.putChar(U'\u00e9');
  h.putStr("");
  h.flush();
  h.putStr("cd");
  h.flush();
  EXPECT_EQ(h.writes(), (std::vector<std::string>{"ab", "\xc3\xa9", "", "cd"}));
  EXPECT_EQ(h.contents(), "ab\xc3\xa9"
                          "cd");
  EXPECT_EQ(h.flushCount(), 2u);
  EXPECT_TRUE(h.isMemory());
  EXPECT_TRUE(h.isWritable());
  EXPECT_FALSE(h.isTerminalDevice());
  EXPECT_TRUE(Handle::memory(true).isTerminalDevice());
  EXPECT_EQ(h.file(), nullptr);
  EXPECT_EQ(h.waitingInput(), 0u);
}

TEST(Handle, CopiesDenoteOneHandle) {
  const Handle a = Handle::memory();
  const Handle b = a;
  b.putStr("x");
  a.putStr("y");
  EXPECT_EQ(a.contents(), "xy");
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == Handle::memory());
  EXPECT_EQ(&platform::stdOut(), &platform::stdOut());
  EXPECT_EQ(platform::stdIn().file(), stdin);
  EXPECT_EQ(platform::stdOut().file(), stdout);
  EXPECT_EQ(platform::stdErr().file(), stderr);
  EXPECT_EQ(platform::stdErr().name(), "<stderr>");
}

TEST(Handle, CharactersAreWrittenAsUtf8) {
  struct Case { char32_t c; const char* bytes; };
  const Case cases[] = {
      {U'A', "A"},
      {0x00E9, "\xc3\xa9"},
      {0x07FF, "\xdf\xbf"},
      {0x0800, "\xe0\xa0\x80"},
      {0x20AC, "\xe2\x82\xac"},
      {0xFFFD, "\xef\xbf\xbd"},
      {0x1F600, "\xf0\x9f\x98\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
      {0xD800, "\xef\xbf\xbd"},      // surrogates and values above U+10FFFF: U+FFFD
      {0xDFFF, "\xef\xbf\xbd"},
      {0x110000, "\xef\xbf\xbd"},
      {0xFFFFFFFF, "\xef\xbf\xbd"},
  };
  for (const auto& c : cases) {
    const Handle h = Handle::memory();
    h.putChar(c.c);
    EXPECT_EQ(h.contents(), c.bytes) << std::hex << static_cast<unsigned>(c.c);
  }
  const Handle h = Handle::memory();
  h.putChar(0);
  EXPECT_EQ(h.contents(), std::string(1, '\0'));
}

TEST(Handle, TextIsOneWrite) {
  const Handle h = Handle::memory();
  const platform::Text t = platform::Text::fromUtf8("<h\xc3\xa9llo>");
  h.putText(t.slice(1, 6));  // a slice writes only its own bytes
  h.putText(platform::Text());
  EXPECT_EQ(h.writes(), (std::vector<std::string>{"h\xc3\xa9llo", ""}));
}

TEST(Handle, InvalidUtf8IsRejectedBeforeWriting) {
  const Handle h = Handle::memory();
  try {
    h.putStr("ok\xed\xa0\x80");  // an encoded surrogate
    ADD_FAILURE() << "no exception";
  } catch (const platform::UnicodeException& e) {
    EXPECT_EQ(e.offset(), 2u);
    EXPECT_EQ(e.byte(), 0xed);
  }
  EXPECT_TRUE(h.writes().empty());
}

TEST(Handle, FileHandleWritesOnlyThroughItsBufferUntilFlushed) {
  Pipe p;
  std::FILE* fp = p.take(1, "w");
  {
    const Handle h = Handle::fromFile(fp, true);
    h.putStr("hello ");
    h.putChar(U'\u20ac');
    // Nothing flushed yet: the pipe is empty.
    ASSERT_EQ(::fcntl(p.fds[0], F_SETFL, O_NONBLOCK), 0);
    char c;
    EXPECT_EQ(::read(p.fds[0], &c, 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    h.flush();
    char buf[16];
    EXPECT_EQ(::read(p.fds[0], buf, sizeof buf), 9);
    EXPECT_EQ(std::string(buf, 9), "hello \xe2\x82\xac");
    EXPECT_TRUE(h.isWritable());
    EXPECT_FALSE(h.isTerminalDevice());
    EXPECT_EQ(h.file(), fp);
    EXPECT_FALSE(h.isMemory());
  }
  // The owning handle closed the stream: the reader sees end of file.
  ASSERT_EQ(::fcntl(p.fds[0], F_SETFL, 0), 0);
  EXPECT_EQ(readAll(p.fds[0]), "");
}

TEST(Handle, BorrowedStreamStaysOpen) {
  Pipe p;
  std::FILE* fp = p.take(1, "w");
  { Handle::fromFile(fp, false).putStr("kept"); }
  EXPECT_GE(std::fputs(" open", fp), 0);  // still usable after the handle is gone
  std::fclose(fp);
  EXPECT_EQ(readAll(p.fds[0]), "kept open");
}

TEST(Handle, WritingToAReadOnlyStreamThrows) {
  std::FILE* fp = std::fopen("/dev/null", "r");
  ASSERT_NE(fp, nullptr);
  const Handle h = Handle::fromFile(fp, true, "<readonly>");
  EXPECT_FALSE(h.isWritable());
  try {
    h.putStr("x");
    ADD_FAILURE() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::error_code(EBADF, std::generic_category()));
    EXPECT_STREQ(e.what(), "<readonly>: putStr: Bad file descriptor");
  }
  EXPECT_THROW(h.putChar(U'x'), std::system_error);
}

TEST(Handle, FlushErrorsThrow) {
  std::FILE* fp = std::fopen("/dev/full", "w");
  if (fp == nullptr) GTEST_SKIP() << "no /dev/full";
  const Handle h = Handle::fromFile(fp, true, "<full>");
  h.putStr("x");  // buffered: the device is not reached yet
  try {
    h.flush();
    ADD_FAILURE() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::error_code(ENOSPC, std::generic_category()));
    EXPECT_STREQ(e.what(), "<full>: flush: No space left on device");
  }
}

// A stream whose n-th write fails with EIO and whose other writes succeed, recording what
// arrives. A failed write is reported once, as system_error, and nothing is sent twice: what
// arrives is a prefix of what was written. The C library, handed a text larger than its buffer,
// used to send the failed block again (one byte of it twice) and report success.
struct FailingOnce {
  std::string out;
  int calls = 0;
  int failAt = 0;
  static ssize_t write(void* cookie, const char* bytes, size_t n) {
    auto* self = static_cast<FailingOnce*>(cookie);
    if (++self->calls == self->failAt) {
      errno = EIO;
      return -1;
    }
    self->out.append(bytes, n);
    return static_cast<ssize_t>(n);
  }
};

TEST(Handle, AWriteThatFailsOnceIsReportedAndNotRepeated) {
  std::string text(1000003, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('!' + i * 7 % 89);
  const struct {
    const char* name;
    std::size_t piece;  // the text is written in pieces of this size
    int failAt;
  } cases[] = {
      {"one text, the first write fails", text.size(), 1},
      {"one text, a later write fails", text.size(), 3},
      {"large pieces", 65536, 2},
      {"small pieces", 10, 5},
      {"the flush fails", text.size(), 1000},
      {"no failure", 4096, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FailingOnce sink;
    sink.failAt = c.failAt == 1000 ? 0 : c.failAt;
    cookie_io_functions_t io{};
    io.write = &FailingOnce::write;
    std::FILE* fp = ::fopencookie(&sink, "w", io);
    ASSERT_NE(fp, nullptr);
    Handle h = Handle::fromFile(fp, true, "cookie");
    int errors = 0;
    auto attempt = [&](auto&& f) {
      try {
        f();
      } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EIO);
        ++errors;
      }
    };
    for (std::size_t off = 0; off < text.size() && errors == 0; off += c.piece)
      attempt([&] { h.putStr(std::string_view(text).substr(off, c.piece)); });
    if (c.failAt == 1000) sink.failAt = sink.calls + 1;  // the first write after the pieces
    if (errors == 0) attempt([&] { h.flush(); });
    EXPECT_EQ(errors, c.failAt == 0 ? 0 : 1);
    // Reported where it happened: nothing is left over for the close.
    EXPECT_NO_THROW(h.close());
    ASSERT_LE(sink.out.size(), text.size());
    EXPECT_EQ(sink.out, text.substr(0, sink.out.size()));
    if (c.failAt == 0) {
      EXPECT_EQ(sink.out.size(), text.size());
    }
  }
}

// Streams over a descriptor are written past the C library's buffer when unbuffered or
// line-buffered, or given more than a buffer, after what the buffer holds: the order with the
// stream's own output is kept.
TEST(Handle, WritesPastTheBufferKeepTheOrder) {
  for (int mode : {_IONBF, _IOLBF, _IOFBF}) {
    SCOPED_TRACE(mode);
    Pipe p;
    std::FILE* fp = p.take(1, "w");
    ASSERT_EQ(std::setvbuf(fp, nullptr, mode, mode == _IONBF ? 0 : 4096), 0);
    const Handle h = Handle::fromFile(fp, true, "pipe");
    std::fputs("c:", fp);
    h.putStr("one\ntwo ");
    std::fputs("c", fp);
    h.putStr(std::string(5000, 'x'));
    h.close();
    EXPECT_EQ(readAll(p.fds[0]), "c:one\ntwo c" + std::string(5000, 'x'));
  }
}

TEST(Handle, Writability) {
  Pipe p;
  const Handle readEnd = Handle::fromFile(p.take(0, "r"), true);
  const Handle writeEnd = Handle::fromFile(p.take(1, "w"), true);
  EXPECT_FALSE(readEnd.isWritable());
  EXPECT_TRUE(writeEnd.isWritable());
  // A stream opened for reading over a read-write descriptor is not writable.
  const int fd = ::open("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  const Handle h = Handle::fromFile(::fdopen(fd, "r"), true);
  EXPECT_FALSE(h.isWritable());
  EXPECT_TRUE(Handle::fromFile(std::tmpfile(), true).isWritable());
}

TEST(Handle, TerminalDevice) {
  Pipe p;
  EXPECT_FALSE(Handle::fromFile(p.take(1, "w"), true).isTerminalDevice());
  EXPECT_FALSE(Handle::fromFile(std::tmpfile(), true).isTerminalDevice());
  char buf[8];
  EXPECT_FALSE(Handle::fromFile(::fmemopen(buf, sizeof buf, "w"), true).isTerminalDevice());
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  {
    const Handle t = Handle::fromFile(::fdopen(slave, "w"), true);
    EXPECT_TRUE(t.isTerminalDevice());
    EXPECT_TRUE(t.isWritable());
  }
  ::close(master);
}

TEST(Handle, WaitingInputCountsTheStreamBuffer) {
  Pipe p;
  ASSERT_EQ(::write(p.fds[1], "hello\n", 6), 6);
  ::close(p.fds[1]);
  p.fds[1] = -1;
  const Handle h = Handle::fromFile(p.take(0, "r"), true);
  EXPECT_EQ(h.waitingInput(), 0u);  // nothing read from the descriptor yet
  EXPECT_EQ(std::fgetc(h.file()), 'h');
  EXPECT_EQ(h.waitingInput(), 5u);
  EXPECT_EQ(std::ungetc('x', h.file()), 'x');  // a different character: the backup area
  EXPECT_EQ(h.waitingInput(), 6u);
  EXPECT_EQ(std::fgetc(h.file()), 'x');
  EXPECT_EQ(std::fgetc(h.file()), 'e');
  EXPECT_EQ(h.waitingInput(), 4u);
  h.discardBufferedInput();
  EXPECT_EQ(h.waitingInput(), 0u);
  EXPECT_EQ(std::fgetc(h.file()), EOF);  // the rest was in the buffer, now dropped
}

TEST(Handle, DiscardKeepsPendingOutput) {
  std::FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  const Handle h = Handle::fromFile(fp, true);
  h.putStr("pending");
  EXPECT_EQ(h.waitingInput(), 0u);
  h.discardBufferedInput();
  h.flush();
  struct stat st{};
  ASSERT_EQ(::fstat(::fileno(fp), &st), 0);
  EXPECT_EQ(st.st_size, 7);
}

TEST(Handle, Names) {
  Pipe p;
  const int fd = p.fds[1];
  const Handle h = Handle::fromFile(p.take(1, "w"), true);
  EXPECT_EQ(h.name(), "<file descriptor: " + std::to_string(fd) + ">");
  EXPECT_EQ(Handle::fromFile(std::tmpfile(), true, "log").name(), "log");
  EXPECT_EQ(platform::stdIn().name(), "<stdin>");
  EXPECT_EQ(platform::stdOut().name(), "<stdout>");
  try {
    (void)Handle::fromFile(nullptr, false);
    ADD_FAILURE() << "no exception";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Handle.fromFile: null stream");
  }
}

TEST(Handle, MemoryQueriesOnAFileHandleAreFatal) {
  const Handle h = Handle::fromFile(std::tmpfile(), true);
  try {
    (void)h.writes();
    ADD_FAILURE() << "no exception";
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "Handle.writes: not a memory handle");
  }
  EXPECT_THROW((void)h.contents(), platform::FatalError);
  EXPECT_THROW((void)h.flushCount(), platform::FatalError);
}

}  // namespace
