/*
 * Tests the writers, capability tests, queries and reply parsers at three levels: in-memory
 * handles that record writes, a pipe and a pseudo-terminal, and plain strings for the parsers. In
 * the pseudo-terminal tests a responder thread plays the terminal, so it is started before the
 * query that waits for its answer. Those tests replace descriptor 0 and the capability test
 * changes the environment; both belong to the whole process, so the old state is put back
 * afterwards and the tests cannot share a process in parallel.
 */
#include "System/Console/ANSI.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "Platform/Terminal.hpp"

namespace a = system_::console::ansi;
namespace t = system_::console::ansi::types;
using t::ConsoleLayer;

namespace {

// Sets or unsets environment variables for one test and puts the old values back.
class Env {
 public:
  // The old value is saved before the change. A null value removes the variable, whereas "" leaves
  // it present but empty, a difference the INSIDE_EMACS rows depend on.
  void set(const char* name, const char* value) {
    remember(name);
    if (value == nullptr) ::unsetenv(name);
    else ::setenv(name, value, 1);
  }
  ~Env() {
    for (auto& [name, old] : saved_) {
      if (old) ::setenv(name.c_str(), old->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  // Keeps just the first value seen for a name. Saving again on a second set would record the
  // test's own value and lose the original.
  void remember(const char* name) {
    for (auto& s : saved_)
      if (s.first == name) return;
    saved_.emplace_back(name, platform::lookupEnv(name));
  }
  // An empty optional means the variable did not exist, so the destructor unsets it instead of
  // setting it to "".
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(Writers, EachWritesItsBuilderTextOnceWithoutFlushing) {
  auto h = platform::Handle::memory();
  a::hCursorUp(h, 0);
  a::hCursorForward(h, 0);
  a::hScrollPageDown(h, 0);
  // An empty builder text must cause no write at all, not a write of an empty string, which would
  // show up here as an entry.
  EXPECT_TRUE(h.writes().empty());
  a::hCursorDownLine(h, 0);
  a::hSetSGR(h, {});
  a::hSetCursorPosition(h, 4, 9);
  a::hClearScreen(h);
  a::hReportLayerColor(h, ConsoleLayer::Background);
  a::hSetTitle(h, "x\x07y");
  a::hHyperlinkWithId(h, "i", "u", "w");
  a::hSaveCursor(h);
  a::hUseAlternateScreenBuffer(h);
  a::hHideCursor(h);
  // Ten calls must give ten entries, so a writer that split its text would fail. The hyperlink's
  // opening, text and closing form a single entry.
  EXPECT_EQ(h.writes(), (std::vector<std::string>{"\x1b[1G", "\x1b[m", "\x1b[5;10H", "\x1b[2J", "\x1b]11;?\x1b\\",
                                                  "\x1b]0;xy\x1b\\", "\x1b]8;id=i;u\x1b\\w\x1b]8;;\x1b\\", "\x1b" "7",
                                                  "\x1b[?1049h", "\x1b[?25l"}));
  EXPECT_EQ(h.flushCount(), 0u);
}

TEST(Writers, BlockBufferedFileSeesNothingUntilFlushed) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::FILE* fp = ::fdopen(fds[1], "w");
  ASSERT_NE(fp, nullptr);
  // Must come before any output on the stream. Full buffering with 4096 bytes holds the few bytes
  // written below, so only a flush can move them into the pipe.
  std::setvbuf(fp, nullptr, _IOFBF, 4096);
  auto h = platform::Handle::fromFile(fp, true);
  a::hClearScreen(h);
  a::hSetSGR(h, {t::Reset{}});
  pollfd p{fds[0], POLLIN, 0};
  // A zero timeout makes poll return at once; the result 0 means no byte has reached the pipe yet.
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  h.flush();
  char buf[64];
  ssize_t n = ::read(fds[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "\x1b[2J\x1b[0m");
  ::close(fds[0]);
}

TEST(Capabilities, FromTermAndInsideEmacs) {
  auto tty = platform::Handle::memory(true);
  auto file = platform::Handle::memory(false);
  struct Case {
    const char* term;  // nullptr: unset
    const char* emacs;
    bool ttyAnsi, ttyColor, fileColor;
  };
  // TERM is matched exactly, so "Dumb" and "dumb " still count as capable. With "dumb" and
  // INSIDE_EMACS present, even if empty, colour is supported on the file handle too, because that
  // branch does not ask for a terminal; with "xterm" the file handle gets no colour.
  const Case cases[] = {
      {nullptr, nullptr, true, true, false},  {"dumb", nullptr, false, false, false},
      {"Dumb", nullptr, true, true, false},   {"dumb ", nullptr, true, true, false},
      {"", nullptr, true, true, false},       {"xterm", nullptr, true, true, false},
      {"dumb", "", false, true, true},        {"dumb", "29.1,comint", false, true, true},
      {nullptr, "", true, true, false},       {"xterm", "", true, true, false},
  };
  for (const Case& c : cases) {
    // Lives for one row, so its destructor restores both variables before the next row saves them
    // again.
    Env env;
    env.set("TERM", c.term);
    env.set("INSIDE_EMACS", c.emacs);
    SCOPED_TRACE(std::string("TERM=") + (c.term ? c.term : "(unset)") + " INSIDE_EMACS=" + (c.emacs ? c.emacs : "(unset)"));
    EXPECT_EQ(a::hSupportsANSI(tty), c.ttyAnsi);
    EXPECT_FALSE(a::hSupportsANSI(file));
    EXPECT_EQ(a::hSupportsANSIColor(tty), c.ttyColor);
    EXPECT_EQ(a::hSupportsANSIColor(file), c.fileColor);
    // Compared with a filled optional, so an absent answer would fail even in the rows where false
    // is wanted.
    EXPECT_EQ(a::hSupportsANSIWithoutEmulation(tty), std::optional<bool>(c.ttyAnsi));
  }
}

// ---- Pseudo-terminal tests -------------------------------------------------------------------

namespace {

// A pseudo-terminal whose slave is standard input for the test, with a responder on the
// master that waits for a request and then answers (or stays silent).
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    savedStdin_ = ::dup(0);
    ASSERT_GE(savedStdin_, 0);
    // Descriptor 0 must be duplicated before this, since dup2 closes the old standard input.
    ASSERT_EQ(::dup2(slave_, 0), 0);
    // An end-of-file or error flag left on stdin by earlier use would otherwise carry over to the
    // new descriptor.
    std::clearerr(stdin);
    // The stream gets its own duplicate, so closing it does not close slave_.
    std::FILE* fp = ::fdopen(::dup(slave_), "w");
    ASSERT_NE(fp, nullptr);
    out_ = platform::Handle::fromFile(fp, true, "pty");
    ASSERT_EQ(::tcgetattr(0, &before_), 0);
  }
  void TearDown() override {
    // The thread uses master_ and seen_, so it has to end before the descriptors are closed;
    // destroying a thread that is still joinable would terminate the process.
    if (responder_.joinable()) responder_.join();
    termios after{};
    // Has to run while descriptor 0 is still the pseudo-terminal; after the dup2 below it would
    // read the modes of the real standard input.
    ASSERT_EQ(::tcgetattr(0, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag) << "echo and line mode are restored";
    ::dup2(savedStdin_, 0);
    ::close(savedStdin_);
    std::clearerr(stdin);
    out_ = platform::Handle::memory();
    ::close(slave_);
    ::close(master_);
  }
  // Answers `reply` once `trigger` has been seen on the master, then keeps collecting what
  // the terminal receives until `until` is seen or 2 s pass. An empty reply answers nothing.
  void respond(std::string trigger, std::string reply, std::string until = {}) {
    // The strings are captured by copy because respond returns while the thread is still running.
    responder_ = std::thread([this, trigger, reply, until] {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      bool answered = false;
      while (std::chrono::steady_clock::now() < deadline) {
        // The short wait lets the loop check its deadline again about every 50 ms, even when
        // nothing arrives.
        pollfd p{master_, POLLIN, 50};
        if (::poll(&p, 1, 50) > 0) {
          char buf[256];
          ssize_t n = ::read(master_, buf, sizeof buf);
          if (n > 0) seen_.append(buf, static_cast<std::size_t>(n));
        }
        // Searches all text gathered so far, since a request may arrive split over several reads.
        if (!answered && seen_.find(trigger) != std::string::npos) {
          answered = true;
          if (!reply.empty()) (void)!::write(master_, reply.data(), reply.size());
          if (until.empty()) return;
        }
        if (answered && seen_.find(until) != std::string::npos) return;
      }
    });
  }
  // Bytes typed at the terminal before the reader runs.
  void type(const std::string& s) { ASSERT_EQ(::write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  // Joining first ends the thread's writes to seen_, so the string can be read without a lock.
  std::string seen() {
    if (responder_.joinable()) responder_.join();
    return seen_;
  }

  int master_ = -1, slave_ = -1, savedStdin_ = -1;
  termios before_{};
  platform::Handle out_ = platform::Handle::memory();
  std::thread responder_;
  std::string seen_;
};

using Pos = std::pair<std::int64_t, std::int64_t>;

}  // namespace

TEST_F(Pty, CursorPositionReplies) {
  respond("\x1b[6n", "\x1b[12;40R");
  EXPECT_EQ(a::hGetCursorPosition(out_), std::optional<Pos>(Pos{11, 39}));
}

// Positions are lowered by one without clamping, so a reported 0;0 comes back as -1, -1.
TEST_F(Pty, CursorPositionOrigin) {
  respond("\x1b[6n", "\x1b[0;0R");
  EXPECT_EQ(a::hGetCursorPosition(out_), std::optional<Pos>(Pos{-1, -1}));
}

// Neither piece is a full reply: the first lacks the second number, the other the first.
TEST_F(Pty, CursorPositionGarbage) {
  respond("\x1b[6n", "\x1b[12R\x1b[;5R");
  EXPECT_EQ(a::hGetCursorPosition(out_), std::nullopt);
}

TEST_F(Pty, CursorPositionNotAReply) {
  respond("\x1b[6n", "hello\n");
  EXPECT_EQ(a::hGetCursorPosition(out_), std::nullopt);
}

TEST_F(Pty, SilentTerminalTimesOut) {
  respond("\x1b[6n", "");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(a::hGetCursorPosition(out_), std::nullopt);
  // The lower bound sits 50 ms under the 500 ms limit to leave room for timer differences.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
}

TEST_F(Pty, StaleInputIsDiscarded) {
  // Queued before the request. If the query did not discard pending input, it would take this for
  // its reply and return 98, 98.
  type("\x1b[99;99R");
  ::usleep(20000);
  respond("\x1b[6n", "\x1b[1;1R");
  EXPECT_EQ(a::hGetCursorPosition(out_), std::optional<Pos>(Pos{0, 0}));
}

TEST_F(Pty, LayerColourBothTerminators) {
  respond("\x1b]10;?\x1b\\", "\x1b]10;rgb:ffff/8080/0000\x1b\\");
  EXPECT_EQ(a::hGetLayerColor(out_, ConsoleLayer::Foreground), (platform::RGB<std::uint16_t>{0xFFFF, 0x8080, 0}));
  // Assigning a new thread to one that is still joinable would terminate the process, so the first
  // responder is joined before the second respond.
  responder_.join();
  respond("\x1b]11;?\x1b\\", "\x1b]11;rgb:ff/00/80\x07");
  EXPECT_EQ(a::hGetLayerColor(out_, ConsoleLayer::Background), (platform::RGB<std::uint16_t>{0xFF00, 0, 0x8000}));
}

TEST_F(Pty, LayerColourWrongLayerStopsAtTheDifference) {
  respond("\x1b]10;?\x1b\\", "\x1b]11;rgb:ff/00/80\x07");
  EXPECT_EQ(a::hGetLayerColor(out_, ConsoleLayer::Foreground), std::nullopt);
}

TEST_F(Pty, TerminalSize) {
  // Waiting for ESC 8 keeps the responder collecting after its answer, so seen() also includes the
  // cursor restore. The size is not lowered by one: the 1-based corner 24;80 is already the count
  // of rows and columns.
  respond("\x1b[6n", "\x1b[24;80R", "\x1b" "8");
  EXPECT_EQ(a::hGetTerminalSize(out_), std::optional<Pos>(Pos{24, 80}));
  EXPECT_EQ(seen(), "\x1b" "7\x1b[10000;10000H\x1b[6n\x1b" "8");
}

TEST_F(Pty, TerminalSizeSilent) {
  respond("\x1b[6n", "", "\x1b" "8");
  EXPECT_EQ(a::hGetTerminalSize(out_), std::nullopt);
  // The cursor must be restored even when no reply comes. The text must match exactly.
  EXPECT_EQ(seen(), "\x1b" "7\x1b[10000;10000H\x1b[6n\x1b" "8");
}

TEST_F(Pty, ReportReaderTerminators) {
  // The readers leave the terminal mode alone, so the test switches it itself: in line mode the
  // typed bytes, which contain no newline, would not be delivered.
  platform::RawInput raw(0);
  // ESC then BEL does not end a colour reply; the BEL after that ESC is not a terminator.
  type("\x1b]10;rgb:1/2/3\x1b\x07zz\x07");
  EXPECT_EQ(a::getReportedLayerColor(ConsoleLayer::Foreground), "\x1b]10;rgb:1/2/3\x1b\x07zz\x07");
  // A start mismatch stops at the differing character and leaves the rest unread.
  type("\x1b]11;x");
  EXPECT_EQ(a::getReportedLayerColor(ConsoleLayer::Foreground), "\x1b]11");
  // Picks up the ";x" left by the mismatch, which proves it was not consumed. If the empty
  // terminator counted, the result would end at ";".
  EXPECT_EQ(a::getReport(";", {"", "x"}), ";x");
}

TEST(Reports, EmptyTerminatorListIsFatal) {
  try {
    a::getReport("\x1b[", {});
    FAIL();
  } catch (const platform::FatalError& e) {
    EXPECT_STREQ(e.what(), "getReport requires a list of terminating sequences.");
    // ASSERT stops the test here on a wrong size, so the indexing below stays within bounds.
    ASSERT_EQ(e.callStack().entries().size(), 1u);
    EXPECT_EQ(e.callStack().entries()[0].file, "src/System/Console/ANSI/Unix");
    EXPECT_EQ(e.callStack().entries()[0].line, 106);
    EXPECT_EQ(e.callStack().entries()[0].startColumn, 18);
  }
}

TEST(Replies, Parsers) {
  using R = platform::RGB<std::uint16_t>;
  struct PosCase {
    const char* in;
    std::optional<Pos> want;
  };
  // The parser keeps the numbers as sent, so 12;40 stays 12, 40 where the query gives 11, 39. A
  // missing number, final R or ESC is refused, and so is a plus sign.
  for (auto c : {PosCase{"\x1b[12;40R", Pos{12, 40}}, PosCase{"\x1b[1;1Rrest", Pos{1, 1}}, PosCase{"\x1b[12R", {}},
                 PosCase{"\x1b[;5R", {}}, PosCase{"\x1b[1;R", {}}, PosCase{"\x1b[1;2", {}}, PosCase{"[1;2R", {}},
                 PosCase{"\x1b[1;+2R", {}}, PosCase{"", {}}}) {
    auto r = a::cursorPosition(c.in);
    std::optional<Pos> got;
    if (r.size() == 1) got = r[0].first;
    EXPECT_EQ(got, c.want) << c.in;
  }
  EXPECT_EQ(a::cursorPosition("\x1b[1;1Rrest")[0].second, "rest");
  struct ColCase {
    ConsoleLayer layer;
    const char* in;
    std::optional<R> want;
  };
  // Digits fill the 16 bits from the high end, with zeros below: f becomes F000, ff becomes FF00
  // and abc becomes ABC0. Unequal lengths, five digits, no digits, a non-hex digit, the other
  // layer's number and a lone closing ESC give no reading.
  const ColCase cols[] = {
      {ConsoleLayer::Foreground, "\x1b]10;rgb:ffff/8080/0000\x1b\\", R{0xFFFF, 0x8080, 0}},
      {ConsoleLayer::Foreground, "\x1b]10;rgb:ffff/8080/0000\x07", R{0xFFFF, 0x8080, 0}},
      {ConsoleLayer::Background, "\x1b]11;rgb:ff/00/80\x07", R{0xFF00, 0, 0x8000}},
      {ConsoleLayer::Background, "\x1b]11;rgb:f/0/8\x07", R{0xF000, 0, 0x8000}},
      {ConsoleLayer::Background, "\x1b]11;rgb:abc/ABC/0aB\x07", R{0xABC0, 0xABC0, 0x0AB0}},
      {ConsoleLayer::Foreground, "\x1b]10;rgb:ff/fff/ff\x07", std::nullopt},
      {ConsoleLayer::Foreground, "\x1b]10;rgb:fffff/fffff/fffff\x07", std::nullopt},
      {ConsoleLayer::Foreground, "\x1b]10;rgb:fg/00/00\x07", std::nullopt},
      {ConsoleLayer::Foreground, "\x1b]10;rgb://\x07", std::nullopt},
      {ConsoleLayer::Foreground, "\x1b]11;rgb:ff/00/80\x07", std::nullopt},
      {ConsoleLayer::Foreground, "\x1b]10;rgb:ff/00/80\x1b", std::nullopt},
  };
  for (const ColCase& c : cols) {
    auto r = a::layerColor(c.layer, c.in);
    std::optional<R> got;
    // Only a single reading counts as a result, so an ambiguous parse would fail the rows that
    // expect a colour.
    if (r.size() == 1) got = r[0].first;
    EXPECT_EQ(got, c.want) << c.in;
  }
}
