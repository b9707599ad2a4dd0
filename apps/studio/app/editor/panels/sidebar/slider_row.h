#pragma once
// A labelled slider on one row: the label as plain text, then the toolkit's slider over
// [min, max] showing the value and the suffix; continuous, the value kept inside the range.

#include "ui/context.h"
#include "widgets/rows.h"

#include <string_view>

namespace vorelle::sidebar {

widgets::SliderResult slider_row(ui::Context& ctx, std::string_view label, double& value, std::string_view suffix,
                                 double min, double max);

}  // namespace vorelle::sidebar
