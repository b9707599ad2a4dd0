#include "app/base/update.h"

#include "app/base/settings.h"
#include "app/base/single_quotes.h"
#include "ui/repaint.h"
#include "vl_core/env.h"
#include "vl_core/log.h"
#include "vl_core/parse_decimal.h"
#include "vl_core/unicode.h"
#include "vl_http/request.h"
#include "vl_json/text_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <thread>

namespace vorelle::base {

namespace {

constexpr std::string_view kUpdateLog = "vorelle::update";

bool is_hex_lower(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

State snapshot(Updater& u) {
  std::lock_guard lock(u.state_m);
  return u.state;
}

void set_state(Updater& u, State s) {
  std::lock_guard lock(u.state_m);
  u.state = std::move(s);
}

std::optional<StagedUpdate> staged(Updater& u) {
  std::lock_guard lock(u.staged_m);
  return u.staged;
}

std::string running_version() {
  if (auto v = vl::env::utf8("VL_FAKE_VERSION")) return *v;
  return std::string(kBuiltInVersion);
}

std::optional<Version> parse_version(std::string_view text) {
  std::string_view s = vl::unicode::trim(text);
  while (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
  s = s.substr(0, s.find_first_of("-+"));
  std::uint64_t parts[3] = {0, 0, 0};
  for (std::size_t i = 0;; ++i) {
    if (i == 3) return std::nullopt;
    const std::size_t dot = s.find('.');
    const auto n = vl::parse_decimal_u64(s.substr(0, dot));
    if (!n) return std::nullopt;
    parts[i] = *n;
    if (dot == std::string_view::npos) break;
    s.remove_prefix(dot + 1);
  }
  return Version{parts[0], parts[1], parts[2]};
}

bool is_newer(std::string_view tag, std::string_view running) {
  const auto a = parse_version(tag), b = parse_version(running);
  return a && b && *a > *b;
}

bool acceptable_download_url(std::string_view url) {
  if (url.starts_with("https://")) return true;
  for (std::string_view local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/",
                                 "http://[::1]:", "http://[::1]/"})
    if (url.starts_with(local)) return true;
  return false;
}

namespace {

// The first element named as the setup program decides; later ones are never consulted.
std::optional<Asset> choose_asset(const vl_json::Value* assets) {
  if (!assets || !assets->is_array()) return std::nullopt;
  for (const vl_json::Value& a : assets->as_array()) {
    const auto* name = a.find("name");
    if (!name || !name->is_string() || name->as_string() != kSetupAssetName) continue;
    const auto* digest = a.find("digest");
    const auto* url = a.find("browser_download_url");
    if (!digest || !digest->is_string() || !url || !url->is_string()) return std::nullopt;
    std::string_view d = digest->as_string();
    if (!d.starts_with("sha256:")) return std::nullopt;
    std::string hex(d.substr(7));
    for (char& c : hex)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (hex.size() != 64) return std::nullopt;
    for (char c : hex)
      if (!is_hex_lower(c)) return std::nullopt;
    if (!acceptable_download_url(url->as_string())) return std::nullopt;
    const auto* size = a.find("size");
    return Asset{std::string(url->as_string()), hex, size && size->is_u64() ? size->as_u64() : 0};
  }
  return std::nullopt;
}

}  // namespace

vl::Result<Release, std::string> read_manifest(std::string_view text, bool installed_by_setup) {
  auto v = vl_json::parse(text);
  if (!v) return vl::Err(v.error().text());
  const auto* tag = v->find("tag_name");
  if (!tag || !tag->is_string()) return vl::Err(std::string("no tag_name in the release"));
  Release r;
  r.tag = std::string(tag->as_string());
  std::string_view version = r.tag;
  while (!version.empty() && (version.front() == 'v' || version.front() == 'V')) version.remove_prefix(1);
  r.version = std::string(version);
  const auto* page = v->find("html_url");
  r.page_url = page && page->is_string() ? std::string(page->as_string()) : base::download_page_url();
  if (installed_by_setup) r.asset = choose_asset(v->find("assets"));
  return r;
}

std::uint64_t checks_started(const Updater& u) { return u.checks_started.load(); }

void spawn_check(const std::shared_ptr<Updater>& u) {
  {
    std::lock_guard lock(u->state_m);
    const State& s = u->state;
    if (std::holds_alternative<state::Checking>(s) || std::holds_alternative<state::Downloading>(s) ||
        std::holds_alternative<state::Ready>(s))
      return;
    u->state = state::Checking{};
  }
  ++u->checks_started;
  std::thread([u] { check(*u, default_check_options()); }).detach();
}

CheckOptions default_check_options() {
  CheckOptions o;
  o.manifest_url = base::release_manifest_url();
  // No setup program installs this build: it is never replaced in place.
  o.installed_by_setup = false;
  std::error_code ec;
  o.temp_root = std::filesystem::temp_directory_path(ec);
  o.executable = std::filesystem::canonical("/proc/self/exe", ec);
  return o;
}

namespace {

// The manifest is small: ten seconds for the whole answer.
vl_http::Options manifest_request_options() {
  vl_http::Options o;
  o.user_agent = std::string(kUserAgent);
  o.limits = {std::nullopt, std::nullopt, 10};
  return o;
}

vl::Result<std::string, std::string> fetch_manifest(const std::string& url) {
  auto text = vl_http::get_text(url, manifest_request_options());
  if (!text) return vl::Err(text.error().text());
  return std::move(*text);
}

// The private download folder: made anew, ours alone, and not a link.
std::optional<std::string> make_private_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (::mkdir(dir.c_str(), 0700) != 0) return std::error_code(errno, std::generic_category()).message();
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return dir.string() + " is not a private folder";
  return std::nullopt;
}

}  // namespace

void check(Updater& u, const CheckOptions& o) {
  auto finish = [] { ui::request_global_repaint(); };
  auto text = fetch_manifest(o.manifest_url);
  vl::Result<Release, std::string> release =
      text ? read_manifest(*text, o.installed_by_setup) : vl::Result<Release, std::string>(vl::Err(text.error()));
  if (!release) {
    vl::log::warn(kUpdateLog, "update check failed: " + release.error());
    set_state(u, state::CheckFailed{release.error()});
    return finish();
  }
  if (!is_newer(release->tag, running_version())) {
    set_state(u, state::UpToDate{});
    return finish();
  }
  if (!o.installed_by_setup || !release->asset) {
    set_state(u, state::Available{release->version, release->page_url});
    return finish();
  }
  set_state(u, state::Downloading{release->version, 0, release->asset->size});
  ui::request_global_repaint();
  const std::filesystem::path dir = o.temp_root / "vorelle-update";
  std::optional<std::string> failure = make_private_folder(dir);
  const std::filesystem::path setup = dir / std::string(kSetupAssetName);
  if (!failure) failure = download(u, *release->asset, setup, release->version);
  if (failure) {
    vl::log::warn(kUpdateLog, "update to v" + release->version + " failed: " + *failure);
    set_state(u, state::Failed{release->version, release->page_url, *failure});
    return finish();
  }
  {
    std::lock_guard lock(u.staged_m);
    u.staged = StagedUpdate{setup, o.executable};
  }
  set_state(u, state::Ready{release->version});
  finish();
}

std::string powershell_quote(const std::filesystem::path& path) {
  return "'" + base::double_single_quotes(vl::unicode::to_valid_utf8(path.string())) + "'";
}

void install_and_restart(Updater& u) {
  // Nothing is ever staged on this system (see the header); a staged update would need a
  // setup program that runs here.
  if (!staged(u)) return;
  vl::log::warn(kUpdateLog, "could not start the update: no setup program runs on this system");
  const State s = snapshot(u);
  const auto* ready = std::get_if<state::Ready>(&s);
  set_state(u, state::Failed{ready ? ready->version : "", base::download_page_url(),
                          "no setup program runs on this system"});
}

}  // namespace vorelle::base
