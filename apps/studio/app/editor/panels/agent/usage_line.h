#pragma once
// The line under the composer that sums what the chat used: its tokens and their estimated
// cost at list price, with the counts by kind as the hover text.

#include "ui/context.h"
#include "ui/painter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorelle::agent {

// 999 stays 999; from 1,000 thousands, from 1,000,000 millions, with one decimal unless it is 0
// ("1K", "12.3K", "1000K", "2.5M").
std::string token_count_text(std::uint64_t tokens);
// "<$0.01" below half a cent, else dollars with two decimals.
std::string cost_text(double dollars);
// "{tokens} tokens · {cost} this chat"
std::string usage_text(std::uint64_t tokens, double dollars);
// "{input} input, {output} output, {cached} cached tokens, at list price"
std::string usage_detail_text(std::uint64_t input, std::uint64_t output, std::uint64_t cached);

// The usage label at 11 points in `color` at the cursor, `detail` as its hover text; returns
// where it was drawn.
ui::Rect usage_line(ui::Context& ctx, std::string_view detail, std::uint64_t tokens, double dollars, ui::Rgba color);

}  // namespace vorelle::agent
