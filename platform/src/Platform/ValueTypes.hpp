#pragma once
// Declarations of the family's value types (text, bytes, unbounded numbers), for the class
// headers that declare those types' instances without needing their definitions: Show.hpp,
// Read.hpp, Hashable.hpp and NFData.hpp declare the instances here and compile their bodies in
// the platform library, so including a class header does not include the types' headers. A
// program that uses one of the types includes its own header (Platform/Text.hpp, ...).
#include "Platform/Cxx20.hpp"

namespace platform {

class ByteString;
class LazyByteString;
class ShortByteString;
class Text;
class LazyText;
class Integer;
class Natural;
template <class T> class Ratio;

}  // namespace platform
