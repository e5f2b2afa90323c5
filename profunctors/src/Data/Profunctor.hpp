#pragma once
// Data.Profunctor: the profunctor library in one namespace. It declares nothing of its own; it
// re-exports the classes and operations of Data.Profunctor.Unsafe, .Types, .Strong, .Choice,
// .Closed, .Traversing and .Mapping by using-declarations.
//
//   namespace pf = data::profunctor;
//   pf::Star<platform::OptionalBrand, int, int> half{[](int n) { return n % 2 ? std::optional<int>() : std::optional<int>(n / 2); }};
//   auto s = pf::dimap([](std::string t) { return int(t.size()); }, [](int n) { return n + 1; }, half);
//   s.runStar("four");                        // std::optional<int>(3)
//   pf::first_<char>(half).runStar({6, 'x'}); // std::optional<std::pair<int, char>>({3, 'x'})
#include "Data/Profunctor/Choice.hpp"
#include "Data/Profunctor/Closed.hpp"
#include "Data/Profunctor/Mapping.hpp"
#include "Data/Profunctor/Strong.hpp"
#include "Data/Profunctor/Traversing.hpp"
#include "Data/Profunctor/Types.hpp"
#include "Data/Profunctor/Unsafe.hpp"

namespace data::profunctor {

using unsafe::dimap;
using unsafe::lmap;
using unsafe::rmap;
using unsafe::postCoerce;
using unsafe::preCoerce;
using unsafe::Profunctor;
using unsafe::ProfunctorInstance;

using types::Costar;
using types::CostarBrand;
using types::Forget;
using types::ForgetBrand;
using types::runCostar;
using types::runForget;
using types::runStar;
using types::Star;
using types::StarBrand;

using strong::Costrong;
using strong::CostrongInstance;
using strong::first_;
using strong::second_;
using strong::Strong;
using strong::StrongInstance;
using strong::uncurry_;
using strong::unfirst;
using strong::unsecond;

using choice::Choice;
using choice::ChoiceInstance;
using choice::Cochoice;
using choice::CochoiceInstance;
using choice::left_;
using choice::right_;
using choice::unleft;
using choice::unright;

using closed::Closed;
using closed::ClosedInstance;
using closed::curry_;

using traversing::Traversing;
using traversing::TraversingInstance;
using traversing::traversePrime;
using traversing::wander;

using mapping::map_;
using mapping::Mapping;
using mapping::MappingInstance;
using mapping::roam;

}  // namespace data::profunctor
