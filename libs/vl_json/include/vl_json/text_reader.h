#pragma once
// The JSON text reader: a cursor over UTF-8 text that parses values and the pieces of the
// grammar that typed readers (records read straight from text) are built from.
//
// Failure positions: `error` points after what was consumed, `peek_error` at the next byte;
// lines and columns count from 1 and columns count bytes.

#include "vl_core/result.h"
#include "vl_json/error.h"
#include "vl_json/value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vl_json {

class TextReader {
 public:
  explicit TextReader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  // Skips whitespace (space, tab, line feed, carriage return) and returns the next byte
  // without consuming it, or -1 at the end of the text.
  int peek_after_whitespace();
  int peek() const { return p_ < end_ ? static_cast<unsigned char>(*p_) : -1; }
  void eat() { ++p_; }

  Error error(std::string_view message) const;       // after what was consumed
  Error peek_error(std::string_view message) const;  // at the next byte
  Error fix_position(Error e) const;                 // the consumed position, unless it has one

  // Any value, with duplicate keys of an object keeping the first position and the last value.
  vl::Result<Value, Error> parse_value();
  // Reads one value to its end and discards it.
  vl::Result<void, Error> skip_value();
  // Only whitespace may remain.
  vl::Result<void, Error> end();

  // Tokens for typed readers. Each expects the reader at the token's first byte.
  vl::Result<Value, Error> parse_number();     // at '-' or a digit: an integer or double Value
  vl::Result<std::string, Error> parse_string();  // at '"'
  vl::Result<void, Error> parse_ident(std::string_view ident);  // at its first byte
  // The invalid-type failure for the value at the next byte: scalars are read so the text can
  // name them; arrays and objects are named without being read.
  Error peek_invalid_type(std::string_view expected);

  // Arrays and objects, for typed readers:
  //   enter() at '[' or '{' (checks the nesting limit), eat(), then loop on has_next_*,
  //   leave(), end_seq() / end_map().
  vl::Result<void, Error> enter();
  void leave() { ++remaining_depth_; }
  vl::Result<bool, Error> has_next_element(bool& first);
  vl::Result<bool, Error> has_next_key(bool& first);
  vl::Result<void, Error> parse_object_colon();
  vl::Result<void, Error> end_seq();
  vl::Result<void, Error> end_map();

 private:
  bool value(Value& out);
  bool skip();
  bool number(bool positive, Value& out);
  bool string_body(std::string& out);
  bool skip_string_body();
  bool escape(std::string& out);
  bool hex4(unsigned& n);
  bool ident(const char* rest);
  bool next_element(bool& first, bool& more);
  bool next_key(bool& first, bool& more);
  bool object_colon();
  bool close_seq();
  bool close_map();
  bool enter_nesting();
  bool fail(Error e) {
    err_ = std::move(e);
    return false;
  }
  Error take_error() { return std::move(err_); }

  const char* begin_;
  const char* p_;
  const char* end_;
  int remaining_depth_ = 128;  // 127 levels of arrays and objects in one text
  Error err_;
  std::vector<Value> value_stack_;
  std::vector<Member> member_stack_;
};

// Parses a whole text into one value; only whitespace may follow it.
vl::Result<Value, Error> parse(std::string_view text);

}  // namespace vl_json
