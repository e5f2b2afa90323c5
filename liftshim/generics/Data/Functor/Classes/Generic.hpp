#pragma once
// Generic equality, order, show and read of one-argument type constructors: the public names
// of Data/Functor/Classes/Generic/Internal.hpp (see there for usage). Declare a type's
// representation with the PLATFORM_GENERIC1_* macros of <Platform/Generic.hpp>, then either call
// the entry points in hand-written instances or wrap values in FunctorClassesDefault.
#include "Data/Functor/Classes/Generic/Internal.hpp"

namespace data::functor::classes::generic {
using internal::compareDefault;
using internal::ConType;
using internal::defaultOptions;
using internal::eqDefault;
using internal::FunctorClassesDefault;
using internal::FunctorClassesDefaultBrand;
using internal::GenericEq1Instance;
using internal::GenericOrd1Instance;
using internal::GenericShow1Instance;
using internal::latestTarnOptions;
using internal::liftCompareDefault;
using internal::liftCompareOptions;
using internal::liftEqDefault;
using internal::liftEqOptions;
using internal::liftReadsPrecDefault;
using internal::liftReadPrecGeneric;
using internal::liftReadsPrecOptions;
using internal::liftShowsPrecDefault;
using internal::liftShowsPrecOptions;
using internal::NonV4;
using internal::Options;
using internal::readPrecGeneric;
using internal::readsPrecDefault;
using internal::showsPrecDefault;
using internal::showsPrecOptions;
using internal::V4;
}  // namespace data::functor::classes::generic
