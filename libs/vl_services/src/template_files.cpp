// Saving a project as a template and starting a project from one: plain folder copies, then
// (for a new project) one save through the package layer.

#include "vl_core/unicode.h"
#include "vl_project/ids.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_services/templates.h"

namespace vl_services::templates {
namespace fs = std::filesystem;

namespace {

// Letters and digits of any script pass. Everything else outside the four listed marks, such as
// '/' or ':', becomes a space in template_name.
bool kept_in_name(char32_t c) {
  return vl::unicode::is_alphabetic(c) || vl::unicode::is_number(c) || c == ' ' || c == '-' || c == '_' || c == '.';
}

bool holds_project_json(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / "project.json", ec);
}

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

}  // namespace

// Makes a folder name out of free text: "My: trip / 2" turns into "My  trip   2" and then "My trip
// 2". Text with nothing left gives "Template video", so the result is never empty.
std::string template_name(std::string_view text) {
  const std::string_view trimmed = vl::unicode::trim(text);
  std::string kept;
  for (std::size_t pos = 0; pos < trimmed.size();) {
    const char32_t c = vl::unicode::next_scalar(trimmed, pos);
    vl::unicode::append_utf8(kept, kept_in_name(c) ? c : U' ');
  }
  std::string joined;
  std::string_view rest = kept;
  for (std::size_t pos = 0; pos < rest.size();) {
    const std::size_t start = pos;
    const char32_t c = vl::unicode::next_scalar(rest, pos);
    if (vl::unicode::is_white_space(c)) {
      // Adds one space per run of white space and none at the start; a space left at the end is
      // removed after the loop.
      if (!joined.empty() && joined.back() != ' ') joined += ' ';
    } else {
      joined += rest.substr(start, pos - start);
    }
  }
  if (!joined.empty() && joined.back() == ' ') joined.pop_back();
  if (joined.empty()) return "Template video";
  // Counts characters, not bytes, so the cut cannot split a multi-byte one.
  return std::string(vl::unicode::take_scalars(joined, 60));
}

// Tries "Trip.vorelle", then "Trip 2.vorelle", "Trip 3.vorelle" and so on. Links are not followed,
// so a dangling link still occupies its name. Nothing is created here; the name is only found free
// at this moment.
fs::path unique_path(const fs::path& folder, std::string_view name, std::string_view extension) {
  const std::string ext = "." + std::string(extension);
  for (unsigned n = 1;; ++n) {
    fs::path p = folder / (std::string(name) + (n == 1 ? "" : " " + std::to_string(n)) + ext);
    std::error_code ec;
    (void)fs::symlink_status(p, ec);
    if (ec) return p;
  }
}

// Copies the tree and stops at the first error, leaving what was copied so far; the callers then
// remove the target. "project.json.bak" is left out at every depth.
std::error_code copy_package_dir(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return ec;
  fs::directory_iterator it(from, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& source = it->path();
    const fs::path target = to / source.filename();
    // A link to a folder is not descended into, so links that form a cycle cannot cause endless
    // recursion.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      if (auto failed = copy_package_dir(source, target)) return failed;
    } else if (source.filename() != "project.json.bak") {
      fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    }
    if (ec) return ec;
  }
  return ec;
}

vl::Result<fs::path, std::string> save_as_template(const fs::path& project, std::string_view name,
                                                   const fs::path& templates_folder) {
  if (!holds_project_json(project)) return vl::Err(project.string() + " is not a Vorelle project");
  std::error_code ec;
  fs::create_directories(templates_folder, ec);
  if (ec) return vl::Err("could not make the templates folder: " + ec.message());
  const fs::path target = unique_path(templates_folder, template_name(name), "vorelletemplate");
  if (auto failed = copy_package_dir(project, target)) {
    // unique_path picked a name that was not in use, so this clears away only the partial copy.
    remove_quietly(target);
    return vl::Err("could not save the template: " + failed.message());
  }
  return target;
}

// Copies the template, opens the copy and gives it its own id and name before saving, so the new
// project does not share the template's id. The template folder is only read. Every failure after
// the copy begins removes the target, so no half-made project stays behind.
vl::Result<fs::path, std::string> new_project_from_template(const fs::path& template_folder,
                                                            const fs::path& projects_folder) {
  if (!holds_project_json(template_folder)) return vl::Err(template_folder.string() + " is not a Vorelle template");
  std::error_code ec;
  fs::create_directories(projects_folder, ec);
  if (ec) return vl::Err("could not make the projects folder: " + ec.message());
  // A path with a trailing slash has an empty filename, so "T.vorelletemplate/" falls back to its
  // parent path, "T.vorelletemplate", whose stem is "T". A root path has no name even then and
  // becomes "Template".
  const fs::path named = template_folder.filename().empty() ? template_folder.parent_path() : template_folder;
  std::string base = named.filename().empty() ? "Template" : vl::unicode::to_valid_utf8(named.stem().string());
  const fs::path target = unique_path(projects_folder, base, "vorelle");
  const std::string failure = "could not make a project from the template: ";
  if (auto failed = copy_package_dir(template_folder, target)) {
    remove_quietly(target);
    return vl::Err(failure + failed.message());
  }
  auto package = vl_project::open_package(target);
  if (!package) {
    remove_quietly(target);
    return vl::Err(failure + package.error().fmt());
  }
  package->project.id = vl_project::new_id();
  package->project.name = vl::unicode::to_valid_utf8(target.stem().string());
  // The new id and name are only in memory until this save; without it the copy on disk would keep
  // those of the template.
  if (auto saved = vl_project::save_project(*package); !saved) {
    remove_quietly(target);
    return vl::Err(failure + saved.error().fmt());
  }
  return target;
}

}  // namespace vl_services::templates
