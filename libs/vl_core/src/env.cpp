#include "vl_core/env.h"

#include <cstdlib>

#include "vl_core/unicode.h"

namespace vl::env {

std::optional<std::string> value(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

std::optional<std::string> non_empty(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

std::optional<std::string> utf8(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !vl::unicode::is_valid_utf8(v)) return std::nullopt;
  return std::string(v);
}

std::string value_or(const char* name, std::string_view fallback) {
  if (auto v = non_empty(name)) return *std::move(v);
  return std::string(fallback);
}

bool is_set(const char* name) { return std::getenv(name) != nullptr; }

std::string without_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace vl::env
