#pragma once
// What the services host's tests share: per-user folders and a home of the test's own, one HTTPS
// server standing for the backend and every outside host, and a package folder.

#include "music_fixture.h"
#include "vl_agent/services_host.h"
#include "vl_project/preset.h"
#include "vl_services/music/library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vl_services::host::testing {

namespace fs = std::filesystem;

inline void write_bytes(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string read_bytes(const fs::path& p) { return vl_http::testing::read_file(p); }

// HOME and XDG_CONFIG_HOME below the test's folder (the presets live in HOME's documents).
struct HomeAt {
  fs::path home;
  std::optional<std::string> old_home;
  explicit HomeAt(const fs::path& root) : home(root / "home") {
    if (const char* old = std::getenv("HOME")) old_home = old;
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  }
  ~HomeAt() {
    ::unsetenv("XDG_CONFIG_HOME");
    if (old_home) ::setenv("HOME", old_home->c_str(), 1);
  }
};

struct HostWorld {
  vl_services::testing::UserFolders user;
  HomeAt home{user.root};
  vl_services::testing::MusicHosts hosts;
  fs::path package = user.root / "p.vorelle";
  int repaints = 0;

  HostWorld() { fs::create_directories(package); }

  HostInputs inputs() const {
    HostInputs in;
    in.project_folder = package;
    in.video_path = package / "recording" / "screen.mp4";
    return in;
  }
  std::shared_ptr<ServicesHost> host(const HostInputs& in) {
    return ServicesHost::create(in, [this](float) { ++repaints; });
  }
  std::shared_ptr<ServicesHost> host() { return host(inputs()); }

  // A saved preset whose configuration mutes the system audio, with one file in its assets.
  fs::path save_preset(const std::string& name) const {
    const fs::path folder = vl_project::preset::preset_path(*vl_project::preset::presets_dir(), name);
    vl_project::preset::PresetMeta meta;
    meta.version = "4.0.0";
    meta.app.version = "0.1.72";
    meta.name = name;
    meta.project_config.audio.mute_system_audio = true;
    write_bytes(folder / "meta.json", vl_project::preset::description_text(meta));
    write_bytes(folder / "assets" / "look.png", "png");
    return folder;
  }
};

inline music::Track track(std::string id, std::string name, music::TrackKind kind,
                          std::optional<std::string> licence = std::nullopt, std::string download = "") {
  music::Track t;
  t.id = std::move(id);
  t.name = std::move(name);
  t.artist = "Artist";
  t.duration = 61;
  t.kind = kind;
  t.license_url = std::move(licence);
  t.download = std::move(download);
  return t;
}

}  // namespace vl_services::host::testing
