/*
 * Fills seed words from the kernel and writes generator states as text, with one template serving
 * both state widths so their text has the same form.
 */
#include "Platform/SplitMix.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

std::uint64_t systemSeed() {
  std::uint64_t w = 0;
  auto* p = reinterpret_cast<unsigned char*>(&w);
  std::size_t got = 0;
  while (got < sizeof w) {
    // The kernel may deliver fewer bytes than asked, so each pass requests only the rest: after 3
    // bytes, the next asks for 5.
    const ssize_t n = ::getrandom(p + got, sizeof w - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    got += static_cast<std::size_t>(n);
  }
  return w;
}

namespace {
template <class G>
void showGen(int d, const G& g, std::string& out) {
  if (d > 10) out.push_back('(');
  out.append("SMGen ").append(std::to_string(g.seed)).push_back(' ');
  out.append(std::to_string(g.gamma));
  if (d > 10) out.push_back(')');
}
}  // namespace

void splitmix::showsPrecSMGen(int d, const SMGen& g, std::string& out) { showGen(d, g, out); }
void splitmix32::showsPrecSMGen(int d, const SMGen& g, std::string& out) { showGen(d, g, out); }

}  // namespace platform
