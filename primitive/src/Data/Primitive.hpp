// Data.Primitive: the boxed arrays, byte arrays, typed arrays, pointers, variables and element types of this
// library, re-exported by using-declarations.
#pragma once

#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/MVar.hpp"
#include "Data/Primitive/MutVar.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/PrimVar.hpp"
#include "Data/Primitive/Ptr.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Data/Primitive/Types.hpp"

namespace data::primitive {

using array::Array;
using array::ArrayBrand;
using array::MutableArray;
using bytearray::ByteArray;
using bytearray::MutableByteArray;
using mutvar::MutVar;
using mvar::MVar;
using primarray::MutablePrimArray;
using primarray::PrimArray;
using primvar::PrimVar;
using smallarray::SmallArray;
using smallarray::SmallArrayBrand;
using smallarray::SmallMutableArray;
using types::FunPtr;
using types::Prim;
using types::PrimInstance;
using types::PrimStorable;
using types::Ptr;
using types::StablePtr;
using types::alignment;
using types::alignmentOfType;
using types::sizeOf;
using types::sizeOfType;

}  // namespace data::primitive
