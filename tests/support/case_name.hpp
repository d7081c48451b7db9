// Names a table case after its `name` field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace velmext::testing {

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param_info) const {
    return param_info.param.name;
  }
};

}  // namespace velmext::testing

namespace velmext::testing {

// Shows a table case by its name in test output; test files bring it into
// their own namespace with a using-declaration so that lookup finds it.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

}  // namespace velmext::testing
