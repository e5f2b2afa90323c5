#include "Platform/FileSystem/Temp.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform::fs {

namespace {
[[noreturn]] void fail(int e, const std::string& what) { throw std::system_error(e, std::generic_category(), what); }
}  // namespace

std::string getTemporaryDirectory() {
  const char* t = std::getenv("TMPDIR");
  return t != nullptr && *t != '\0' ? std::string(t) : std::string("/tmp");
}

std::string canonicalizePath(const std::string& path) {
  char* r = ::realpath(path.c_str(), nullptr);
  if (r == nullptr) fail(errno, path);
  std::string s(r);
  std::free(r);
  return s;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

void checkTemplate(const std::string& templ) {
  if (templ.find('/') != std::string::npos || templ.find('\0') != std::string::npos)
    fail(EINVAL, "template \"" + templ + "\": a name, not a path");
}

void createDirectory(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) != 0) fail(errno, path);
}

namespace {

// The walk of removeDirectoryRecursive. It goes down one directory at a time by a descriptor
// relative to its parent, so no path grows with the depth, and keeps the directory streams of
// the last `openLevels` levels only: deeper, a parent's stream is closed and the parent is
// opened again by ".." on the way back (its device and inode checked against those seen on the
// way down, so that a tree moved meanwhile is never followed out of the directory) and read
// again from its start. The walk and its descriptors are bounded whatever the depth: at most
// openLevels + 1 descriptors, and a stack of one small record a level on the heap.
class TreeRemoval {
 public:
  explicit TreeRemoval(const std::string& root) : root_(root) {}
  TreeRemoval(const TreeRemoval&) = delete;
  TreeRemoval& operator=(const TreeRemoval&) = delete;
  ~TreeRemoval() {
    for (Level& l : levels_)
      if (l.dir != nullptr) ::closedir(l.dir);
  }

  void run() {
    struct stat st;
    if (::lstat(root_.c_str(), &st) != 0) fail(errno, root_);
    if (!S_ISDIR(st.st_mode)) {
      if (::unlink(root_.c_str()) != 0) fail(errno, root_);
      return;
    }
    levels_.push_back(Level{std::string(), st.st_dev, st.st_ino, nullptr, {}});
    const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) fail(errno, root_);
    levels_.back().dir = openStream(fd);
    if (levels_.back().dir == nullptr) fail(errno, root_);
    while (step()) {
    }
    closeAll();
    if (::rmdir(root_.c_str()) != 0) note(errno, root_);
    if (firstError_ != 0) fail(firstError_, firstPath_);
  }

 private:
  static constexpr std::size_t openLevels = 8;

  struct Level {
    std::string name;  // in the parent; empty for the root
    dev_t dev;
    ino_t ino;
    DIR* dir;                     // null while closed
    std::vector<std::string> kept;  // entries that stay, not to be tried again
  };

  static DIR* openStream(int fd) {
    DIR* d = ::fdopendir(fd);
    if (d == nullptr) {
      const int e = errno;
      ::close(fd);
      errno = e;
    }
    return d;
  }
  void closeAll() noexcept {
    for (Level& l : levels_)
      if (l.dir != nullptr) ::closedir(l.dir), l.dir = nullptr;
  }

  // The path of an entry of the current directory, for the report.
  std::string pathOf(const std::string& name) const {
    std::string p = root_;
    for (std::size_t i = 1; i < levels_.size(); ++i) p += "/" + levels_[i].name;
    return name.empty() ? p : p + "/" + name;
  }
  void note(int e, const std::string& path) {
    if (firstError_ == 0) firstError_ = e, firstPath_ = path;
  }
  // An entry of the current directory that cannot be removed: reported once, skipped after.
  void keep(const std::string& name, int e) {
    note(e, pathOf(name));
    levels_.back().kept.push_back(name);
  }

