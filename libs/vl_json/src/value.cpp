/*
 * Stores a JSON value as a tag, rep, with its payload: scalars and short strings inside the Value,
 * longer strings, arrays and objects on the heap with a single owner. Copying duplicates the whole
 * subtree, while moving hands the pointer over and leaves null behind. An object keeps its members
 * in a list and, once that passes kLinearLimit, a hash index of positions in slots_, so each
 * change to the list has to keep the index in step.
 */
#include "vl_json/value.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <functional>

namespace vl_json {

// Zero and above go to UInt and the rest to NegInt, so an integer has one representation and
// equality can compare kinds first.
Value::Value(long long n) noexcept {
  if (n >= 0) {
    set_trivial(Rep::UInt);
    h_.u = static_cast<std::uint64_t>(n);
  } else {
    set_trivial(Rep::NegInt);
    h_.i = n;
  }
}

// JSON has no spelling for NaN or the infinities, so they become null.
Value::Value(double d) noexcept {
  if (std::isfinite(d)) {
    set_trivial(Rep::Double);
    h_.d = d;
  } else {
    set_trivial(Rep::Null);
  }
}

Value::Value(std::string_view s) {
  if (s.size() <= kSmallCapacity) {
    s_.rep = Rep::SmallString;
    s_.size = static_cast<std::uint8_t>(s.size());
    std::memcpy(s_.data, s.data(), s.size());
  } else {
    set_trivial(Rep::String);
    h_.s = new std::string(s);
  }
}

Value::Value(std::string&& s) {
  if (s.size() <= kSmallCapacity) {
    s_.rep = Rep::SmallString;
    s_.size = static_cast<std::uint8_t>(s.size());
    std::memcpy(s_.data, s.data(), s.size());
  } else {
    set_trivial(Rep::String);
    h_.s = new std::string(std::move(s));
  }
}

Value::Value(Array a) {
  set_trivial(Rep::Array);
  h_.a = new Array(std::move(a));
}

Value::Value(Object o) {
  set_trivial(Rep::Object);
  h_.o = new Object(std::move(o));
}

// Copying h_ first finishes the scalars. For an owned kind it also copies the other's pointer,
// which the switch must replace with a deep copy, or both would delete it.
Value::Value(const Value& other) : h_(other.h_) {
  if (other.h_.rep == Rep::SmallString) {
    s_ = other.s_;
    return;
  }
  switch (h_.rep) {
    case Rep::String: h_.s = new std::string(*other.h_.s); break;
    case Rep::Array: h_.a = new Array(*other.h_.a); break;
    case Rep::Object: h_.o = new Object(*other.h_.o); break;
    default: break;
  }
}

Value& Value::operator=(const Value& other) {
  if (this != &other) *this = Value(other);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    release();
    if (other.h_.rep == Rep::SmallString) {
      s_ = other.s_;
    } else {
      h_ = other.h_;
    }
    other.set_trivial(Rep::Null);
  }
  return *this;
}

void Value::release() noexcept {
  switch (h_.rep) {
    case Rep::String: delete h_.s; break;
    case Rep::Array: delete h_.a; break;
    case Rep::Object: delete h_.o; break;
    default: break;
  }
  set_trivial(Rep::Null);
}

// The asserts vanish under NDEBUG, so callers must test the kind first. as_u64 is for zero and
// above, as_i64 for negatives, and as_double takes all three number kinds.
bool Value::as_bool() const { assert(is_bool()); return h_.b; }
std::uint64_t Value::as_u64() const { assert(is_u64()); return h_.u; }
std::int64_t Value::as_i64() const { assert(is_neg_int()); return h_.i; }
double Value::as_double() const {
  switch (h_.rep) {
    case Rep::UInt: return static_cast<double>(h_.u);
    case Rep::NegInt: return static_cast<double>(h_.i);
    default: assert(is_double()); return h_.d;
  }
}
std::string_view Value::as_string() const {
  assert(is_string());
  // The view points into this Value itself, so it is good until the Value is moved from,
  // reassigned or destroyed.
  if (h_.rep == Rep::SmallString) return {s_.data, s_.size};
  return *h_.s;
}
const Array& Value::as_array() const { assert(is_array()); return *h_.a; }
Array& Value::as_array() { assert(is_array()); return *h_.a; }
const Object& Value::as_object() const { assert(is_object()); return *h_.o; }
Object& Value::as_object() { assert(is_object()); return *h_.o; }

