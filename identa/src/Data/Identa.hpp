#pragma once
// UUID values: see Data/Identa/Internal.hpp, which this module re-exports.
#include "Data/Identa/Internal.hpp"

namespace data::identa {

using internal::buildFromBytes;
using internal::buildFromWords;
using internal::fromASCIIBytes;
using internal::fromByteString;
using internal::fromLazyASCIIBytes;
using internal::fromString;
using internal::fromText;
using internal::fromWords;
using internal::fromWords64;
using internal::hash;
using internal::hashWithSalt;
using internal::nil;
using internal::null;
using internal::pack;
using internal::peekByteOff;
using internal::pokeByteOff;
using internal::readsPrec;
using internal::showList;
using internal::toASCIIBytes;
using internal::toByteString;
using internal::toLazyASCIIBytes;
using internal::toList;
using internal::toString;
using internal::toText;
using internal::toWords;
using internal::toWords64;
using internal::unpack;
using internal::UnpackedUUID;
using internal::UUID;
using internal::uuidType;

}  // namespace data::identa
