// The bar in a real terminal: a helper program draws it inside a detached tmux session, and
// the pane's screen is read back.
#include "System/ProgressBar.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pb = system_::progressbar;

namespace {

// Runs a shell command and returns its standard output.
std::string capture(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  ::pclose(p);
  return out;
}

// A tmux server of its own (its own socket), killed when the test ends, however it ends.
class TmuxServer {
 public:
  TmuxServer() : socket_("gaugeline-test-" + std::to_string(::getpid())) {}
  ~TmuxServer() {
    // The server leaves its socket file behind; take its path while the server runs.
    std::string path = capture(tmux() + " display-message -p '#{socket_path}' 2>/dev/null");
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    (void)std::system((tmux() + " kill-server >/dev/null 2>&1").c_str());
    if (!path.empty()) ::unlink(path.c_str());
  }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;
  std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }

 private:
  std::string socket_;
};

std::vector<std::string> nonEmptyLines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string l; std::getline(in, l);) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (!l.empty()) lines.push_back(l);
  }
  return lines;
}

TEST(ProgressBarTerminal, TheBarDrawnInARealTerminalShowsOneLineRedrawnInPlace) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  constexpr int columns = 60;
  TmuxServer server;
  const std::string start = server.tmux() + " new-session -d -s bar -x " + std::to_string(columns) +
                            " -y 8 '" GAUGELINE_TERMINAL_BAR " 8; echo __END__; sleep 30'";
  ASSERT_EQ(std::system(start.c_str()), 0);

  std::string screen;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    screen = capture(server.tmux() + " capture-pane -p -t bar 2>/dev/null");
    if (screen.find("__END__") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(screen.find("__END__"), std::string::npos) << screen;

  // The width came from the terminal: the finished bar fills the pane's 60 columns.
  pb::Style<std::monostate> style = pb::defStyle();
  style.styleWidth = pb::ConstantWidth{columns};
  std::string finished = pb::renderProgressBar(style, pb::Progress<std::monostate>{8, 8, {}}, pb::Timing{}).toString();
  ASSERT_EQ(finished.size(), static_cast<std::size_t>(columns));
  // Nine drawings (the first and eight updates), each over the previous one: one bar line is
  // left, in its final state, followed by what the shell printed after the program.
  EXPECT_EQ(nonEmptyLines(screen), (std::vector<std::string>{finished, "__END__"})) << screen;
}

}  // namespace
