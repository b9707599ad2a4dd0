#include "app/base/prefs.h"

#include "ui/disk_writer.h"
#include "app/base/path_names.h"

#include "vl_core/env.h"
#include "vl_core/log.h"
#include "vl_core/replace_file.h"
#include "vl_json/print.h"
#include "vl_project/file_io.h"

#include <cstdlib>
#include <mutex>
#include <utility>
#include <system_error>

namespace vl_json {

using vorelle::base::Prefs;

vl::Result<std::filesystem::path, Error> Codec<std::filesystem::path>::from_value(const Value& v) {
  if (v.is_string()) return std::filesystem::path(std::string(v.as_string()));
  return vl::Err(invalid_type(describe(v), expecting));
}

vl::Result<std::filesystem::path, Error> Codec<std::filesystem::path>::from_text(TextReader& r) {
  const int c = r.peek_after_whitespace();
  if (c != '"') return vl::Err(c < 0 ? r.peek_error(syntax::kEofValue) : r.peek_invalid_type(expecting));
  auto s = r.parse_string();
  if (!s) return vl::Err(std::move(s).error());
  return std::filesystem::path(std::move(*s));
}

namespace {
vl::Result<std::uint64_t, Error> u64_of(const Value& v) {
  if (v.is_u64()) return v.as_u64();
  if (v.is_neg_int()) return vl::Err(invalid_value(describe(v), "u64"));
  return vl::Err(invalid_type(describe(v), "u64"));
}
}  // namespace

vl::Result<std::uint64_t, Error> Codec<std::uint64_t>::from_value(const Value& v) { return u64_of(v); }

vl::Result<std::uint64_t, Error> Codec<std::uint64_t>::from_text(TextReader& r) {
  const int c = r.peek_after_whitespace();
  if (c != '-' && (c < '0' || c > '9'))
    return vl::Err(c < 0 ? r.peek_error(syntax::kEofValue) : r.peek_invalid_type(expecting));
  auto n = r.parse_number();
  if (!n) return vl::Err(std::move(n).error());
  auto v = u64_of(*n);
  if (!v) return vl::Err(r.fix_position(std::move(v).error()));
  return v;
}

}  // namespace vl_json

