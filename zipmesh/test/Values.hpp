#pragma once
// Lists and These values written briefly, shared by the test files.
#include <cstdint>
#include <initializer_list>

#include "Data/These.hpp"
#include "Platform/LazyList.hpp"

namespace zipmesh_test {

using I = std::int64_t;
using TI = data::these::These<I, I>;
using LI = platform::LazyList<I>;

inline LI li(std::initializer_list<I> xs) { return LI::fromRange(xs); }
inline TI ths(I x) { return data::these::This<I>{x}; }
inline TI tht(I y) { return data::these::That<I>{y}; }
inline TI both(I x, I y) { return data::these::These_<I, I>{x, y}; }

}  // namespace zipmesh_test
