#pragma once
// The self-updater: the state that the screens read every frame (owned by the application and
// shared with the check's worker), the check that reads the release manifest on a worker
// thread, the verified download of the setup program, and the restart into it.
//
// On this system no setup program is ever staged: the running program counts as not
// installed by the setup program, so a newer release only ever reaches `Available` (the user
// is sent to the release page). The download and the staging are built and tested all the same.

#include "vl_core/result.h"
#include "vl_core/version.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorelle::base {

namespace state {
struct Idle {};
struct Checking {};
struct Available { std::string version, page_url; };
struct Downloading { std::string version; std::uint64_t downloaded = 0, total = 0; };
struct Ready { std::string version; };
struct Failed { std::string version, page_url, message; };
struct UpToDate {};
struct CheckFailed { std::string message; };
}  // namespace state

using State = std::variant<state::Idle, state::Checking, state::Available, state::Downloading, state::Ready,
                           state::Failed, state::UpToDate, state::CheckFailed>;

struct StagedUpdate {
  std::filesystem::path setup;       // the verified setup program
  std::filesystem::path executable;  // the running program, canonical
};

// What the updater's worker and the screens share. The application owns it; a running check
// holds it too, so it outlives the application when the check does.
struct Updater {
  std::mutex state_m;
  State state = state::Idle{};
  std::mutex staged_m;
  std::optional<StagedUpdate> staged;
  std::atomic<std::uint64_t> checks_started{0};
  // Set by the installer; the frame update takes it with one exchange.
  std::atomic<bool> quit_requested{false};
};

// A copy of the state, and its replacement.
State snapshot(Updater& updater);
void set_state(Updater& updater, State s);
std::optional<StagedUpdate> staged(Updater& updater);

inline constexpr std::string_view kBuiltInVersion = vl::kVersion;
inline constexpr std::string_view kUserAgent = vl::kUserAgent;
inline constexpr std::string_view kSetupAssetName = "Vorelle-windows-x86_64-setup.exe";

// VL_FAKE_VERSION when set (an empty value counts), else the built-in version.
std::string running_version();

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  auto operator<=>(const Version&) const = default;
};
// "v1.2.3", "1.2" (1.2.0), "1.2.3-beta.1"; nothing for four parts, empty parts, letters.
std::optional<Version> parse_version(std::string_view text);
// Only when both read and the release's triple is greater.
bool is_newer(std::string_view tag, std::string_view running);

struct Asset {
  std::string url;
  std::string sha256;  // 64 lower-case hex digits
  std::uint64_t size = 0;
};

struct Release {
  std::string version;   // tag_name without its leading "v"s
  std::string tag;       // tag_name as given
  std::string page_url;  // html_url, else the download page
  std::optional<Asset> asset;
};

// Reads the manifest's text; the setup asset is only looked at when `installed_by_setup`.
vl::Result<Release, std::string> read_manifest(std::string_view text, bool installed_by_setup);

// Only https addresses are taken from the manifest (plain http to this computer aside, which
// is where tests serve their manifests).
bool acceptable_download_url(std::string_view url);

// Streams the asset into "<destination>.part", hashing as it goes, and gives it its final name
// only once the SHA-256 matches; a mismatch removes the file. The error text otherwise.
// Progress goes to the updater's state.
std::optional<std::string> download(Updater& updater, const Asset& asset, const std::filesystem::path& destination,
                                    const std::string& version);

struct CheckOptions {
  std::string manifest_url;
  bool installed_by_setup = false;
  std::filesystem::path temp_root;  // holds the private "vorelle-update" folder
  std::filesystem::path executable;
};
CheckOptions default_check_options();

// The whole check, on the calling thread; every outcome goes to the state.
void check(Updater& updater, const CheckOptions& options);
// Starts a check on a worker thread unless one runs or an update is downloading or ready.
void spawn_check(const std::shared_ptr<Updater>& updater);
std::uint64_t checks_started(const Updater& updater);

// The path's text, every single quote (the typographic ones too) doubled, in single quotes.
std::string powershell_quote(const std::filesystem::path& path);
// Starts the staged setup program after this process ends; nothing without a staged update.
void install_and_restart(Updater& updater);

}  // namespace vorelle::base
