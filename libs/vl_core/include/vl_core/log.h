#pragma once
// The process-wide log: one subscriber writing to standard error, its level taken from VL_LOG
// (trace, debug, info, warn, error, off; warnings and errors without it), colours off with NO_COLOR.
// Targets are module paths such as "vl_json" or "vorelle::editor".

#include <optional>
#include <string_view>

namespace vl::log {

enum class Level { Trace, Debug, Info, Warn, Error };

void write(Level level, std::string_view target, std::string_view message);
bool enabled(Level level);
// The lowest level that passes for a VL_LOG value (none for "off"). Unset, empty or a name the
// filter does not know gives warnings: a mistyped name must not silence the failures.
std::optional<Level> threshold(std::optional<std::string_view> setting);

inline void debug(std::string_view target, std::string_view message) { write(Level::Debug, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }

}  // namespace vl::log
