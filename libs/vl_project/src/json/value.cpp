/*
 * Holds the JSON value type and its object type. A value is a kind tag with one payload, where
 * strings, arrays and objects are owned on the heap and scalars sit inside. An object keeps its
 * members in a vector and, once it grows past kLinearLimit, adds a hash index over them. Changes
 * to members must go through insert and remove, which keep that index in step.
 */
#include "vl_project/json/value.h"

#include <cassert>
#include <cmath>
#include <functional>

namespace vl_project::json {

Value::Value(long long n) noexcept {
  // Zero and above become UInt, so NegInt holds only negative numbers and an integer has just one
  // kind.
  if (n >= 0) {
    kind_ = Kind::UInt;
    u_ = static_cast<std::uint64_t>(n);
  } else {
    kind_ = Kind::NegInt;
    i_ = n;
  }
}

Value::Value(double d) noexcept {
  // JSON has no infinity or NaN, so they become null here and a Double is finite.
  if (std::isfinite(d)) {
    kind_ = Kind::Double;
    d_ = d;
  } else {
    kind_ = Kind::Null;
    u_ = 0;
  }
}

Value::Value(std::string s) : kind_(Kind::String), s_(new std::string(std::move(s))) {}
Value::Value(Array a) : kind_(Kind::Array), a_(new Array(std::move(a))) {}
Value::Value(Object o) : kind_(Kind::Object), o_(new Object(std::move(o))) {}

// Copies the raw payload first, which is all a scalar needs. For the heap kinds that is the other
// value's pointer, so the switch replaces it with a deep copy.
Value::Value(const Value& other) : kind_(other.kind_), u_(other.u_) {
  switch (kind_) {
    case Kind::String: s_ = new std::string(*other.s_); break;
    case Kind::Array: a_ = new Array(*other.a_); break;
    case Kind::Object: o_ = new Object(*other.o_); break;
    default: break;
  }
}

Value& Value::operator=(const Value& other) {
  // The copy is complete before the old payload is released, so a failed allocation leaves this
  // value as it was, and other may even sit inside it.
  if (this != &other) *this = Value(other);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    release();
    kind_ = other.kind_;
    u_ = other.u_;
    // Ownership has passed over; without this reset both values would delete the same payload.
    other.kind_ = Kind::Null;
  }
  return *this;
}

void Value::release() noexcept {
  switch (kind_) {
    case Kind::String: delete s_; break;
    case Kind::Array: delete a_; break;
    case Kind::Object: delete o_; break;
    default: break;
  }
  // Leaves a valid null, so a second release does nothing.
  kind_ = Kind::Null;
}

bool Value::as_bool() const { assert(is_bool()); return b_; }
std::uint64_t Value::as_u64() const { assert(is_u64()); return u_; }
// Accepts negative integers only; one that is zero or above has kind UInt and must be read with
// as_u64.
std::int64_t Value::as_i64() const { assert(is_neg_int()); return i_; }
// Takes integers too, converting them; beyond 2^53 the result may be rounded.
double Value::as_double() const {
  switch (kind_) {
    case Kind::UInt: return static_cast<double>(u_);
    case Kind::NegInt: return static_cast<double>(i_);
    default: assert(is_double()); return d_;
  }
}
const std::string& Value::as_string() const { assert(is_string()); return *s_; }
std::string& Value::as_string() { assert(is_string()); return *s_; }
const Array& Value::as_array() const { assert(is_array()); return *a_; }
Array& Value::as_array() { assert(is_array()); return *a_; }
const Object& Value::as_object() const { assert(is_object()); return *o_; }
Object& Value::as_object() { assert(is_object()); return *o_; }

// A null result means either a missing key or a value that is not an object.
const Value* Value::find(std::string_view key) const { return is_object() ? o_->get(key) : nullptr; }

bool operator==(const Value& a, const Value& b) {
  // Kinds must agree before contents are compared, so the integer 1 and the double 1.0 are not
  // equal.
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return a.b_ == b.b_;
    case Kind::UInt: return a.u_ == b.u_;
    case Kind::NegInt: return a.i_ == b.i_;
    case Kind::Double: return a.d_ == b.d_;
    case Kind::String: return *a.s_ == *b.s_;
    case Kind::Array: return *a.a_ == *b.a_;
    case Kind::Object: return *a.o_ == *b.o_;
  }
  return false;
}

