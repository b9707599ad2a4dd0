#pragma once
// The settings popover of the start bar: the recording countdown (kept in the start screen's
// state only), the appearance, the auto-zoom note, the agent hosts, the updates and quitting.
// Every choice but the countdown is handed back as a start action for the shell to carry out.

#include "app/base/prefs.h"
#include "app/base/update.h"
#include "app/screens/home.h"
#include "app/screens/start_action.h"
#include "ui/context.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorelle::screens {

struct AppearanceRow {
  std::string_view label;
  base::Appearance value;
};
// Rows four and five are not in value order.
inline constexpr std::array<AppearanceRow, 6> kAppearanceRows{{
    {"Vorelle Dark", base::Appearance::Vorelle},
    {"Vorelle Light", base::Appearance::VorelleLight},
    {"Match system", base::Appearance::System},
    {"Catppuccin Mocha", base::Appearance::Dark},
    {"Solarized Light", base::Appearance::Light},
    {"Osaka Jade", base::Appearance::OsakaJade},
}};

struct CountdownOption {
  std::string_view label;
  std::uint64_t ms;
};
inline constexpr std::array<CountdownOption, 4> kCountdownOptions{{{"Off", 0}, {"3s", 3000}, {"5s", 5000}, {"10s", 10000}}};

// What the update section shows for one state: a muted note, a row with a hover text and what
// its click does, or nothing.
struct UpdateRow {
  enum class Kind : std::uint8_t { Nothing, Note, Row };
  enum class Click : std::uint8_t { None, OpenPage, InstallAndRestart };
  Kind kind = Kind::Nothing;
  std::string text;
  std::string hover;
  Click click = Click::None;
  std::string url;
  // "Check for updates now" is offered in every state but checking.
  bool offer_check = true;
};
UpdateRow update_row(const base::State& state);
// The hover text of "Check automatically". The check reads the release manifest on the program's
// own download site; a program not installed by the setup program (every one on this system) is
// only ever offered the release page, never a download of its own.
inline constexpr std::string_view kCheckAutomaticallyHover =
    "Once a day at launch: one request to the download site for the newest version number, nothing about you is "
    "sent. A newer version is offered here, with a link to its release page";

struct PopoverInputs {
  screens::Home& home;
  const base::Prefs& prefs;
  const base::State& update_state;
  base::Updater* updater;  // for the restart into a staged update; none in tests
  std::optional<std::filesystem::path> server;  // the tool server; none: no agents section
  std::optional<screens::StartAction>& action;
};

// The segmented countdown choice.
void countdown_choice(ui::Context& ctx, std::uint64_t& countdown_ms);
void settings_popover(ui::Context& ctx, PopoverInputs in);

}  // namespace vorelle::screens
