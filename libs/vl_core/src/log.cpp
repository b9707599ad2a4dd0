#include "vl_core/log.h"

#include "vl_core/env.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>

namespace vl::log {
namespace {

spdlog::level::level_enum to_spdlog(Level level) {
  constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::trace, spdlog::level::debug,
                                                   spdlog::level::info, spdlog::level::warn,
                                                   spdlog::level::err};
  return kLevels[static_cast<int>(level)];
}

spdlog::logger& logger() {
  static const std::shared_ptr<spdlog::logger> instance = [] {
    const bool colour = !env::is_set("NO_COLOR");
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(
        colour ? spdlog::color_mode::automatic : spdlog::color_mode::never);
    auto l = std::make_shared<spdlog::logger>("vorelle", std::move(sink));
    const std::optional<std::string> setting = env::non_empty("VL_LOG");
    const std::optional<Level> lowest = threshold(setting ? std::optional<std::string_view>(*setting) : std::nullopt);
    l->set_level(lowest ? to_spdlog(*lowest) : spdlog::level::off);
    l->set_pattern("%Y-%m-%dT%H:%M:%S.%fZ %^%5l%$ %v", spdlog::pattern_time_type::utc);
    return l;
  }();
  return *instance;
}

}  // namespace

std::optional<Level> threshold(std::optional<std::string_view> setting) {
  struct Named {
    std::string_view name;
    std::optional<Level> lowest;
  };
  // The names the filter has always taken; "critical" passes nothing this program writes.
  static constexpr Named kNames[] = {
      {"trace", Level::Trace}, {"debug", Level::Debug}, {"info", Level::Info},  {"warn", Level::Warn},
      {"warning", Level::Warn}, {"error", Level::Error}, {"err", Level::Error}, {"critical", std::nullopt},
      {"off", std::nullopt},
  };
  if (setting)
    for (const Named& n : kNames)
      if (n.name == *setting) return n.lowest;
  return Level::Warn;
}

bool enabled(Level level) { return logger().should_log(to_spdlog(level)); }

void write(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  logger().log(to_spdlog(level), "{}: {}", target, message);
}

}  // namespace vl::log
