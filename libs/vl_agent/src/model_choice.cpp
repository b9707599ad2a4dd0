/*
 * Stores the chosen model as a small JSON text and matches model names against the built-in
 * tables. Reading runs from read_model_choice through model_choice_from_text to parse_prefs, and a
 * failure on the way ends in kAutoModel, so readers get no error. Writing goes through
 * model_choice_text to a file replacement and does report its error. The stored text is not
 * compared with the tables on either path; that is left to resolve_model and find_model.
 */
#include "vl_agent/model_choice.h"

#include "vl_core/replace_file.h"
#include "vl_core/unicode.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace vl_agent {

namespace pj = vl_json;

namespace {

std::optional<std::string> read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// The record {"model": text}, or its positional form [text] / []; strict: a second "model", a
// value of another type or anything after the value is an error.
vl::Result<ModelChoice, pj::Error> parse_prefs(std::string_view text) {
  pj::TextReader reader(text);
  // The starting value is also the answer for {} and [], and for an object without "model".
  ModelChoice choice(kAutoModel);
  const int first_byte = reader.peek_after_whitespace();
  if (first_byte == '{') {
    if (auto r = reader.enter(); !r) return vl::Err(r.error());
    reader.eat();
    bool first = true;
    bool seen = false;
    for (;;) {
      auto more = reader.has_next_key(first);
      if (!more) return vl::Err(more.error());
      if (!*more) break;
      auto key = reader.parse_string();
      if (!key) return vl::Err(key.error());
      if (auto r = reader.parse_object_colon(); !r) return vl::Err(r.error());
      // Other keys are skipped whatever their value, so extra fields do not spoil the choice. They
      // may even repeat; just "model" may not.
      if (*key != "model") {
        if (auto r = reader.skip_value(); !r) return vl::Err(r.error());
        continue;
      }
      // {"model": "a", "model": "b"} stops here, and model_choice_from_text then answers
      // kAutoModel, neither "a" nor "b".
      if (seen) return vl::Err(pj::duplicate_field("model"));
      seen = true;
      if (reader.peek_after_whitespace() != '"') return vl::Err(reader.peek_invalid_type("a string"));
      auto value = reader.parse_string();
      if (!value) return vl::Err(value.error());
      choice = std::move(*value);
    }
    reader.leave();
    if (auto r = reader.end_map(); !r) return vl::Err(r.error());
  } else if (first_byte == '[') {
    auto value = reader.parse_value();
    if (!value) return vl::Err(value.error());
    const pj::Array& items = value->as_array();
    if (items.size() > 1) return vl::Err(pj::invalid_length(items.size(), "struct AgentPrefs with 1 element"));
    if (items.size() == 1) {
      if (!items[0].is_string()) return vl::Err(pj::invalid_type(pj::describe(items[0]), "a string"));
      choice = std::string(items[0].as_string());
    }
  } else {
    return vl::Err(reader.peek_invalid_type("struct AgentPrefs"));
  }
  if (auto r = reader.end(); !r) return vl::Err(r.error());
  return choice;
}

}  // namespace

const ModelInfo* find_model(std::string_view id) {
  for (const ModelInfo& m : MODELS)
    if (m.id == id) return &m;
  return nullptr;
}

// The result refers to the table's own text and not to the argument, so it stays valid after the
// choice is gone. Space around the choice is ignored, and a text that is not in the table gets the
// first entry.
std::string_view resolve_model(std::string_view choice) {
  const std::string_view trimmed = vl::unicode::trim(choice);
  for (std::string_view id : AGENT_MODELS)
    if (id == trimmed) return id;
  return AGENT_MODELS[0];
}

ModelChoice model_choice_from_text(std::string_view text) {
  // Bytes that are not valid UTF-8 are turned away before the parser sees them.
  if (!vl::unicode::is_valid_utf8(text)) return ModelChoice(kAutoModel);
  auto choice = parse_prefs(text);
  return choice ? std::move(*choice) : ModelChoice(kAutoModel);
}

ModelChoice read_model_choice(const std::filesystem::path& path) {
  const std::optional<std::string> text = read_text(path);
  return text ? model_choice_from_text(*text) : ModelChoice(kAutoModel);
}

std::string model_choice_text(std::string_view choice) {
  std::string text = "{\n  \"model\": ";
  // Escaping keeps the text valid JSON when the choice holds quotes or line breaks, so parse_prefs
  // can read it back.
  pj::escape_string(text, choice);
  text += "\n}";
  return text;
}

vl::Result<void, std::error_code> write_model_choice(std::string_view choice, const std::filesystem::path& path) {
  // A bare file name has no parent, and there is no directory to create for it.
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return vl::Err(ec);
  }
  if (std::error_code ec = vl::replace_file(path, model_choice_text(choice))) return vl::Err(ec);
  return {};
}

}  // namespace vl_agent