const Value* Value::find(std::string_view key) const { return is_object() ? h_.o->get(key) : nullptr; }

// Numbers of different kinds are unequal, so 1 read as an integer does not match 1.0.
bool operator==(const Value& a, const Value& b) {
  const Kind kind = a.kind();
  if (kind != b.kind()) return false;
  switch (kind) {
    case Kind::Null: return true;
    case Kind::Bool: return a.h_.b == b.h_.b;
    case Kind::UInt: return a.h_.u == b.h_.u;
    case Kind::NegInt: return a.h_.i == b.h_.i;
    case Kind::Double: return a.h_.d == b.h_.d;
    case Kind::String: return a.as_string() == b.as_string();
    case Kind::Array: return *a.h_.a == *b.h_.a;
    case Kind::Object: return *a.h_.o == *b.h_.o;
  }
  return false;
}

// ---- Object ----

Object::Object(std::initializer_list<Member> members) {
  members_.reserve(members.size());
  for (const Member& m : members) insert(m.key, m.value);
}

std::size_t Object::find_index(std::string_view key) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (members_[i].key == key) return i;
    return kNpos;
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = std::hash<std::string_view>{}(key) & mask;; s = (s + 1) & mask) {
    const std::uint32_t slot = slots_[s];
    // Slots hold index + 1, so 0 means empty and ends the probe. At least half the table is kept
    // empty, which is why the loop finishes.
    if (slot == 0) return kNpos;
    if (members_[slot - 1].key == key) return slot - 1;
  }
}

void Object::index_member(std::size_t i) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = std::hash<std::string_view>{}(members_[i].key) & mask;
  while (slots_[s] != 0) s = (s + 1) & mask;
  slots_[s] = static_cast<std::uint32_t>(i + 1);
}

void Object::rebuild_index() {
  slots_.clear();
  if (members_.size() <= kLinearLimit) return;
  // A power of two, so that size - 1 works as the mask, and at least twice the members: 20 members
  // get 64 slots.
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

// A repeated key keeps its place in the order, takes the new value and returns the old one.
std::optional<Value> Object::insert(std::string key, Value value) {
  if (const std::size_t i = find_index(key); i != kNpos) {
    Value previous = std::move(members_[i].value);
    members_[i].value = std::move(value);
    return previous;
  }
  members_.push_back(Member{std::move(key), std::move(value)});
  if (members_.size() > kLinearLimit) {
    // True as well while there is no index, when the list first passes the limit. With 32 slots
    // the 17th member triggers it, as 32 < 34.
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
  // The last member fills the gap, so removing a from a, b, c, d leaves d, b, c. Its position
  // changes with that, hence the rebuild below.
  if (i + 1 != members_.size()) members_[i] = std::move(members_.back());
  members_.pop_back();
  rebuild_index();
  return removed;
}

Value& Object::operator[](std::string_view key) {
  if (const std::size_t i = find_index(key); i != kNpos) return members_[i].value;
  insert(std::string(key), Value());
  return members_.back().value;
}

// Order does not matter. Keys are unique within an object, so equal sizes plus a match for each
// key of a are enough.
bool operator==(const Object& a, const Object& b) {
  if (a.size() != b.size()) return false;
  for (const Member& m : a.members_) {
    const Value* other = b.get(m.key);
    if (other == nullptr || !(m.value == *other)) return false;
  }
  return true;
}

}  // namespace vl_json
