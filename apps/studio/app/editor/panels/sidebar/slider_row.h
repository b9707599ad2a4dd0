#pragma once
// A labelled slider on one row: the label as plain text, then the kit's slider over [min, max]
// with the value and the suffix beside its track; continuous, the value kept inside the range.

#include "ui/context.h"
#include "widgets/rows.h"

#include <string_view>

namespace vorelle::sidebar {

widgets::SliderResult slider_row(ui::Context& ctx, std::string_view label, double& value, std::string_view suffix,
                                 double min, double max);

}  // namespace vorelle::sidebar
