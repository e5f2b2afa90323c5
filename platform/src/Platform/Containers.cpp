#include "Platform/Containers.hpp"

#include <cstring>
#include <new>
#include <string>

#include "Platform/Error.hpp"

namespace platform {
namespace detail {
PathStack::~PathStack() {
  if (data_ != inline_) ::operator delete(data_);
}

bool PathStack::grow() noexcept {
  const std::size_t cap = cap_ * 2;
  auto* d = static_cast<void**>(::operator new(cap * sizeof(void*), std::nothrow));
  if (d == nullptr) return false;
  std::memcpy(d, data_, size_ * sizeof(void*));
  if (data_ != inline_) ::operator delete(data_);
  data_ = d;
  cap_ = cap;
  return true;
}
}  // namespace detail

void seqIndexError(std::int64_t i, std::size_t size) {
  fatal("index out of bounds in call to: index " + std::to_string(i) + " (length " + std::to_string(size) + ")");
}
}  // namespace platform
