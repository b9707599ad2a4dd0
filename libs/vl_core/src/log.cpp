#include "vl_core/log.h"

#include "vl_core/env.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>

namespace vl::log {
namespace {

spdlog::level::level_enum level_from_environment() {
  const std::optional<std::string> v = env::non_empty("VL_LOG");
  if (!v) return spdlog::level::err;
  return spdlog::level::from_str(*v);  // an unknown name turns logging off
}

spdlog::logger& logger() {
  static const std::shared_ptr<spdlog::logger> instance = [] {
    const bool colour = !env::is_set("NO_COLOR");
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(
        colour ? spdlog::color_mode::automatic : spdlog::color_mode::never);
    auto l = std::make_shared<spdlog::logger>("vorelle", std::move(sink));
    l->set_level(level_from_environment());
    l->set_pattern("%Y-%m-%dT%H:%M:%S.%fZ %^%5l%$ %v", spdlog::pattern_time_type::utc);
    return l;
  }();
  return *instance;
}

spdlog::level::level_enum to_spdlog(Level level) {
  constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::trace, spdlog::level::debug,
                                                   spdlog::level::info, spdlog::level::warn,
                                                   spdlog::level::err};
  return kLevels[static_cast<int>(level)];
}

}  // namespace

bool enabled(Level level) { return logger().should_log(to_spdlog(level)); }

void write(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  logger().log(to_spdlog(level), "{}: {}", target, message);
}

}  // namespace vl::log
