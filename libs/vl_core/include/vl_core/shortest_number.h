#pragma once
// Numbers in labels, status texts and logs: the shortest decimal form that reads back as the
// same double (0.5, 1.7999999999999998, 2).

#include <string>

namespace vl {

std::string shortest_number(double v);

}  // namespace vl
