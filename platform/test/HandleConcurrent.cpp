/*
 * Eight threads write numbered lines and single characters to one shared handle, first in memory
 * and then over a temporary file, and the collected output is checked afterwards. Lines from
 * different threads may interleave in any order, but each write must arrive unbroken and each
 * thread's lines in sequence.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Handle.hpp"

namespace {
using platform::Handle;

constexpr int kThreads = 8;
// Even and a multiple of 100, so the expected counts of euro signs and flushes divide exactly.
constexpr int kLines = 500;

// Thread t writes kLines lines "t:i:<padding>\n", each in one call.
std::string line(int t, int i) {
  // Length and letter both depend on t, so a mixture of two threads' lines cannot match.
  return std::to_string(t) + ":" + std::to_string(i) + ":" + std::string(static_cast<std::size_t>(40 + t), 'a' + t) + "\n";
}
void writeFromThreads(const Handle& h) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([h, t] {  // each thread holds its own copy
      for (int i = 0; i < kLines; ++i) {
        if (i % 2 == 0) {
          h.putStr(line(t, i));
        } else {
          // A multi-byte character written as one call stays whole too.
          h.putStr(line(t, i));
          h.putChar(U'\u20ac');
        }
        if (i % 100 == 0) h.flush();
      }
    });
  for (auto& th : threads) th.join();
}

// Every character and line intact, and each thread's lines in its own order.
void checkOutput(std::string out) {
  const std::string euro = "\xe2\x82\xac";
  int euros = 0;
  // A euro sign can land in front of any line, so they are removed first; std::stoi below needs
  // the digits at the front.
  for (std::size_t at; (at = out.find(euro)) != std::string::npos; ++euros) out.erase(at, euro.size());
  EXPECT_EQ(euros, kThreads * kLines / 2);
  std::map<int, int> next;
  std::istringstream in(out);
  std::string l;
  int count = 0;
  while (std::getline(in, l)) {
    const int t = std::stoi(l);
    const int i = std::stoi(l.substr(l.find(':') + 1));
    ASSERT_EQ(l + "\n", line(t, i));
    // A thread not seen before starts at 0, as the map value-initialises new entries.
    ASSERT_EQ(next[t], i);
    next[t] = i + 1;
    ++count;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(HandleConcurrent, MemoryWritesStayWhole) {
  const Handle h = Handle::memory();
  writeFromThreads(h);
  EXPECT_EQ(h.writes().size(), static_cast<std::size_t>(kThreads * kLines + kThreads * kLines / 2));
  // Flushes happen at i = 0, 100, 200, 300 and 400: five per thread, 40 in all.
  EXPECT_EQ(h.flushCount(), static_cast<std::size_t>(kThreads * kLines / 100));
  checkOutput(h.contents());
}

TEST(HandleConcurrent, StreamWritesStayWhole) {
  std::FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  const Handle h = Handle::fromFile(fp, true);
  writeFromThreads(h);
  h.flush();
  std::rewind(fp);
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) out.append(buf, n);
  checkOutput(out);
}

}  // namespace
