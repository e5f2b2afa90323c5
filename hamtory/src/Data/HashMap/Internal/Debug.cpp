/*
 * Renders paths and the key-free errors as text, appended to the caller's string. Each error
 * overload hands its name and fields to one variadic helper, which holds the parenthesis rule for
 * them all; the path has named fields and is written out by itself. The stream operator prints
 * whatever platform::show returns.
 */
#include "Data/HashMap/Internal/Debug.hpp"

namespace data::hashmap::internal::debug {

namespace {
// "name f1 f2 ..." with the fields at precedence 11, in parentheses above precedence 10.
template <class... Fs>
void constructor(int d, const char* name, std::string& out, const Fs&... fields) {
  // A bare name needs no parentheses: at d = 11 INV1_internal_Empty stays as it is, while a length
  // of 1 gives "(INV9_Collision_size 1)".
  const bool paren = d > 10 && sizeof...(Fs) > 0;
  if (paren) out.push_back('(');
  out.append(name);
  ((out.push_back(' '), platform::showsPrec(11, fields, out)), ...);
  if (paren) out.push_back(')');
}
}  // namespace

void showsPrecSubHashPath(int d, const SubHashPath& p, std::string& out) {
  if (d > 10) out.push_back('(');
  out.append("SubHashPath {partialHash = ");
  // Precedence 0 is enough here, since the comma and the closing brace delimit the fields;
  // constructor passes 11 because only a space parts its fields.
  platform::showsPrec(0, p.partialHash, out);
  out.append(", lengthInBits = ");
  platform::showsPrec(0, p.lengthInBits, out);
  out.push_back('}');
  if (d > 10) out.push_back(')');
}

void showsPrecError(int d, const INV1_internal_Empty&, std::string& out) { constructor(d, "INV1_internal_Empty", out); }
void showsPrecError(int d, const INV2_Bitmap_unexpected_1_bits& e, std::string& out) {
  constructor(d, "INV2_Bitmap_unexpected_1_bits", out, e.bitmap);
}
void showsPrecError(int d, const INV3_bad_BitmapIndexed_size& e, std::string& out) {
  constructor(d, "INV3_bad_BitmapIndexed_size", out, e.length);
}
void showsPrecError(int d, const INV4_bitmap_array_size_mismatch& e, std::string& out) {
  // The text follows the argument order.
  constructor(d, "INV4_bitmap_array_size_mismatch", out, e.bitmap, e.length);
}
void showsPrecError(int d, const INV5_BitmapIndexed_invalid_single_subtree&, std::string& out) {
  constructor(d, "INV5_BitmapIndexed_invalid_single_subtree", out);
}
void showsPrecError(int d, const INV6_misplaced_hash& e, std::string& out) { constructor(d, "INV6_misplaced_hash", out, e.hash); }
void showsPrecError(int d, const INV8_bad_Full_size& e, std::string& out) { constructor(d, "INV8_bad_Full_size", out, e.length); }
void showsPrecError(int d, const INV9_Collision_size& e, std::string& out) { constructor(d, "INV9_Collision_size", out, e.length); }

std::ostream& operator<<(std::ostream& os, const SubHashPath& p) { return os << platform::show(p); }

}  // namespace data::hashmap::internal::debug
