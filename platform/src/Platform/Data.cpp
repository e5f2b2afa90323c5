/*
 * Builds the shared records behind the type and constructor handles and answers queries from them.
 * A factory fills a type's record once and gives it away as a pointer to const. The constructors
 * of an algebraic type live inside that record, so looking one up yields a handle pointing into
 * it, while number, character and opaque constructors get a record of their own. Queries that need
 * a constructor list or index test the representation first and end in `fatal` when it does not
 * fit.
 */
#include "Platform/Data.hpp"

#include <utility>

#include "Platform/Error.hpp"

namespace platform {

namespace detail {
// An empty `fixity` means unknown, and `fixityFailure` is read only then, as the text of the
// failure.
struct ConstrRecord {
  std::string name;
  std::vector<std::string> fieldLabels;
  std::optional<Fixity> fixity;
  std::string fixityFailure;
  ConstrRep rep;
  std::int64_t index;  // from 1 for algebraic constructors, 0 otherwise
};
struct DataTypeRecord {
  std::string name;
  DataRep rep;
  // Stays empty unless the type is algebraic. Constr handles hold addresses of these elements, so
  // the vector must not change once a handle exists.
  std::vector<ConstrRecord> constrs;
};
}  // namespace detail

namespace {
std::shared_ptr<const detail::DataTypeRecord> makeType(std::string name, DataRep rep) {
  return std::make_shared<const detail::DataTypeRecord>(detail::DataTypeRecord{std::move(name), rep, {}});
}
[[noreturn]] void notAlgebraic(const char* operation, const std::string& name) {
  fatal(std::string(operation) + ": " + name + " is not an algebraic data type");
}
}  // namespace

DataType DataType::algebraic(std::string name, std::vector<ConstrSpec> constrs) {
  auto r = std::make_shared<detail::DataTypeRecord>();
  r->name = std::move(name);
  r->rep = DataRep::Algebraic;
  r->constrs.reserve(constrs.size());
  std::int64_t i = 0;
  // The pre-increment numbers the constructors from 1 in list order, which is what lets
  // indexConstr find constructor i at position i - 1.
  for (auto& c : constrs)
    r->constrs.push_back(detail::ConstrRecord{std::move(c.name), std::move(c.fieldLabels), c.fixity, {}, ConstrRep::Algebraic, ++i});
  return DataType(std::move(r));
}
DataType DataType::integral(std::string name) { return DataType(makeType(std::move(name), DataRep::Int)); }
DataType DataType::floating(std::string name) { return DataType(makeType(std::move(name), DataRep::Float)); }
DataType DataType::character(std::string name) { return DataType(makeType(std::move(name), DataRep::Char)); }
DataType DataType::noRep(std::string name) { return DataType(makeType(std::move(name), DataRep::None)); }

const std::string& DataType::name() const noexcept { return r_->name; }
DataRep DataType::rep() const noexcept { return r_->rep; }

// Cuts at the last dot: "Data.Maybe" gives "Maybe" here and "Data" from moduleName, and a name
// without a dot gives the whole name and an empty module. Both results are views into the record's
// string, so they are valid only while some handle keeps the record alive.
std::string_view DataType::unqualifiedName() const noexcept {
  std::string_view n = r_->name;
  auto dot = n.rfind('.');
  return dot == std::string_view::npos ? n : n.substr(dot + 1);
}
std::string_view DataType::moduleName() const noexcept {
  std::string_view n = r_->name;
  auto dot = n.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : n.substr(0, dot);
}

std::vector<Constr> DataType::constrs() const {
  if (r_->rep != DataRep::Algebraic) notAlgebraic("dataTypeConstrs", r_->name);
  std::vector<Constr> out;
  out.reserve(r_->constrs.size());
  // The aliasing shared_ptr points at the element but shares ownership of the whole type record,
  // so a Constr outlives the DataType it came from without copying anything.
  for (const auto& c : r_->constrs) out.push_back(Constr(r_, std::shared_ptr<const detail::ConstrRecord>(r_, &c)));
  return out;
}

std::int64_t DataType::maxConstrIndex() const {
  if (r_->rep != DataRep::Algebraic) notAlgebraic("maxConstrIndex", r_->name);
  return static_cast<std::int64_t>(r_->constrs.size());
}

Constr DataType::indexConstr(std::int64_t i) const {
  if (r_->rep != DataRep::Algebraic) notAlgebraic("indexConstr", r_->name);
  auto n = static_cast<std::int64_t>(r_->constrs.size());
  // Must come before the subtraction and the element access. A type with no constructors has n =
  // 0, so every index fails here.
  if (i < 1 || i > n)
    fatal("indexConstr: index " + std::to_string(i) + " out of range 1.." + std::to_string(n) + " of " + r_->name);
  const auto& c = r_->constrs[static_cast<std::size_t>(i - 1)];
  return Constr(r_, std::shared_ptr<const detail::ConstrRecord>(r_, &c));
}

bool operator==(const DataType& a, const DataType& b) noexcept {
  // Constructor lists take no part: two separately built records are equal when name and
  // representation agree.
  return a.r_ == b.r_ || (a.r_->name == b.r_->name && a.r_->rep == b.r_->rep);
}

std::optional<Constr> readConstr(const DataType& dt, std::string_view name) {
  // Tested first because constrs() is fatal for other types, whereas a failed lookup here is just
  // nullopt. With duplicate names the first constructor wins.
  if (!dt.isAlgebraic()) return std::nullopt;
  for (auto& c : dt.constrs())
    if (c.name() == name) return c;
  return std::nullopt;
}

const std::string& Constr::name() const noexcept { return c_->name; }
const std::vector<std::string>& Constr::fieldLabels() const noexcept { return c_->fieldLabels; }
Fixity Constr::fixity() const {
  if (!c_->fixity) fatal(c_->fixityFailure);
  return *c_->fixity;
}
// Tests the constructor's own representation, so an opaque constructor is refused whatever type it
// is attached to.
std::int64_t Constr::index() const {
  if (c_->rep != ConstrRep::Algebraic) notAlgebraic("constrIndex", dt_->name);
  return c_->index;
}
ConstrRep Constr::rep() const noexcept { return c_->rep; }
DataType Constr::dataType() const noexcept { return DataType(dt_); }

namespace {
// The value exists only as its text in `name`; index 0 marks that it has no position.
std::shared_ptr<const detail::ConstrRecord> valueConstr(std::string name, ConstrRep rep) {
  return std::make_shared<const detail::ConstrRecord>(
      detail::ConstrRecord{std::move(name), {}, Fixity::Prefix, {}, rep, 0});
}
}  // namespace

Constr Constr::integral(const DataType& dt, std::string decimal) {
  return Constr(dt.r_, valueConstr(std::move(decimal), ConstrRep::Int));
}
Constr Constr::integral(const DataType& dt, std::int64_t value) { return integral(dt, std::to_string(value)); }
Constr Constr::floating(const DataType& dt, std::string shown) {
  return Constr(dt.r_, valueConstr(std::move(shown), ConstrRep::Float));
}
Constr Constr::character(const DataType& dt, std::string shown) {
  return Constr(dt.r_, valueConstr(std::move(shown), ConstrRep::Char));
}
Constr Constr::opaque(const DataType& dt, std::string name, std::vector<std::string> fieldLabels,
                      std::optional<Fixity> fixity, std::string fixityFailure) {
  return Constr(dt.r_, std::make_shared<const detail::ConstrRecord>(detail::ConstrRecord{
                           std::move(name), std::move(fieldLabels), fixity, std::move(fixityFailure), ConstrRep::None, 0}));
}

// Value constructors get a fresh record per call, so two made from "5" differ in identity and are
// matched by text. The text must agree exactly: "5" and "05" are different constructors.
bool operator==(const Constr& a, const Constr& b) noexcept {
  if (a.c_ == b.c_) return true;
  if (!(a.dataType() == b.dataType()) || a.c_->rep != b.c_->rep) return false;
  return a.c_->rep == ConstrRep::Algebraic ? a.c_->index == b.c_->index : a.c_->name == b.c_->name;
}

}  // namespace platform
