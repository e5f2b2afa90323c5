#pragma once
// Transactional variables: cells read and written inside `atomically`, whose effects on all
// the variables a transaction touched take place together when it commits.
//
//   TVar<int> a(1), b(2);
//   atomically([&] { a.write(a.read() + b.read()); });   // one indivisible step
//
// A transaction runs its function on the calling thread against a private log: the first
// access of a variable copies its content into the log, later reads and writes use the copy.
// At the end the log is committed when no variable it read has been committed by another
// transaction meanwhile; otherwise the function runs again from the start. A transaction
// also restarts as soon as a newly read variable shows that an earlier read is stale, so a
// transaction never sees a mixture of two commits. When the function throws, the
// transaction is abandoned: nothing it wrote takes effect, and the exception propagates.
// A nested `atomically` joins the transaction around it.
//
// TVar::read and TVar::write outside a transaction throw FatalError; readTVarIO reads the
// committed content from anywhere. Commits are serialised by one process-wide lock, which
// suits the small transactions the family needs (a generator step, a counter).
//
// A variable's cell is a counted node (Platform/SharedNode.hpp) whose last drop queues instead
// of recursing, so variables that hold variables nested to any depth drop in constant stack.
#include "Platform/Cxx20.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/SharedNode.hpp"

namespace platform::stm {

namespace detail {

// The content and version are changed only under the commit lock, through handles that share
// the cell.
struct CellBase : SharedNode {
  CellBase() noexcept : SharedNode(&destroy) {}
  virtual ~CellBase() = default;
  static void destroy(SharedNode* n) noexcept { delete static_cast<CellBase*>(n); }
  mutable std::uint64_t version = 0;  // bumped by every commit that writes the cell
};

template <class T>
struct Cell final : CellBase {
  explicit Cell(T v) : value(std::move(v)) {}
  mutable T value;
};

struct CopyBase {
  virtual ~CopyBase() = default;
  virtual void commitTo(const CellBase& cell) = 0;
};

template <class T>
struct Copy final : CopyBase {
  explicit Copy(T v) : value(std::move(v)) {}
  void commitTo(const CellBase& cell) override { static_cast<const Cell<T>&>(cell).value = std::move(value); }
  T value;
};

struct Entry {
  NodeRef<CellBase> cell;
  std::uint64_t version;
  std::unique_ptr<CopyBase> copy;
  bool written = false;
};

// The process-wide commit lock.
std::mutex& stmLock() noexcept;

// Thrown inside a transaction to restart it; never escapes `atomically`.
struct Restart {};

class Log {
 public:
  // The entry of `cell`, adding it (with a copy of its committed content) on first access.
  template <class T>
  Copy<T>& entry(const Cell<T>* cell) {
    for (Entry& e : entries_)
      if (e.cell.get() == cell) return static_cast<Copy<T>&>(*e.copy);
    std::unique_ptr<Copy<T>> copy;
    std::uint64_t version;
    {
      std::lock_guard<std::mutex> lock(stmLock());
      if (!validLocked()) throw Restart{};
      version = cell->version;
      copy = std::make_unique<Copy<T>>(cell->value);
    }
    Copy<T>& ref = *copy;
    entries_.push_back(Entry{NodeRef<CellBase>::share(cell), version, std::move(copy)});
    return ref;
  }
  template <class T>
  void markWritten(const Cell<T>* cell) {
    for (Entry& e : entries_)
      if (e.cell.get() == cell) e.written = true;
  }
  // Commits when every entry is still current; false when the transaction must run again.
  bool commit();
  void clear() noexcept { entries_.clear(); }

 private:
  bool validLocked() const noexcept;
  std::vector<Entry> entries_;
};

// The transaction running on this thread, or null.
Log*& currentLog() noexcept;
[[noreturn]] void outsideTransaction();

}  // namespace detail

// True inside `atomically`.
inline bool inTransaction() noexcept { return detail::currentLog() != nullptr; }

template <class T>
class TVar {
 public:
  explicit TVar(T value) : cell_(new detail::Cell<T>(std::move(value))) {}

  // Inside a transaction: the content as this transaction sees it.
  T read() const { return log().entry(cell_.get()).value; }
  // Inside a transaction: sets the content that the transaction commits.
  void write(T value) const {
    detail::Log& l = log();
    l.entry(cell_.get()).value = std::move(value);
    l.markWritten(cell_.get());
  }
  // The committed content, from anywhere.
  T readTVarIO() const {
    std::lock_guard<std::mutex> lock(detail::stmLock());
    return cell_->value;
  }
  bool sameVar(const TVar& o) const noexcept { return cell_.get() == o.cell_.get(); }

 private:
  static detail::Log& log() {
    detail::Log* l = detail::currentLog();
    if (l == nullptr) detail::outsideTransaction();
    return *l;
  }
  NodeRef<detail::Cell<T>> cell_;
};

// Runs f() as one transaction and returns its result.
template <class F>
auto atomically(F&& f) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  if (detail::currentLog() != nullptr) return f();
  detail::Log log;
  struct Scope {
    explicit Scope(detail::Log* l) { detail::currentLog() = l; }
    ~Scope() { detail::currentLog() = nullptr; }
  };
  for (;;) {
    log.clear();
    Scope scope(&log);
    try {
      if constexpr (std::is_void_v<R>) {
        f();
        if (log.commit()) return;
      } else {
        R result = f();
        if (log.commit()) return result;
      }
    } catch (const detail::Restart&) {
    }
  }
}

}  // namespace platform::stm
