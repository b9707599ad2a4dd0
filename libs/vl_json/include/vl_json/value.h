#pragma once
// The JSON value model of every package file.
//
// A number is one of three kinds (unsigned 64-bit, negative 64-bit, double) and the kind is part
// of the value: 1 and 1.0 differ. A double is always finite: one built from NaN or infinity is
// null instead. Objects keep insertion order and look keys up through a hash index.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_json {

class Value;
class Object;
using Array = std::vector<Value>;

enum class Kind : std::uint8_t { Null, Bool, UInt, NegInt, Double, String, Array, Object };

class Value {
 public:
  Value() noexcept { set_trivial(Rep::Null); }
  Value(std::nullptr_t) noexcept : Value() {}
  Value(bool b) noexcept {
    set_trivial(Rep::Bool);
    h_.b = b;
  }
  Value(int n) noexcept : Value(static_cast<long long>(n)) {}
  Value(long n) noexcept : Value(static_cast<long long>(n)) {}
  Value(long long n) noexcept;
  Value(unsigned n) noexcept : Value(static_cast<unsigned long long>(n)) {}
  Value(unsigned long n) noexcept : Value(static_cast<unsigned long long>(n)) {}
  Value(unsigned long long n) noexcept {
    set_trivial(Rep::UInt);
    h_.u = n;
  }
  Value(double d) noexcept;
  Value(const char* s) : Value(std::string_view(s)) {}
  Value(std::string_view s);
  Value(const std::string& s) : Value(std::string_view(s)) {}
  Value(std::string&& s);
  Value(Array a);
  Value(Object o);

  Value(const Value& other);
  Value(Value&& other) noexcept : h_(other.h_) { other.set_trivial(Rep::Null); }
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value() { release(); }

  Kind kind() const {
    constexpr Kind kKinds[] = {Kind::Null,   Kind::Bool,   Kind::UInt,  Kind::NegInt, Kind::Double,
                               Kind::String, Kind::String, Kind::Array, Kind::Object};
    return kKinds[static_cast<std::size_t>(h_.rep)];
  }
  bool is_null() const { return h_.rep == Rep::Null; }
  bool is_bool() const { return h_.rep == Rep::Bool; }
  bool is_number() const { return h_.rep == Rep::UInt || h_.rep == Rep::NegInt || h_.rep == Rep::Double; }
  bool is_u64() const { return h_.rep == Rep::UInt; }
  bool is_neg_int() const { return h_.rep == Rep::NegInt; }
  bool is_double() const { return h_.rep == Rep::Double; }
  bool is_string() const { return h_.rep == Rep::String || h_.rep == Rep::SmallString; }
  bool is_array() const { return h_.rep == Rep::Array; }
  bool is_object() const { return h_.rep == Rep::Object; }

  // Accessors for a value of the named kind (checked by assertion only).
  bool as_bool() const;
  std::uint64_t as_u64() const;
  std::int64_t as_i64() const;   // a negative integer
  double as_double() const;      // any number kind, converted to the nearest double
  std::string_view as_string() const;
  const Array& as_array() const;
  Array& as_array();
  const Object& as_object() const;
  Object& as_object();

  // The member `key` of an object, or null when this is not an object or has no such member.
  const Value* find(std::string_view key) const;

  // Deep equality: same kind and value; objects compare by key, ignoring order.
  friend bool operator==(const Value& a, const Value& b);

 private:
  // Strings of up to 14 bytes live inside the value itself; most keys' values in package and
  // recording files are that short, and each saved allocation counts when reading them.
  enum class Rep : std::uint8_t { Null, Bool, UInt, NegInt, Double, SmallString, String, Array, Object };
  static constexpr std::size_t kSmallCapacity = 14;
  struct Heap {
    Rep rep;
    union {
      bool b;
      std::uint64_t u;
      std::int64_t i;
      double d;
      std::string* s;
      Array* a;
      Object* o;
    };
  };
  struct Small {
    Rep rep;
    std::uint8_t size;
    char data[kSmallCapacity];
  };
  void set_trivial(Rep rep) noexcept {
    h_.rep = rep;
    h_.u = 0;
  }
  void release() noexcept;
  union {
    Heap h_;
    Small s_;
  };
};

struct Member {
  std::string key;
  Value value;
};

class Object {
 public:
  using iterator = std::vector<Member>::iterator;
  using const_iterator = std::vector<Member>::const_iterator;

  Object() = default;
  Object(std::initializer_list<Member> members);

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  void reserve(std::size_t n) { members_.reserve(n); }
  iterator begin() { return members_.begin(); }
  iterator end() { return members_.end(); }
  const_iterator begin() const { return members_.begin(); }
  const_iterator end() const { return members_.end(); }
  const Member& at(std::size_t i) const { return members_[i]; }
  Member& at(std::size_t i) { return members_[i]; }

  const Value* get(std::string_view key) const;
  Value* get(std::string_view key);
  bool contains(std::string_view key) const { return get(key) != nullptr; }
  // A new key is appended; an existing key keeps its position and takes the new value.
  // Returns the value the key held before.
  std::optional<Value> insert(std::string key, Value value);
  // Removes `key` by moving the last member into its place; returns its value.
  std::optional<Value> remove(std::string_view key);
  // The member `key`, appended as null when absent.
  Value& operator[](std::string_view key);

  friend bool operator==(const Object& a, const Object& b);

 private:
  static constexpr std::size_t kNpos = static_cast<std::size_t>(-1);
  // Objects this small are searched linearly; larger ones get the hash index.
  static constexpr std::size_t kLinearLimit = 8;
  std::size_t find_index(std::string_view key) const;
  void index_member(std::size_t i);
  void rebuild_index();

  std::vector<Member> members_;
  std::vector<std::uint32_t> slots_;  // open addressing: member index + 1, 0 = empty
};

}  // namespace vl_json
