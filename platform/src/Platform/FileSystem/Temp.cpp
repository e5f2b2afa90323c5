#include "Platform/FileSystem/Temp.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

void removeDirectoryRecursive(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  if (ec) fail(ec.value(), path);
}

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
