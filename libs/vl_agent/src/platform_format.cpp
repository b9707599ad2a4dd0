/*
 * Finds a platform's format by name or from the project's saved output setting, and turns it into
 * JSON with the frame size, the covered edges and the safe area. A project lookup goes through the
 * name lookup, so both accept the same spellings.
 */
#include "vl_agent/platform_format.h"

#include "vl_core/unicode.h"

#include <cmath>
#include <string>

namespace vl_agent::layers {

namespace pj = vl_json;

// Keeps three decimals: 0.12345 becomes 0.123.
double round3(double v) { return std::round(v * 1000) / 1000; }

// Only the requested name is trimmed and lower-cased, so an id in kPlatformFormats must itself be
// lower case to be found.
std::optional<PlatformFormat> find_platform(std::string_view name) {
  const std::string id = vl::unicode::to_lower(vl::unicode::trim(name));
  for (const PlatformFormat& format : kPlatformFormats)
    if (format.id == id) return format;
  return std::nullopt;
}

// A missing setting, one that is not text and an id that matches no format all give nullopt, so
// callers cannot tell them apart.
std::optional<PlatformFormat> project_platform(const vl_project::Project& project) {
  const pj::Value* id = project.config.output.extra.get(kFormatKey);
  if (!id || !id->is_string()) return std::nullopt;
  return find_platform(id->as_string());
}

pj::Object format_description(const PlatformFormat& platform) {
  return pj::Object{
      {"format", pj::Value(platform.id)},
      {"label", pj::Value(platform.label)},
      {"width", pj::Value(kFormatWidth)},
      {"height", pj::Value(kFormatHeight)},
      {"aspectRatio", pj::Value(kFormatAspect)},
      {"coveredPx", pj::Value(pj::Object{{"top", pj::Value(platform.top)},
                                         {"bottom", pj::Value(platform.bottom)},
                                         {"left", pj::Value(platform.left)},
                                         {"right", pj::Value(platform.right)}})},
      {"safeArea01", pj::Value(pj::Object{{"left", pj::Value(round3(platform.safe_left()))},
                                          {"top", pj::Value(round3(platform.safe_top()))},
                                          {"right", pj::Value(round3(platform.safe_right()))},
                                          {"bottom", pj::Value(round3(platform.safe_bottom()))}})},
  };
}

}  // namespace vl_agent::layers
