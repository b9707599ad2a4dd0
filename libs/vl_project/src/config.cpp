/*
 * Reads and writes a project configuration as JSON records and handles two of its values in more
 * detail: the output aspect ratio and the named gradients. Writing in the package form also
 * repairs colour grade elements that the reader would refuse. Aspect ratios arrive as numbers or
 * as text such as "16:9", pass through the parser here, and leave as a number or "auto".
 */
#include "vl_project/config.h"
#include "vl_project/gradient_presets.h"

#include "grade_values.h"
#include "vl_core/unicode.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vl_project {

vl_json::Value write_config(const Config& config) {
  vl_json::Value out = vl_json::write_record(config);
  // Must follow write_record, since it looks for the nulls which that call leaves in the finished
  // object.
  fill_unwritable_grade_elements(out);
  return out;
}

vl_json::Value write_config(const Config& config, vl_json::WriteForm form) {
  // Only the package form gets the grade repair; other forms are written as they are.
  if (form == vl_json::WriteForm::Package) return write_config(config);
  // The guard has to live until write_record has returned, so it needs a name; a temporary would
  // end at once.
  const vl_json::ScopedWriteForm in_memory(form);
  return vl_json::write_record(config);
}

vl::Result<Config, vl_json::Error> read_grouped_config(const vl_json::Value& value) { return vl_json::read_record<Config>(value); }

vl::Result<Config, vl_json::Error> read_config_fields(const vl_json::Object& entries) {
  return vl_json::read_record<Config>(entries);
}

// Scales a cursor size of 12 or less by 16: 2 becomes 32, while 13 stays. Running it twice on one
// configuration can scale twice, as 0.5 would go to 8 and then 128.
void fix_config_after_read(Config& config) {
  if (config.cursor.size <= 12) config.cursor.size *= 16;
}

std::string output_aspect_label(const AspectRatio& aspect) {
  // A ratio that is absent, not finite or not positive is shown as automatic.
  if (!aspect.ratio || !std::isfinite(*aspect.ratio) || *aspect.ratio <= 0) return "Auto";
  const double r = *aspect.ratio;
  for (const AspectRatioPreset& p : kAspectRatioPresets)
    if (std::fabs(p.width / p.height - r) < 1e-6) return std::string(p.label);
  // A ratio that matches no preset within 1e-6 is shown with three decimals, so 1.2 would read
  // "1.200".
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", r);
  return buf;
}

namespace {

struct GradientPreset {
  std::string_view name;
  std::vector<GradientStop> stops;
};
// Built on first use and kept for the whole run, so the names handed out as views stay valid.
const std::vector<GradientPreset>& gradient_presets() {
  static const std::vector<GradientPreset> kPresets = {
      {"Indigo", {{"#4776e6", 0}, {"#8e54e9", 1}}},
      {"Mint Peach", {{"#86d3bf", 0}, {"#f3d0a6", 0.55}, {"#ee8e85", 1}}},
  };
  return kPresets;
}

}  // namespace

// The name must match exactly, case included; an unknown one gives nothing.
std::optional<Gradient> gradient_preset(std::string_view name) {
  for (const GradientPreset& p : gradient_presets())
    if (p.name == name) return Gradient{{0, 0}, {1, 1}, p.stops};
  return std::nullopt;
}

std::vector<std::string_view> gradient_preset_names() {
  std::vector<std::string_view> names;
  for (const GradientPreset& p : gradient_presets()) names.push_back(p.name);
  return names;
}

vl_json::Error aspect_ratio_error(std::string_view text) {
  return vl_json::Error{"aspect ratio must be \"auto\" or width / height as a number, not " + vl_json::quote_text(text)};
}

}  // namespace vl_project

