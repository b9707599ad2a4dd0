#include "vl_core/log.h"

#include "vl_core/env.h"
#include "vl_core/log_writer.h"

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace vl::log {
namespace {

spdlog::level::level_enum to_spdlog(Level level) {
  constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::trace, spdlog::level::debug,
                                                   spdlog::level::info, spdlog::level::warn,
                                                   spdlog::level::err};
  return kLevels[static_cast<int>(level)];
}

// Standard error may be a file on a disk that stalls or a pipe nobody drains: the lines go to a
// LogWriter of their own, so a caller (the interface thread, an ffmpeg's pump) never waits on it.
// The level name is coloured as the terminal sink of the library does, on a terminal only.
class QueuedStderrSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit QueuedStderrSink(bool colour)
      : colour_(colour && ::isatty(STDERR_FILENO) == 1), writer_(::dup(STDERR_FILENO), [this](std::uint64_t count) {
          return line(spdlog::level::warn,
                      "vl_core::log: " + std::to_string(count) + " log lines dropped while standard error did not take them");
        }) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    std::string text(formatted.data(), formatted.size());
    if (colour_ && msg.color_range_end > msg.color_range_start) {
      text.insert(msg.color_range_end, "\033[m");
      text.insert(msg.color_range_start, kColours[msg.level]);
    }
    writer_.push(std::move(text));
  }
  void flush_() override { (void)writer_.flush(std::chrono::duration_cast<std::chrono::milliseconds>(LogWriter::kFinishWait)); }

 private:
  // The drop note, formatted as any line: the writer makes it within push, so under the sink's lock.
  std::string line(spdlog::level::level_enum level, const std::string& message) {
    spdlog::details::log_msg msg("vorelle", level, message);
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    return std::string(formatted.data(), formatted.size());
  }
  static constexpr const char* kColours[] = {"\033[37m", "\033[36m", "\033[32m", "\033[33m\033[1m",
                                             "\033[31m\033[1m", "\033[1m\033[41m", ""};
  const bool colour_;
  LogWriter writer_;
};

spdlog::logger& logger() {
  static const std::shared_ptr<spdlog::logger> instance = [] {
    auto sink = std::make_shared<QueuedStderrSink>(!env::is_set("NO_COLOR"));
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
