#pragma once
// The language standard the family's headers need: C++20 or later. Every platform header that
// includes no other platform header includes this one first, so every public header of the
// family meets it before any code that needs C++20. Compiled with an older standard, a header
// stops here with one line that says so (a missing include is the one error that stops the
// compiler; an #error would be followed by pages of errors from the code below it).
#if __cplusplus < 202002L
#include <The family's headers need C++20 or later: compile with -std=c++20 or a later standard>
#endif
