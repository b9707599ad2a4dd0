/*
 * Finds the user's own template folders on disk and holds the fixed table of built-in story
 * templates. The two sources stay apart: user templates are read afresh from a folder at each
 * listing, while the built-in rows are constants with static storage, so references and pointers
 * to them stay valid while the program runs. Listing a folder filters its entries by name and
 * content, then sorts them by name without regard to case. Unreadable folders give a shorter or
 * empty list, not an error.
 */
#include "vl_services/templates.h"

#include "vl_project/preset.h"
#include "vl_core/unicode.h"

#include <algorithm>

namespace vl_services::templates {
namespace fs = std::filesystem;

// The templates folder is a sibling of the presets folder: presets in "/a/Presets" give
// "/a/Vorelle Templates". The path is only computed, so the folder may not exist yet.
std::optional<fs::path> templates_dir() {
  auto presets = vl_project::preset::presets_dir();
  if (!presets || !presets->has_parent_path()) return std::nullopt;
  return presets->parent_path() / "Vorelle Templates";
}

// A template is a folder, recognised by its ending and by a regular project.json inside it. The
// ending is matched with its exact case, and a name that is nothing but the ending (dot at 0) is
// refused, since it would leave no name to show.
bool is_template_file(const fs::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.substr(dot + 1) != "vorelletemplate") return false;
  std::error_code ec;
  return fs::is_regular_file(path / "project.json", ec);
}

bool by_lowercase_name(std::string_view a, std::string_view b) {
  // std::string compares its bytes as unsigned, which is UTF-8 byte order.
  return vl::unicode::to_lower(a) < vl::unicode::to_lower(b);
}

std::vector<UserTemplate> list_templates(const fs::path& folder) {
  std::vector<UserTemplate> out;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  // The error_code forms keep this from throwing. A folder that cannot be opened gives an empty
  // list, and an error part-way ends the loop with the entries found so far.
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (!is_template_file(p)) continue;
    // Only the shown name is repaired to valid UTF-8; the path keeps its original bytes, so it
    // still opens the folder. stem() cuts the last ending alone: "Intro.v2.vorelletemplate" is
    // shown as "Intro.v2".
    out.push_back({vl::unicode::to_valid_utf8(p.stem().string()), p});
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const UserTemplate& a, const UserTemplate& b) { return by_lowercase_name(a.name, b.name); });
  return out;
}

namespace {
using K = BeatLabels::Kind;
constexpr BeatLabels kNone{};
// Builds the labels for three beats with set wording; the empty middle member is the word that the
// Numbered row fills with "STEP".
constexpr BeatLabels fixed(std::string_view a, std::string_view b, std::string_view c) {
  return {K::Fixed, {}, {a, b, c}};
}

// The size is written out here and in story_template_table's return type, so adding a row means
// changing both. Ids must be in lower case, because story_templates lowers the id it is given but
// compares with these as they stand.
const std::array<StoryTemplate, 9> kTable{{
    {kNone, "feature-short", "Feature short",
     "One product feature in about 20 seconds: a two-line hook, three to five beats (a headline over a card), and "
     "an end card with the name, a tagline, a button and the web address. Dark plum with warm glows.",
     "#14131f", {{{"#ff7a45", 0.22, 0.3, 0.42}, {"#d0367f", 0.88, 0.74, 0.46}}}, "#ff8a4c", "#1d1c2b", "zoom"},
    {{K::Numbered, "STEP", {}}, "how-to-steps", "How-to in steps",
     "A numbered how-to: a hook that names the result, then one beat per step (STEP 1, STEP 2 \u2026 over a headline "
     "and a card that shows the step), and an end card. Deep blue with cool glows.",
     "#0d1524", {{{"#2f6df0", 0.15, 0.22, 0.44}, {"#22c7dd", 0.9, 0.8, 0.4}}}, "#5cc8ff", "#152238", "rise"},
    {kNone, "announcement", "Announcement",
     "A launch or one piece of news: a big hook, two or three short statements with a card each, and an end card "
     "with the web address. Near-black with an amber glow.",
     "#150f12", {{{"#ff5a36", 0.5, 0.18, 0.5}, {"#ffb347", 0.5, 0.95, 0.42}}}, "#ffb14a", "#221a1c", "fade"},
    {fixed("NUMBER 3", "NUMBER 2", "NUMBER 1"), "top-three", "Top three",
     "A countdown list: a hook that names the list, then number three, two and one, each a headline over a card, "
     "and an end card. Charcoal with gold.",
     "#101418", {{{"#f59e0b", 0.2, 0.25, 0.4}, {"#ef4444", 0.86, 0.8, 0.42}}}, "#fbbf24", "#1b2027", "zoom"},
    {fixed("THE PROBLEM", "THE FIX", "THE RESULT"), "quick-tip", "Quick tip",
     "One tip in fifteen seconds: the problem, the fix, and what it gives you. Dark green with fresh glows.",
     "#0c1a17", {{{"#10b981", 0.2, 0.2, 0.45}, {"#84cc16", 0.86, 0.85, 0.4}}}, "#34d399", "#132621", "rise"},
    {kNone, "did-you-know", "Did you know",
     "A surprising fact: the fact as a big figure, why it is so, and what to do with it. Deep violet with pink.",
     "#170f24", {{{"#8b5cf6", 0.25, 0.25, 0.45}, {"#ec4899", 0.86, 0.8, 0.42}}}, "#c4b5fd", "#22183a", "zoom"},
    {fixed("BEFORE", "AFTER", "THE DIFFERENCE"), "before-after", "Before and after",
     "A comparison: how it was, how it is now, and the difference in one figure. Graphite, from red to green.",
     "#121316", {{{"#ef4444", 0.12, 0.3, 0.4}, {"#22c55e", 0.9, 0.7, 0.42}}}, "#4ade80", "#1c1e24", "fade"},
    {kNone, "testimonial", "Testimonial",
     "What a customer said: their words as a quote, the result they got as a figure, and an end card. Warm brown "
     "with orange.",
     "#17120e", {{{"#f97316", 0.2, 0.2, 0.4}, {"#eab308", 0.86, 0.85, 0.38}}}, "#fdba74", "#241c16", "fade"},
    {kNone, "sale", "Sale",
     "An offer: the price and what it was, what you get, and when it ends, closing on a button. Dark red with coral.",
     "#1a0b10", {{{"#f43f5e", 0.5, 0.2, 0.5}, {"#fb923c", 0.5, 0.92, 0.4}}}, "#ff6b81", "#2a1219", "zoom"},
}};
}  // namespace

const std::array<StoryTemplate, 9>& story_template_table() { return kTable; }

// Trims and lowers the id first, so " Top-Three " finds "top-three". An unknown or blank id gives
// null; otherwise the pointer is into kTable and must not be freed.
const StoryTemplate* story_templates(std::string_view id) {
  const std::string key = vl::unicode::to_lower(vl::unicode::trim(id));
  for (const StoryTemplate& t : kTable)
    if (t.id == key) return &t;
  return nullptr;
}

}  // namespace vl_services::templates
