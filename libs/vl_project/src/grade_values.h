#pragma once
// The colour grade's four-number wheels as written: the shared array writer writes a number that
// is not finite as null, which the reader refuses ("expected f64"), so the saved file would no
// longer open. The writers of a configuration put the default grade's value in its place.

#include "vl_json/value.h"

namespace vl_project {

// In a configuration's grouped object: every null element of the wheels of "camera"
// "vlColorGrade" becomes the default grade's element at that place, with a warning.
void fill_unwritable_grade_elements(vl_json::Value& config);

}  // namespace vl_project
