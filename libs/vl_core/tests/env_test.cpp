/*
 * Checks how the environment readers answer for unset, empty, plain and non-UTF-8 values, and how
 * trailing slashes are cut. Variable changes the process's own environment for each case and puts
 * it back when the case's scope ends.
 */
#include "vl_core/env.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vl::env {
namespace {

// Sets or unsets the variable for one test and restores it after.
class Variable {
 public:
  Variable(const char* name, const char* v) : name_(name) {
    // The old value is copied before setenv, which may overwrite or move the text getenv points
    // to.
    if (const char* old = std::getenv(name)) old_ = old;
    if (v) ::setenv(name, v, 1);
    else ::unsetenv(name);
  }
  ~Variable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass a literal.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Env, ReadersTellUnsetEmptyAndInvalidText) {
  using O = std::optional<std::string>;
  // An empty variable counts as set, yet value_or still gives the fallback. The byte 0xFF is not
  // valid UTF-8, so utf8 alone answers none for it.
  const struct {
    const char* set;  // null: unset
    O value, non_empty, utf8;
    std::string value_or;
    bool is_set;
  } cases[] = {
      {nullptr, std::nullopt, std::nullopt, std::nullopt, "fallback", false},
      {"", "", std::nullopt, "", "fallback", true},
      {"a/b/", "a/b/", "a/b/", "a/b/", "a/b/", true},
      {"\xff", "\xff", "\xff", std::nullopt, "\xff", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set ? c.set : "(unset)");
    Variable v("VL_ENV_TEST", c.set);
    EXPECT_EQ(value("VL_ENV_TEST"), c.value);
    EXPECT_EQ(non_empty("VL_ENV_TEST"), c.non_empty);
    EXPECT_EQ(utf8("VL_ENV_TEST"), c.utf8);
    EXPECT_EQ(value_or("VL_ENV_TEST", "fallback"), c.value_or);
    EXPECT_EQ(is_set("VL_ENV_TEST"), c.is_set);
  }
}

TEST(Env, TrailingSlashesGoAllOfThem) {
  EXPECT_EQ(without_trailing_slashes("https://x.test/a//"), "https://x.test/a");
  EXPECT_EQ(without_trailing_slashes("///"), "");
  EXPECT_EQ(without_trailing_slashes("a/b"), "a/b");
}

}  // namespace
}  // namespace vl::env
