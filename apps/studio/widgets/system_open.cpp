/*
 * Checks a text's scheme against a short list of names and hands what passes to xdg-open as its
 * one argument. The link functions share that check and drop other texts with a warning. A path
 * takes no scheme check, only a guard on its first character.
 */
#include "widgets/system_open.h"

#include "vl_core/log.h"
#include "vl_platform/child_process.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vorelle::widgets {

namespace {

constexpr std::string_view kLog = "vorelle::widgets";

std::string lower_scheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(text.substr(0, colon));
  // The unsigned char parameter matters, as tolower is undefined for negative values.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

bool scheme_in(std::string_view text, std::initializer_list<std::string_view> allowed) {
  const std::string scheme = lower_scheme(text);
  return std::find(allowed.begin(), allowed.end(), scheme) != allowed.end();
}

// Starts the desktop's opener with one argument and lets it run on its own.
void launch_opener(std::string argument) {
  if (auto started = vl_platform::spawn_detached({"xdg-open", {std::move(argument)}}); !started)
    vl::log::debug(kLog, "xdg-open could not start: " + started.error().message());
}

void refuse(std::string_view what, std::string_view text) {
  vl::log::warn(kLog, std::string("not opening ") + std::string(what) + ": " + std::string(text));
}

}  // namespace

bool is_web_link(std::string_view text) { return scheme_in(text, {"http", "https"}); }

void open_external(std::string_view link) {
  if (!is_web_link(link)) return refuse("a text that is not a web link", link);
  launch_opener(std::string(link));
}

void open_install_link(std::string_view link) {
  if (!scheme_in(link, {"cursor", "vscode"})) return refuse("an unknown install link", link);
  launch_opener(std::string(link));
}

void open_path(const std::filesystem::path& path) {
  // A relative path that starts with "-" would read as an option.
  std::filesystem::path p = path;
  // "-x" becomes "./-x". The empty test comes first because front() needs a character.
  if (p.is_relative() && !p.empty() && p.native().front() == '-') p = std::filesystem::path(".") / p;
  launch_opener(p.string());
}

}  // namespace vorelle::widgets