namespace vl_json {
namespace {

// A decimal number as the aspect-ratio text allows it: sign, digits with at most one point,
// an exponent; or inf, infinity, nan in any case. Nothing else (no spaces inside).
std::optional<double> parse_decimal(std::string_view s) {
  std::string_view body = s;
  // The sign is taken off here and put back at the end, because from_chars does not accept a
  // leading plus.
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  const std::string lower = vl::unicode::to_lower(body);
  if (lower == "inf" || lower == "infinity") return negative ? -INFINITY : INFINITY;
  if (lower == "nan") return NAN;
  std::size_t i = 0, digits = 0;
  bool point = false;
  for (; i < body.size(); ++i) {
    if (body[i] >= '0' && body[i] <= '9') {
      ++digits;
    } else if (body[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // At least one digit is needed, before or after the point: "5." and ".5" pass, "." does not.
  if (digits == 0) return std::nullopt;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < body.size() && (body[j] == '+' || body[j] == '-')) ++j;
    const std::size_t exp_start = j;
    while (j < body.size() && body[j] >= '0' && body[j] <= '9') ++j;
    // An exponent mark without digits, as in "1e" or "1e+", refuses the whole text.
    if (j == exp_start) return std::nullopt;
    i = j;
  }
  // Whatever is left after the number makes the text invalid, so "1.5px" is refused.
  if (i != body.size()) return std::nullopt;
  double d = 0;
  const auto r = std::from_chars(body.data(), body.data() + body.size(), d);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the doubles: a huge magnitude or a vanishing one; only the sign of the exponent
    // side matters for the positivity test that follows.
    const auto e = body.find_first_of("eE");
    // So "1e400" becomes infinity and "1e-400" zero, and usable() turns down both.
    d = (e != std::string_view::npos && body.substr(e + 1).starts_with('-')) ? 0.0 : INFINITY;
  }
  return negative ? -d : d;
}

// Passes only a present, finite number above zero.
bool usable(std::optional<double> d) { return d && std::isfinite(*d) && *d > 0; }

// Accepts "auto" in any case, two numbers around a separator, or a single number, with spaces
// around each. "16:9" and "16/9" both give about 1.778. The error quotes the text as given, before
// trimming.
vl::Result<vl_project::AspectRatio, Error> parse_aspect_text(std::string_view text) {
  const std::string_view trimmed = vl::unicode::trim(text);
  if (trimmed.size() == 4 && vl::unicode::to_lower(trimmed) == "auto") return vl_project::AspectRatio{};
  // Splits at the first separator only; a second one, as in "4:3:2", lands in the height and makes
  // it unreadable.
  const std::size_t sep = trimmed.find_first_of("xX/:");
  if (sep != std::string_view::npos) {
    const auto w = parse_decimal(vl::unicode::trim(trimmed.substr(0, sep)));
    const auto h = parse_decimal(vl::unicode::trim(trimmed.substr(sep + 1)));
    // The quotient of two usable numbers can still leave the doubles (1e300:1e-300); such a
    // ratio would be saved as null and make the project unreadable, so it is refused too.
    if (usable(w) && usable(h) && usable(*w / *h)) return vl_project::AspectRatio{*w / *h};
  } else if (const auto r = parse_decimal(trimmed); usable(r)) {
    return vl_project::AspectRatio{*r};
  }
  return vl::Err(vl_project::aspect_ratio_error(text));
}

}  // namespace

// Only text goes through the parser and its test for a positive ratio; a JSON number is taken as
// it stands.
vl::Result<vl_project::AspectRatio, Error> Codec<vl_project::AspectRatio>::from_value(const Value& v) {
  if (v.is_number()) return vl_project::AspectRatio{v.as_double()};
  if (v.is_string()) return parse_aspect_text(v.as_string());
  return vl::Err(Error{"data did not match any variant of untagged enum Raw"});
}

Value Codec<vl_project::AspectRatio>::to_value(const vl_project::AspectRatio& a) {
  if (a.ratio && std::isfinite(*a.ratio)) return Value(*a.ratio);
  // An absent ratio is plain "auto"; the warning is kept for a ratio that is present but cannot be
  // written as a number.
  if (a.ratio) vl::log::warn("vl_project::config", "non-finite output aspect ratio written as auto");
  return Value("auto");
}

}  // namespace vl_json

namespace vl_json {

// Instantiates the record templates for Config here, so that other sources can link to these
// definitions.
template vl::Result<vl_project::Config, Error> read_record<vl_project::Config>(const Object&);
template vl::Result<vl_project::Config, Error> read_record<vl_project::Config>(const Value&);
template vl::Result<vl_project::Config, Error> read_record_text<vl_project::Config>(TextReader&);
template Value write_record<vl_project::Config>(const vl_project::Config&);

}  // namespace vl_json
