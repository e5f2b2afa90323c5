/*
 * Checks a transaction's log against the cells' versions and installs its writes under one
 * process-wide lock, while each thread keeps its own current-log pointer.
 */
#include "Platform/Cell/TVar.hpp"

#include "Platform/Error.hpp"

namespace platform::stm::detail {

std::mutex& stmLock() noexcept {
  static std::mutex m;
  return m;
}

Log*& currentLog() noexcept {
  thread_local Log* log = nullptr;
  return log;
}

void outsideTransaction() { fatal("TVar: read or write outside a transaction"); }

bool Log::validLocked() const noexcept {
  for (const Entry& e : entries_)
    if (e.cell->version != e.version) return false;
  return true;
}

bool Log::commit() {
  std::lock_guard<std::mutex> lock(stmLock());
  // Checking and installing share one lock hold, so no other commit can come between them.
  if (!validLocked()) return false;
  for (Entry& e : entries_) {
    if (!e.written) continue;
    e.copy->commitTo(*e.cell.get());
    ++e.cell->version;
  }
  return true;
}

}  // namespace platform::stm::detail
