/*
 * Checks a layer that views a plain struct or variant as a tree of metadata, constructor choice
 * and fields, and derives equality, text and reflection from that tree. The types at the top get
 * their descriptions first, by macro or by hand, and then opt in to showing and reflection through
 * specialisations that inherit the generic versions. The static assertions fix the tree's shape at
 * compile time. The tests then convert values to it and back, compare and show them, and read the
 * constructor descriptors. Two index conventions meet here: the tree and std::variant count
 * constructors from 0, the reflection descriptors from 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Data.hpp"
#include "Platform/Generic.hpp"
#include "Platform/TypeName.hpp"
#include "Failures.hpp"

// ---- User types, given their instances the way docs/generic.md shows ----------------------------

namespace geo {
// Used as a field of both Circle and Rect, so showing a shape also shows a nested generic value.
struct Point {
  std::int64_t x;
  std::int64_t y;
};
struct Circle {
  Point centre;
  double radius;
};
// Covers fields of library types: an optional that shows as Just or Nothing, and a list that shows
// in brackets.
struct Rect {
  Point corner;
  std::optional<std::int64_t> width;
  std::vector<std::int64_t> tags;
};
struct Empty_ {};  // the constructor Empty; the trailing _ keeps the struct apart from others
using Shape = std::variant<Circle, Rect, Empty_>;

// An infix constructor, described by hand: x :+ y, infixl 6.
struct Plus {
  std::int64_t lhs;
  std::int64_t rhs;
};
}  // namespace geo

// The RECORD form makes the field names part of the constructor's metadata, so they appear in
// shown text and in constrFields. The PREFIX form also lists the members, but marks the
// constructor as not a record: Circle shows as its name followed by two bare values and reports no
// field names.
PLATFORM_GENERIC_RECORD(geo::Point, "Geo", x, y)
PLATFORM_GENERIC_PREFIX(geo::Circle, "Geo", centre, radius)
PLATFORM_GENERIC_RECORD(geo::Rect, "Geo", corner, width, tags)
PLATFORM_GENERIC_PREFIX(geo::Empty_, "Geo")
PLATFORM_GENERIC_VARIANT(geo::Shape, "Geo")

template <> struct platform::ShowInstance<geo::Point> : platform::GenericShow<geo::Point> {};
// Circle, Rect and Empty_ get no instance of their own; they are shown and reflected as
// constructors of Shape.
template <> struct platform::ShowInstance<geo::Shape> : platform::GenericShow<geo::Shape> {};
template <> struct platform::DataInstance<geo::Shape> : platform::GenericData<geo::Shape> {};
template <> struct platform::DataInstance<geo::Point> : platform::GenericData<geo::Point> {};
// The generic description does not supply a type name, so the three parts are given separately.
// The TypeNames test reads them back through typeRep.
template <> struct platform::TypeName<geo::Point> {
  static constexpr std::string_view package = "geo";
  static constexpr std::string_view module = "Geo";
  static constexpr std::string_view name = "Point";
};

namespace platform {
// The nesting reads from the outside in: datatype metadata, constructor metadata, then a product
// of two selector-wrapped fields. The empty SelMeta leaves the fields unnamed. The constructor's
// name is the operator itself, with the fixity that decides where parentheses go when it is shown.
template <>
struct Generic<geo::Plus> {
  using Rep = generic::D1<generic::DataMeta<"Plus", "Geo">,
                          generic::C1<generic::ConMeta<":+", generic::infixl(6)>,
                                      generic::Product<generic::S1<generic::SelMeta<>, generic::K1<std::int64_t>>,
                                                       generic::S1<generic::SelMeta<>, generic::K1<std::int64_t>>>>>;
  // One brace for each layer: D1, C1, Product, S1 and K1. A layer added to Rep needs a matching
  // brace here and a matching step in to.
  static Rep from(const geo::Plus& p) { return Rep{{{{{p.lhs}}, {{p.rhs}}}}}; }
  static geo::Plus to(Rep r) { return {r.unM1.unM1.first.unM1.unK1, r.unM1.unM1.second.unM1.unK1}; }
};
template <> struct ShowInstance<geo::Plus> : GenericShow<geo::Plus> {};
template <> struct DataInstance<geo::Plus> : GenericData<geo::Plus> {};
}  // namespace platform

namespace geo {
// Declared in geo so that argument-dependent lookup finds it from inside the test library's
// templates, which compare Points in the round-trip test.
bool operator==(const Point& a, const Point& b) { return platform::genericEq(a, b); }
}  // namespace geo

// Nine constructors: the sum tree is three levels deep on one side.
namespace many {
struct C0 {};
struct C1 { std::int64_t v; };
struct C2 {};
struct C3 {};
// The constructors with a field sit at 1, 4 and 8, so the index test crosses both empty and
// non-empty ones, including the last.
struct C4 { bool b; };
struct C5 {};
struct C6 {};
struct C7 {};
struct C8 { std::int64_t v; };
using Nine = std::variant<C0, C1, C2, C3, C4, C5, C6, C7, C8>;
}  // namespace many
PLATFORM_GENERIC_PREFIX(many::C0, "Many")
PLATFORM_GENERIC_PREFIX(many::C1, "Many", v)
PLATFORM_GENERIC_PREFIX(many::C2, "Many")
PLATFORM_GENERIC_PREFIX(many::C3, "Many")
PLATFORM_GENERIC_PREFIX(many::C4, "Many", b)
PLATFORM_GENERIC_PREFIX(many::C5, "Many")
PLATFORM_GENERIC_PREFIX(many::C6, "Many")
PLATFORM_GENERIC_PREFIX(many::C7, "Many")
PLATFORM_GENERIC_PREFIX(many::C8, "Many", v)
PLATFORM_GENERIC_VARIANT(many::Nine, "Many")

namespace {
using namespace platform;
using platform_test::fatalText;
using geo::Circle;
using geo::Point;
using geo::Rect;
using geo::Shape;

static_assert(GenericType<Point> && GenericType<Shape> && GenericType<geo::Plus>);
// int has no description, so the concept must answer false rather than fail to compile.
static_assert(!GenericType<int>);
static_assert(generic::constructorCount<RepOf<Shape>> == 3);
static_assert(generic::constructorCount<RepOf<many::Nine>> == 9);
// Index 1 is Rect, with corner, width and tags.
static_assert(generic::fieldCount<generic::ConstructorAt<RepOf<Shape>, 1>> == 3);
// The sum is balanced: one constructor on the left, two on the right.
static_assert(std::is_same_v<decltype(RepOf<Shape>{}.unM1),
                             generic::Sum<generic::ConstructorAt<RepOf<Shape>, 0>,
                                          generic::Sum<generic::ConstructorAt<RepOf<Shape>, 1>, generic::ConstructorAt<RepOf<Shape>, 2>>>>);
// The metadata of the macros.
using PointCon = generic::ConstructorAt<RepOf<Point>, 0>;
static_assert(PointCon::meta::name == "Point" && PointCon::meta::isRecord);
static_assert(RepOf<Point>::meta::name == "Point" && RepOf<Point>::meta::module == "Geo");
// The trailing underscore of Empty_ is dropped from the metadata, so shown text and descriptors
// carry the name Empty.
static_assert(generic::ConstructorAt<RepOf<Shape>, 2>::meta::name == "Empty");
static_assert(!generic::ConstructorAt<RepOf<Shape>, 0>::meta::isRecord);

TEST(Generic, RoundTripsThroughTheRepresentation) {
  Shape r = Rect{{1, 2}, 5, {7, 8}};
  auto rep = Generic<Shape>::from(r);
  Shape back = Generic<Shape>::to(std::move(rep));
  // Asserted rather than expected, since std::get<1> below throws if another alternative came
  // back.
  ASSERT_EQ(back.index(), 1u);
  EXPECT_EQ(std::get<1>(back).corner, (Point{1, 2}));
  EXPECT_EQ(std::get<1>(back).tags, (std::vector<std::int64_t>{7, 8}));
  // from on an rvalue moves the fields.
  Rect moved{{0, 0}, std::nullopt, std::vector<std::int64_t>(100, 1)};
  // Taken before the move. Moving a vector hands over its buffer, so an unchanged address shows
  // that the 100 elements were not copied on the way.
  const std::int64_t* data = moved.tags.data();
  auto mrep = Generic<Rect>::from(std::move(moved));
  // The two unM1 steps pass the datatype and constructor layers; fieldRefs then gives the fields
  // by position, with tags at 2.
  EXPECT_EQ(std::get<2>(generic::fieldRefs(mrep.unM1.unM1)).data(), data);
  // A view refers to the value's fields.
  Rect kept{{3, 4}, 1, {9}};
  // The view holds references, so kept must outlive it.
  auto view = Generic<Rect>::view(kept);
  EXPECT_EQ(&std::get<2>(generic::fieldRefs(view.unM1.unM1)), &kept.tags);
}

TEST(Generic, Equality) {
  // The seven values differ pairwise, some in one detail: circles 0 and 1 in the radius, 0 and 2
  // in the nested centre, rects 3 and 4 in the width, 3 and 5 in the tags. So equality must hold
  // exactly where i equals j.
  std::vector<Shape> shapes = {Circle{{0, 0}, 1.0}, Circle{{0, 0}, 2.0}, Circle{{0, 1}, 1.0},
                               Rect{{0, 0}, 1, {}}, Rect{{0, 0}, std::nullopt, {}}, Rect{{0, 0}, 1, {3}},
                               geo::Empty_{}};
  for (std::size_t i = 0; i < shapes.size(); ++i)
    for (std::size_t j = 0; j < shapes.size(); ++j) EXPECT_EQ(genericEq(shapes[i], shapes[j]), i == j) << i << " " << j;
  // A constructor without fields has nothing to compare, so matching constructors are enough.
  EXPECT_TRUE(genericEq(Shape(geo::Empty_{}), Shape(geo::Empty_{})));
}

TEST(Generic, Show) {
  struct Case {
    int d;
    Shape value;
    std::string text;
  };
  // The number d is the precedence of the surrounding context. A constructor with arguments takes
  // parentheses at 11 but not at 10; Empty has no arguments and stays bare at 11. Prefix fields
  // are shown at the higher precedence, which puts Point and -1.0 in parentheses, while record
  // fields follow an equals sign and need none, as in y = -2.
  std::vector<Case> cases = {
      {0, Circle{{1, -2}, 0.5}, "Circle (Point {x = 1, y = -2}) 0.5"},
      {11, Circle{{1, 2}, -1.0}, "(Circle (Point {x = 1, y = 2}) (-1.0))"},
      {10, Circle{{1, 2}, 1.0}, "Circle (Point {x = 1, y = 2}) 1.0"},
      {0, Rect{{0, 0}, 3, {1, 2}}, "Rect {corner = Point {x = 0, y = 0}, width = Just 3, tags = [1,2]}"},
      {11, Rect{{0, 0}, std::nullopt, {}}, "(Rect {corner = Point {x = 0, y = 0}, width = Nothing, tags = []})"},
      {11, geo::Empty_{}, "Empty"},
  };
  for (const auto& c : cases) {
    // Starts empty for each case, so the comparison sees the text of one call.
    std::string out;
    showsPrec(c.d, c.value, out);
    EXPECT_EQ(out, c.text);
  }
  EXPECT_EQ(show(Point{-1, 2}), "Point {x = -1, y = 2}");
  // Infix: parts at precedence 7, parentheses above 6.
  EXPECT_EQ(show(geo::Plus{1, -2}), "1 :+ (-2)");
  std::string out;
  showsPrec(7, geo::Plus{1, 2}, out);
  EXPECT_EQ(out, "(1 :+ 2)");
  EXPECT_EQ(show(std::vector<Point>{{1, 2}}), "[Point {x = 1, y = 2}]");
}

TEST(Generic, ConstructorIndexOfEveryConstructor) {
  // Element i holds alternative i; the loop below relies on this order.
  std::vector<many::Nine> all = {many::C0{}, many::C1{1}, many::C2{}, many::C3{}, many::C4{true},
                                 many::C5{}, many::C6{}, many::C7{}, many::C8{8}};
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto rep = Generic<many::Nine>::from(all[i]);
    EXPECT_EQ(generic::constructorIndex(rep), i);
    auto back = Generic<many::Nine>::to(rep);
    EXPECT_EQ(back.index(), i);
    // From an index back to the constructor, as a decoder does.
    std::size_t found = generic::withConstructor<RepOf<many::Nine>>(
        i, [](auto index) { return decltype(index)::value; }, [] { return std::size_t(99); });
    // withConstructor turns the run-time index into a type whose value is a constant, and the
    // first callable returns that constant. 99 lies outside 0 to 8, so a result of 99 would mean
    // the fallback had run.
    EXPECT_EQ(found, i);
  }
  // Valid indices end one below the constructor count: 9 is past the last of nine, and 1 is past
  // the lone constructor of Point, so both take the fallback.
  EXPECT_EQ(generic::withConstructor<RepOf<many::Nine>>(9, [](auto) { return 0; }, [] { return -1; }), -1);
  EXPECT_EQ(generic::withConstructor<RepOf<Point>>(1, [](auto) { return 0; }, [] { return -1; }), -1);
  // Building a value from the constructor of an index.
  auto rep = RepOf<many::Nine>{generic::inject<decltype(RepOf<many::Nine>{}.unM1), 8>({{{8}}})};
  // The payload was injected under constructor 8, so converting back gives the C8 alternative
  // holding 8.
  EXPECT_EQ(std::get<8>(Generic<many::Nine>::to(rep)).v, 8);
}

// ---- Reflection ------------------------------------------------------------------------------------


TEST(Reflection, GenericDataDescribesTheType) {
  // The value serves to select the type; dt describes Shape as a whole, not the Empty constructor.
  DataType dt = dataTypeOf(Shape(geo::Empty_{}));
  EXPECT_EQ(dt.name(), "Geo.Shape");
  EXPECT_EQ(dt.unqualifiedName(), "Shape");
  EXPECT_EQ(dt.moduleName(), "Geo");
  EXPECT_TRUE(dt.isAlgebraic());
  // Descriptor indices run from 1 to this maximum, so Rect is 2 here and 1 in the variant.
  ASSERT_EQ(dt.maxConstrIndex(), 3);
  // One descriptor per type: every value's data type is the same record.
  EXPECT_EQ(dt.identity(), dataTypeOf(Shape(Circle{})).identity());
  std::vector<std::string> names;
  for (const Constr& c : dataTypeConstrs(dt)) names.push_back(showConstr(c));
  EXPECT_EQ(names, (std::vector<std::string>{"Circle", "Rect", "Empty"}));
  Constr rect = toConstr(Shape(Rect{}));
  EXPECT_EQ(constrIndex(rect), 2);
  EXPECT_EQ(constrFields(rect), (std::vector<std::string>{"corner", "width", "tags"}));
  // Circle has two fields but was described with the prefix form, so no names are recorded.
  EXPECT_TRUE(constrFields(toConstr(Shape(Circle{}))).empty());
  EXPECT_EQ(constrFixity(rect), Fixity::Prefix);
  EXPECT_EQ(rect, indexConstr(dt, 2));
  EXPECT_FALSE(rect == indexConstr(dt, 1));
  EXPECT_EQ(constrType(rect), dt);
  EXPECT_EQ(constrFixity(toConstr(geo::Plus{1, 2})), Fixity::Infix);
  EXPECT_EQ(showConstr(toConstr(geo::Plus{1, 2})), ":+");
  EXPECT_EQ(constrFields(toConstr(Point{1, 2})), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(readConstr(dt, "Rect"), rect);
  // An unknown name is an ordinary outcome that gives an empty optional, whereas a bad index is
  // fatal.
  EXPECT_EQ(readConstr(dt, "Square"), std::nullopt);
}

// Builds descriptors of three kinds by hand: algebraic with a constructor list, without a
// representation, and integral. Questions about constructor indices can be answered for the
// algebraic kind alone.
TEST(Reflection, DescriptorsAndTheirFailures) {
  DataType arr = DataType::algebraic("Data.Primitive.SmallArray.SmallArray", {{"fromList"}});
  Constr fromList = indexConstr(arr, 1);
  EXPECT_EQ(showConstr(fromList), "fromList");
  EXPECT_EQ(constrIndex(fromList), 1);
  EXPECT_EQ(constrType(fromList).name(), "Data.Primitive.SmallArray.SmallArray");

  DataType opaque = DataType::noRep("Data.Identa.UUID");
  // With no constructor list to refer to, this constructor is known by the text it shows as.
  Constr named = Constr::opaque(opaque, "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(showConstr(named), "00000000-0000-0000-0000-000000000000");
  EXPECT_TRUE(constrFields(named).empty());
  DataType ints = DataType::integral("Platform.Core.Int");
  struct Case {
    std::function<void()> run;
    std::string text;
  };
  // The lambdas capture the descriptors by reference, so the table has to run while they are in
  // scope. The range of arr is 1..1, so 0 and 2 test both ends; the other cases ask something that
  // the data type's kind cannot answer.
  std::vector<Case> cases = {
      {[&] { (void)indexConstr(arr, 0); }, "indexConstr: index 0 out of range 1..1 of Data.Primitive.SmallArray.SmallArray"},
      {[&] { (void)indexConstr(arr, 2); }, "indexConstr: index 2 out of range 1..1 of Data.Primitive.SmallArray.SmallArray"},
      {[&] { (void)indexConstr(opaque, 1); }, "indexConstr: Data.Identa.UUID is not an algebraic data type"},
      {[&] { (void)dataTypeConstrs(opaque); }, "dataTypeConstrs: Data.Identa.UUID is not an algebraic data type"},
      {[&] { (void)maxConstrIndex(ints); }, "maxConstrIndex: Platform.Core.Int is not an algebraic data type"},
      {[&] { (void)constrIndex(named); }, "constrIndex: Data.Identa.UUID is not an algebraic data type"},
      {[&] { (void)constrIndex(Constr::integral(ints, -5)); }, "constrIndex: Platform.Core.Int is not an algebraic data type"},
      {[&] { (void)constrFixity(named); }, "fixity"},
  };
  for (const auto& c : cases) EXPECT_EQ(fatalText(c.run), c.text);
  EXPECT_EQ(showConstr(Constr::integral(ints, -5)), "-5");
  // The number and its decimal text make the same constructor.
  EXPECT_EQ(Constr::integral(ints, 3), Constr::integral(ints, "3"));
  EXPECT_FALSE(Constr::integral(ints, 3) == Constr::integral(ints, 4));
}

TEST(Reflection, TypeNames) {
  struct Case {
    std::string got;
    std::string want;
  };
  // typeName gives the module-qualified name without type arguments, as SmallArray<bool> shows.
  // showTypeRep gives unqualified names with their arguments, and puts parentheses around an
  // argument that has arguments itself.
  std::vector<Case> cases = {
      {typeName<std::int64_t>(), "Platform.Core.Int"},
      {typeName<std::uint8_t>(), "Platform.Core.Word8"},
      {typeName<char32_t>(), "Platform.Core.Char"},
      {typeName<double>(), "Platform.Core.Double"},
      {typeName<Text>(), "Platform.Text.Text"},
      {typeName<SmallArray<bool>>(), "Platform.SmallArray.SmallArray"},
      {typeName<Point>(), "Geo.Point"},
      {showTypeRep<std::optional<std::vector<Point>>>(), "Maybe (List Point)"},
      {showTypeRep<Either<std::int64_t, std::pair<bool, Text>>>(), "Either Int (Pair Bool Text)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  TypeRep r = typeRep<std::vector<Point>>();
  EXPECT_EQ(r.con.package, "platform");
  ASSERT_EQ(r.args.size(), 1u);
  // The element type of the vector is its one argument, named by the TypeName specialisation
  // above.
  EXPECT_EQ(r.args[0].con, (TyCon{"geo", "Geo", "Point"}));
  // A Generic description is not enough to have a name: Circle has no TypeName specialisation.
  static_assert(!HasTypeName<geo::Circle>);
}
}  // namespace