// ---- Object ----

Object::Object(std::initializer_list<Member> members) {
  members_.reserve(members.size());
  // Going through insert keeps keys unique: with a repeated key the later value wins, at the first
  // one's place.
  for (const Member& m : members) insert(m.key, m.value);
}

std::size_t Object::find_index(std::string_view key) const {
  // Without an index, the members are searched one by one.
  if (slots_.empty()) {
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (members_[i].key == key) return i;
    return kNpos;
  }
  // The slot count is a power of two, so the mask does the work of a remainder.
  const std::size_t mask = slots_.size() - 1;
  // Steps to the next slot on a collision. The search ends because the table has at least twice as
  // many slots as members, so a free one is always met.
  for (std::size_t s = std::hash<std::string_view>{}(key) & mask;; s = (s + 1) & mask) {
    const std::uint32_t slot = slots_[s];
    if (slot == 0) return kNpos;
    if (members_[slot - 1].key == key) return slot - 1;
  }
}

// Stores the position plus one, because 0 marks a free slot. The key must not be indexed yet, as
// no check is made here.
void Object::index_member(std::size_t i) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = std::hash<std::string_view>{}(members_[i].key) & mask;
  while (slots_[s] != 0) s = (s + 1) & mask;
  slots_[s] = static_cast<std::uint32_t>(i + 1);
}

void Object::rebuild_index() {
  slots_.clear();
  if (members_.size() <= kLinearLimit) return;
  // Doubles until at least half the slots are free: 20 members need 40, so the table gets 64.
  std::size_t capacity = 16;
  while (capacity < members_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  for (std::size_t i = 0; i < members_.size(); ++i) index_member(i);
}

const Value* Object::get(std::string_view key) const {
  const std::size_t i = find_index(key);
  return i == kNpos ? nullptr : &members_[i].value;
}

Value* Object::get(std::string_view key) {
  const std::size_t i = find_index(key);
  return i == kNpos ? nullptr : &members_[i].value;
}

// Replaces the value of a known key in place and returns the old one; a new key goes to the end
// and returns nothing. Adding a member may move the others, so earlier pointers from get can
// become invalid.
std::optional<Value> Object::insert(std::string key, Value value) {
  if (const std::size_t i = find_index(key); i != kNpos) {
    Value previous = std::move(members_[i].value);
    members_[i].value = std::move(value);
    return previous;
  }
  members_.push_back(Member{std::move(key), std::move(value)});
  if (members_.size() > kLinearLimit) {
    // Also true when the limit is first passed, as slots_ is then still empty.
    if (slots_.size() < members_.size() * 2) {
      rebuild_index();
    } else {
      index_member(members_.size() - 1);
    }
  }
  return std::nullopt;
}

std::optional<Value> Object::remove(std::string_view key) {
  const std::size_t i = find_index(key);
  if (i == kNpos) return std::nullopt;
  Value removed = std::move(members_[i].value);
  // The last member fills the gap, so order is not kept: removing b from a, b, c, d leaves a, d,
  // c.
  if (i + 1 != members_.size()) members_[i] = std::move(members_.back());
  members_.pop_back();
  // Positions have changed, so the old slots no longer fit; at or below the limit this also drops
  // the index.
  rebuild_index();
  return removed;
}

Value& Object::operator[](std::string_view key) {
  if (const std::size_t i = find_index(key); i != kNpos) return members_[i].value;
  insert(std::string(key), Value());
  // The key was new, so insert has put it last.
  return members_.back().value;
}

// Member order does not matter. As keys are unique and the sizes equal, checking one direction is
// enough.
bool operator==(const Object& a, const Object& b) {
  if (a.size() != b.size()) return false;
  for (const Member& m : a.members_) {
    const Value* other = b.get(m.key);
    if (other == nullptr || !(m.value == *other)) return false;
  }
  return true;
}

}  // namespace vl_project::json
