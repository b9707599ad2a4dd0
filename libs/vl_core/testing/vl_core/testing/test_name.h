#pragma once
// "<suite>.<test>" of the running test, with the "/" of parameterised names made "_": a folder
// name no other test shares, since ctest runs the tests of one program side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vl::testing {

inline std::string running_test_name() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

}  // namespace vl::testing
