#pragma once
// The C numeric and system types of the foreign interface, as aliases of the C++ types that
// hold them on Linux x86-64 (LP64). Where the C type is a pointer or a structure that the
// documented type stores as a number (`timer_t`), the alias is the fixed-width integer.
// `CBool` holds its value as an unsigned byte, so any stored byte reads back as a value.
// The terminal, resource-limit and file-system types are spelled out rather than taken from
// their headers, whose macros (ECHO, B0, ...) would leak into every user.
#include "Platform/Cxx20.hpp"

#include <cstddef>
#include <cstdint>
#include <csignal>
#include <ctime>
#include <sys/types.h>

namespace platform {

using CChar = char;
using CSChar = signed char;
using CUChar = unsigned char;
using CBool = std::uint8_t;
using CShort = short;
using CUShort = unsigned short;
using CInt = int;
using CUInt = unsigned int;
using CLong = long;
using CULong = unsigned long;
using CLLong = long long;
using CULLong = unsigned long long;
using CFloat = float;
using CDouble = double;
using CPtrdiff = std::ptrdiff_t;
using CSize = std::size_t;
using CSsize = ::ssize_t;
using CWchar = wchar_t;
using CSigAtomic = std::sig_atomic_t;
using CIntPtr = std::intptr_t;
using CUIntPtr = std::uintptr_t;
using CIntMax = std::intmax_t;
using CUIntMax = std::uintmax_t;
using CClock = std::clock_t;
using CTime = std::time_t;
using CUSeconds = ::useconds_t;
using CSUSeconds = ::suseconds_t;
using CDev = ::dev_t;
using CIno = ::ino_t;
using CMode = ::mode_t;
using COff = ::off_t;
using CPid = ::pid_t;
using CGid = ::gid_t;
using CUid = ::uid_t;
using CNlink = ::nlink_t;
using CCc = unsigned char;          // cc_t
using CSpeed = unsigned int;        // speed_t
using CTcflag = unsigned int;       // tcflag_t
using CRLim = unsigned long;        // rlim_t
using CBlkSize = ::blksize_t;
using CBlkCnt = ::blkcnt_t;
using CClockId = ::clockid_t;
using CFsBlkCnt = unsigned long;    // fsblkcnt_t
using CFsFilCnt = unsigned long;    // fsfilcnt_t
using CId = ::id_t;
using CKey = ::key_t;
using CTimer = std::uint64_t;
using Fd = int;
// Machine words that can hold an address.
using IntPtr = std::intptr_t;
using WordPtr = std::uintptr_t;

}  // namespace platform
