#pragma once
// The file-system operations behind temporary files and directories.
//
// Every failure is std::system_error with the errno and the path. Names made from a caller's
// template never leave the directory they are made in: a template holding '/' or a NUL byte is
// refused with EINVAL (checkTemplate).
#include <string>
#include <sys/types.h>
#include <system_error>
#include <utility>

#include "Platform/Handle.hpp"

namespace platform::fs {

// $TMPDIR when set and not empty, else "/tmp".
std::string getTemporaryDirectory();
// The absolute path with every link, "." and ".." resolved (realpath).
std::string canonicalizePath(const std::string& path);
// dir and name with one '/' between them ("" joins as name alone).
std::string joinPath(const std::string& dir, const std::string& name);
// EINVAL unless the template names an entry inside one directory.
void checkTemplate(const std::string& templ);

// mkdir with the mode (less the process umask); EEXIST when any entry has the name.
void createDirectory(const std::string& path, mode_t mode);
// The directory and everything below it, at any depth, with a bounded number of descriptors
// open; links are removed, never followed. What cannot be removed stays and the rest goes on;
// then std::system_error reports the errno and path of the first entry that stayed.
void removeDirectoryRecursive(const std::string& path);
void removeFile(const std::string& path);
bool isAlreadyExists(const std::system_error& e) noexcept;

// A new file in dir, created exclusively (O_EXCL) with mode 0600 and opened for reading and
// writing: the template "name.ext" gives "name" + six random characters + ".ext" (the part
// after the last dot is the extension). Returns its path and an owning handle.
std::pair<std::string, Handle> openTempFile(const std::string& dir, const std::string& templ);

}  // namespace platform::fs