  // Reads on in the current directory: removes what is not a directory, goes down into the
  // first directory, or, at the end, goes back up and removes the directory just emptied.
  // False when the root is empty (of all that can go).
  bool step() {
    Level& cur = levels_.back();
    const int fd = ::dirfd(cur.dir);
    for (;;) {
      errno = 0;
      const dirent* e = ::readdir(cur.dir);
      if (e == nullptr) {
        if (errno != 0) keep(std::string(), errno);
        break;
      }
      const char* n = e->d_name;
      if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
      if (!cur.kept.empty() && std::find(cur.kept.begin(), cur.kept.end(), n) != cur.kept.end()) continue;
      bool isDir = e->d_type == DT_DIR;
      if (e->d_type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) {
          if (errno != ENOENT) keep(n, errno);
          continue;
        }
        isDir = S_ISDIR(st.st_mode);
      }
      if (!isDir) {
        if (::unlinkat(fd, n, 0) == 0 || errno == ENOENT) continue;
        if (errno != EISDIR) {
          keep(n, errno);
          continue;
        }
      }
      if (descend(fd, n)) return true;
    }
    if (levels_.size() == 1) return false;
    ascend();
    return true;
  }

  bool descend(int fd, const char* n) {
    const int child = ::openat(fd, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
      const int e = errno;
      if (e == ENOENT) return false;
      if ((e == ENOTDIR || e == ELOOP) && (::unlinkat(fd, n, 0) == 0 || errno == ENOENT)) return false;
      keep(n, e);
      return false;
    }
    struct stat st;
    if (::fstat(child, &st) != 0) {
      const int e = errno;
      ::close(child);
      keep(n, e);
      return false;
    }
    try {
      levels_.push_back(Level{n, st.st_dev, st.st_ino, nullptr, {}});
    } catch (...) {
      ::close(child);
      throw;
    }
    levels_.back().dir = openStream(child);
    if (levels_.back().dir == nullptr) {
      const int e = errno;
      levels_.pop_back();
      keep(n, e);
      return false;
    }
    if (levels_.size() > openLevels) {
      Level& old = levels_[levels_.size() - 1 - openLevels];
      if (old.dir != nullptr) ::closedir(old.dir), old.dir = nullptr;
    }
    return true;
  }

  void ascend() {
    Level& up = levels_[levels_.size() - 2];
    if (up.dir == nullptr) {
      const int fd = ::openat(::dirfd(levels_.back().dir), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) fail(errno, pathOf(".."));
      struct stat st;
      if (::fstat(fd, &st) != 0 || st.st_dev != up.dev || st.st_ino != up.ino) {
        ::close(fd);
        fail(ESTALE, pathOf(".."));  // moved while it was being removed
      }
      up.dir = openStream(fd);
      if (up.dir == nullptr) fail(errno, pathOf(".."));
    }
    ::closedir(levels_.back().dir);
    levels_.back().dir = nullptr;
    const std::string name = std::move(levels_.back().name);
    levels_.pop_back();
    if (::unlinkat(::dirfd(up.dir), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) keep(name, errno);
  }

  const std::string& root_;
  std::vector<Level> levels_;
  int firstError_ = 0;
  std::string firstPath_;
};

}  // namespace

void removeDirectoryRecursive(const std::string& path) { TreeRemoval(path).run(); }

void removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) fail(errno, path);
}

bool isAlreadyExists(const std::system_error& e) noexcept {
  return e.code() == std::errc::file_exists;
}

std::pair<std::string, Handle> openTempFile(const std::string& dir, const std::string& templ) {
  checkTemplate(templ);
  const std::size_t dot = templ.rfind('.');
  const std::string stem = dot == std::string::npos ? templ : templ.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : templ.substr(dot);
  std::string path = joinPath(dir, stem + "XXXXXX" + ext);
  std::vector<char> buf(path.begin(), path.end());
  buf.push_back('\0');
  const int fd = ::mkstemps(buf.data(), static_cast<int>(ext.size()));  // O_EXCL, mode 0600
  if (fd < 0) fail(errno, path);
  path.assign(buf.data());
  std::FILE* fp = ::fdopen(fd, "w+");
  if (fp == nullptr) {
    const int e = errno;
    ::close(fd);
    ::unlink(path.c_str());
    fail(e, path);
  }
  return {path, Handle::fromFile(fp, true, path)};
}

}  // namespace platform::fs
