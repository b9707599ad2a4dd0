/*
 * Reads and writes small value types, chiefly ClickEffect, whose tag decides whether a pull size
 * belongs to it. The codec accepts an object with a type key or an array that starts with the tag,
 * and writes the object form. Helpers for points and colour grades sit alongside.
 */
#include "vl_project/value_records.h"

#include "vl_json/enum_codec.h"

namespace vl_project {

// The kind is checked first so that a tag that is not text gets a type error, not an unknown-name
// error.
vl::Result<ClickEffect::Type, vl_json::Error> read_click_effect_type(const vl_json::Value& tag) {
  if (!tag.is_string()) return vl::Err(vl_json::invalid_type(vl_json::describe(tag), "variant identifier"));
  return vl_json::enum_from_name<ClickEffect::Type>(tag.as_string());
}

// Exact comparison with no tolerance, field by field; a new ColorGrade field must be added here or
// a grade that changes it alone would pass as neutral.
bool ColorGrade::is_neutral() const {
  const ColorGrade n = neutral();
  return lift == n.lift && gamma == n.gamma && gain == n.gain && offset == n.offset && temperature == n.temperature &&
         tint == n.tint && contrast == n.contrast && pivot == n.pivot && color_boost == n.color_boost &&
         shadows == n.shadows && highlights == n.highlights && saturation == n.saturation && hue == n.hue;
}

// Absent and unreadable points look the same to the caller, which is what lets the V3 conversion
// fall back to defaults.
std::optional<Point> read_optional_point(const vl_json::Value* v) {
  if (v == nullptr) return std::nullopt;
  auto p = read_point(*v);
  if (!p) return std::nullopt;
  return *p;
}

}  // namespace vl_project

namespace vl_json {
namespace {

// The ripple's pull size from the entry set aside for it; null or none is no pull size.
vl::Result<std::optional<double>, Error> pull_size(const Value* v) {
  // The null pointer means the entry is absent; a JSON null arrives as a value and goes to the
  // reader below.
  if (v == nullptr) return std::optional<double>();
  return vl_project::read_opt_number_entry(*v);
}

}  // namespace

vl::Result<vl_project::ClickEffect, Error> Codec<vl_project::ClickEffect>::from_value(const Value& v) {
  vl_project::ClickEffect effect;
  if (v.is_object()) {
    const Value* tag = v.as_object().get("type");
    if (tag == nullptr) return vl::Err(missing_field("type"));
    auto type = vl_project::read_click_effect_type(*tag);
    if (!type) return vl::Err(std::move(type).error());
    effect.type = *type;
    // A pull_size01 key on another effect type is ignored without an error, while the array form
    // refuses a surplus element.
    if (effect.type == vl_project::ClickEffect::Type::Ripple) {
      auto size = pull_size(v.as_object().get("pull_size01"));
      if (!size) return vl::Err(std::move(size).error());
      effect.pull_size01 = *size;
    }
    return effect;
  }
  if (v.is_array()) {
    const Array& items = v.as_array();
    if (items.empty()) return vl::Err(missing_field("type"));
    auto type = vl_project::read_click_effect_type(items[0]);
    if (!type) return vl::Err(std::move(type).error());
    effect.type = *type;
    // The elements after the tag are the variant's content: a ripple takes its pull size
    // (read before any surplus is refused), a circle nothing.
    const std::size_t rest = items.size() - 1;
    // Fixes how many elements may follow the tag: one for a ripple, none otherwise.
    const bool ripple = effect.type == vl_project::ClickEffect::Type::Ripple;
    if (ripple) {
      // The size is optional, so an array with just the ripple tag is valid and leaves it unset.
      auto size = pull_size(rest > 0 ? &items[1] : nullptr);
      if (!size) return vl::Err(std::move(size).error());
      effect.pull_size01 = *size;
    }
    // For a ripple, [tag, 0.5] has a rest of 1 and passes; [tag, 0.5, 1] has 2 and is refused. For
    // a circle, a rest of 1 is already too many.
    if (rest > (ripple ? 1u : 0u))
      return vl::Err(invalid_length(rest, ripple ? "1 element in sequence" : "0 elements in sequence"));
    return effect;
  }
  return vl::Err(invalid_type(describe(v), expecting));
}

Value Codec<vl_project::ClickEffect>::to_value(const vl_project::ClickEffect& e) {
  Object o;
  write_type_tag(o, e.type);
  // An unset size writes no key, which reads back as unset.
  if (e.type == vl_project::ClickEffect::Type::Ripple && e.pull_size01) o.insert("pull_size01", Value(*e.pull_size01));
  return Value(std::move(o));
}

}  // namespace vl_json