namespace vorelle::base {

namespace {
constexpr std::string_view kLog = "vorelle::prefs";
constexpr std::string_view kDefaultText = R"({"recent": []})";

// Reads what it can from a damaged file: each known member on its own; a member that fails
// keeps its default.
Prefs read_members(const vl_json::Object& o, std::string& why) {
  Prefs p = default_prefs();
  vl_json::for_each_field<Prefs>([&](const auto& f) {
    using F = std::remove_cvref_t<decltype(f)>;
    const vl_json::Value* v = o.get(f.key);
    if (!v) return;
    auto m = F::codec::from_value(*v);
    if (m) {
      p.*f.member = std::move(*m);
    } else if (why.empty()) {
      // Appended in place: gcc 12 sees a false overflow in the temporaries of a + chain here.
      why.assign(f.key).append(": ").append(m.error().text());
    }
  });
  return p;
}

}  // namespace

vl::Result<Appearance, vl_json::Error> appearance_from_name(std::string_view name) {
  return vl_json::enum_from_name<Appearance>(name);
}

vl::Result<Prefs, vl_json::Error> parse_prefs(std::string_view text) { return vl_json::read_text<Prefs>(text); }

Prefs default_prefs() {
  auto p = parse_prefs(kDefaultText);
  if (!p) std::abort();  // "prefs defaults": the built-in text always reads
  return std::move(*p);
}

std::string prefs_text(const Prefs& prefs) { return vl_json::print_pretty(vl_json::write_record(prefs)); }

namespace prefs {

std::optional<std::filesystem::path> file_path() {
  if (auto xdg = vl::env::non_empty("XDG_CONFIG_HOME")) return std::filesystem::path(*xdg) / "vorelle" / "prefs.json";
  if (auto home = vl::env::non_empty("HOME")) return std::filesystem::path(*home) / ".config" / "vorelle" / "prefs.json";
  return std::nullopt;
}

Prefs load_from(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return default_prefs();
  auto text = vl_project::read_file(file);
  if (!text) {
    vl::log::warn(kLog, "prefs.json unreadable, using the defaults: " + text.error().fmt());
    Prefs p = default_prefs();
    p.hold_damaged_file = true;
    return p;
  }
  auto strict = parse_prefs(*text);
  if (strict) return std::move(*strict);
  Prefs p = default_prefs();
  std::string why = strict.error().text();
  auto value = vl_json::parse(*text);
  if (value && value->is_object()) {
    std::string member_why;
    p = read_members(value->as_object(), member_why);
    if (!member_why.empty()) why = member_why;
  }
  vl::log::warn(kLog, "prefs.json is damaged (" + why + "); kept what reads, the file stays until a preference changes");
  p.hold_damaged_file = true;
  return p;
}

Prefs load() {
  auto file = file_path();
  return file ? load_from(*file) : default_prefs();
}

void save_to(const Prefs& prefs, const std::filesystem::path& file) {
  if (prefs.hold_damaged_file) return;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".tmp";
  if (auto replaced = vl::replace_file_via(temp, file, prefs_text(prefs)); !replaced) {
    vl::log::warn(kLog, "prefs.json not replaced: " + replaced.error().code.message());
    std::filesystem::remove(temp, ec);
  }
}

namespace {

// A change this process made to the recent list that no write has carried to the file yet.
// The write applies them to the list it finds in the file, so that the entries another
// process wrote meanwhile stay. One list for the process, as the file is one; written only by
// the interface thread, taken by the writer's.
struct RecentChange {
  std::filesystem::path path;
  bool remembered;  // put first; else dropped
};
std::mutex unwritten_mutex;
std::vector<RecentChange> unwritten_changes;

void note_recent_change(const std::filesystem::path& path, bool remembered) {
  std::lock_guard lock(unwritten_mutex);
  unwritten_changes.push_back({path, remembered});
}

std::vector<RecentChange> take_recent_changes() {
  std::lock_guard lock(unwritten_mutex);
  return std::exchange(unwritten_changes, {});
}

void apply(std::vector<std::filesystem::path>& recent, const std::vector<RecentChange>& changes) {
  for (const RecentChange& c : changes) {
    if (c.remembered) put_recent_first(recent, c.path);
    else std::erase_if(recent, [&](const std::filesystem::path& p) { return same_path(p, c.path); });
  }
}

}  // namespace

void save_merged(Prefs prefs, const std::filesystem::path& file) {
  const std::vector<RecentChange> changes = take_recent_changes();
  if (prefs.hold_damaged_file) return;
  // Read, merge, write whole: the list found in the file with this process's changes on top.
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    if (auto text = vl_project::read_file(file)) {
      if (auto found = parse_prefs(*text)) {
        prefs.recent = std::move(found->recent);
        apply(prefs.recent, changes);
      }
    }
  }
  save_to(prefs, file);
}

void save(const Prefs& prefs) {
  auto file = file_path();
  if (!file) return;
  ui::disk_writer().submit(file->string(), [prefs, file = *file]() -> std::optional<std::string> {
    save_merged(prefs, file);
    return std::nullopt;
  });
}

void save_user_change(Prefs& prefs) {
  prefs.hold_damaged_file = false;
  save(prefs);
}

void put_recent_first(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path) {
  // Paths compare component by component: "a/b/" equals "a/b", letter case counts.
  std::erase_if(recent, [&](const std::filesystem::path& p) { return same_path(p, path); });
  recent.insert(recent.begin(), path);
  if (recent.size() > kMaxRecent) recent.resize(kMaxRecent);
}

void remember_recent(Prefs& prefs, const std::filesystem::path& path) {
  put_recent_first(prefs.recent, path);
  note_recent_change(path, true);
  save_user_change(prefs);
}

void forget_recent(Prefs& prefs, const std::filesystem::path& path) {
  std::erase_if(prefs.recent, [&](const std::filesystem::path& p) { return same_path(p, path); });
  note_recent_change(path, false);
  save_user_change(prefs);
}

void prune_recent(Prefs& prefs) {
  // Noted as changes, so that the next save's merge does not bring them back from the file.
  std::erase_if(prefs.recent, [](const std::filesystem::path& p) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return false;
    note_recent_change(p, false);
    return true;
  });
}

}  // namespace prefs
}  // namespace vorelle::base
