#pragma once
// Reflection descriptors: DataType (a type's name and how its values are represented) and
// Constr (one constructor: name, index counted from 1, fixity, field labels, its data type).
//
// Both are cheap handles to immutable records shared by copies. A DataType built once and kept
// (a function-local static or a constant defined in a .cpp file) has one identity; its
// constructors refer back to it.
//
// DataInstance<T> is the reflection trait of a value type: `static DataType dataTypeOf(const
// T&)` and `static Constr toConstr(const T&)`; `platform::dataTypeOf(x)` and
// `platform::toConstr(x)` dispatch to it. GenericData<T> (Generic.hpp) derives both from a
// type's generic representation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Brand.hpp"

namespace platform {

// How a constructor is written: before its fields, or between two of them.
enum class Fixity { Prefix, Infix };

// The representation of a data type's values.
enum class DataRep {
  Algebraic,  // a list of constructors
  Int,        // integral numbers, one constructor per value
  Float,      // floating numbers
  Char,       // characters
  None        // no representation: opaque to reflection
};

// The representation of one constructor.
enum class ConstrRep { Algebraic, Int, Float, Char, None };

// A constructor as given to DataType::algebraic.
struct ConstrSpec {
  std::string name;
  std::vector<std::string> fieldLabels{};
  Fixity fixity = Fixity::Prefix;
};

class Constr;

namespace detail {
struct ConstrRecord;
struct DataTypeRecord;
}  // namespace detail

class DataType {
 public:
  // An algebraic type with these constructors, indexed from 1 in the order given.
  static DataType algebraic(std::string name, std::vector<ConstrSpec> constrs);
  static DataType integral(std::string name);
  static DataType floating(std::string name);
  static DataType character(std::string name);
  // A type without representation: no constructors (constructors built on it with
  // Constr::opaque are still possible).
  static DataType noRep(std::string name);

  // dataTypeName: the module-qualified name, "Data.Primitive.SmallArray.SmallArray".
  const std::string& name() const noexcept;
  DataRep rep() const noexcept;
  bool isAlgebraic() const noexcept { return rep() == DataRep::Algebraic; }
  // The last component of the name (tyconUQname) and the rest (tyconModule).
  std::string_view unqualifiedName() const noexcept;
  std::string_view moduleName() const noexcept;

  // dataTypeConstrs: fatal for a type that is not algebraic.
  std::vector<Constr> constrs() const;
  // maxConstrIndex: the number of constructors of an algebraic type, fatal otherwise.
  std::int64_t maxConstrIndex() const;
  // indexConstr: the constructor of index i (from 1); fatal for a type that is not algebraic
  // and for an index outside 1..maxConstrIndex().
  Constr indexConstr(std::int64_t i) const;

  // Records are compared by identity first, then by name and representation.
  friend bool operator==(const DataType& a, const DataType& b) noexcept;
  const void* identity() const noexcept { return r_.get(); }

 private:
  friend class Constr;
  explicit DataType(std::shared_ptr<const detail::DataTypeRecord> r) : r_(std::move(r)) {}
  std::shared_ptr<const detail::DataTypeRecord> r_;
};

class Constr {
 public:
  // showConstr: the constructor's name (for numbers and characters, the value's text).
  const std::string& name() const noexcept;
  const std::vector<std::string>& fieldLabels() const noexcept;
  // constrFixity: fatal with the text given to `opaque` when the fixity was left unknown.
  Fixity fixity() const;
  // constrIndex: counted from 1; fatal for a constructor of a type that is not algebraic.
  std::int64_t index() const;
  ConstrRep rep() const noexcept;
  // constrType: the data type the constructor belongs to.
  DataType dataType() const noexcept;

  // Constructors of the numeric and character types, named after the value's text as Show
  // writes it.
  static Constr integral(const DataType& dt, std::string decimal);
  static Constr integral(const DataType& dt, std::int64_t value);
  static Constr floating(const DataType& dt, std::string shown);
  static Constr character(const DataType& dt, std::string shown);
  // A constructor of a type without representation (such as a value named by its text).
  // Asking its fixity fails with `fixityFailure` when that is given.
  static Constr opaque(const DataType& dt, std::string name, std::vector<std::string> fieldLabels = {},
                       std::optional<Fixity> fixity = std::nullopt, std::string fixityFailure = "fixity");

  // Equal when they belong to equal data types and have the same representation (index for
  // algebraic constructors, name otherwise).
  friend bool operator==(const Constr& a, const Constr& b) noexcept;

 private:
  friend class DataType;
  Constr(std::shared_ptr<const detail::DataTypeRecord> dt, std::shared_ptr<const detail::ConstrRecord> c)
      : dt_(std::move(dt)), c_(std::move(c)) {}
  std::shared_ptr<const detail::DataTypeRecord> dt_;
  std::shared_ptr<const detail::ConstrRecord> c_;
};

// The free spellings of the descriptor operations.
inline const std::string& dataTypeName(const DataType& dt) noexcept { return dt.name(); }
inline DataRep dataTypeRep(const DataType& dt) noexcept { return dt.rep(); }
inline std::vector<Constr> dataTypeConstrs(const DataType& dt) { return dt.constrs(); }
inline Constr indexConstr(const DataType& dt, std::int64_t i) { return dt.indexConstr(i); }
inline std::int64_t maxConstrIndex(const DataType& dt) { return dt.maxConstrIndex(); }
inline bool isAlgType(const DataType& dt) noexcept { return dt.isAlgebraic(); }
inline const std::string& showConstr(const Constr& c) noexcept { return c.name(); }
inline std::int64_t constrIndex(const Constr& c) { return c.index(); }
inline Fixity constrFixity(const Constr& c) { return c.fixity(); }
inline const std::vector<std::string>& constrFields(const Constr& c) noexcept { return c.fieldLabels(); }
inline DataType constrType(const Constr& c) noexcept { return c.dataType(); }
// readConstr: the constructor of an algebraic type whose name is `name`.
std::optional<Constr> readConstr(const DataType& dt, std::string_view name);

// ---- The reflection trait --------------------------------------------------------------------

template <class T> struct DataInstance : NoInstance {};

template <class T> concept Data = HasInstance<DataInstance<T>> && requires(const T& x) {
  { DataInstance<T>::dataTypeOf(x) } -> std::convertible_to<DataType>;
  { DataInstance<T>::toConstr(x) } -> std::convertible_to<Constr>;
};

inline constexpr struct DataTypeOfFn {
  template <Data T> DataType operator()(const T& x) const { return DataInstance<T>::dataTypeOf(x); }
} dataTypeOf{};

inline constexpr struct ToConstrFn {
  template <Data T> Constr operator()(const T& x) const { return DataInstance<T>::toConstr(x); }
} toConstr{};

}  // namespace platform
