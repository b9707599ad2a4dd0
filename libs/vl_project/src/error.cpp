/*
 * Renders a project error in two ways: as a message for people and as debug output. Both visit the
 * variant in kind, and file and JSON errors are passed on to vl_recording::FileError.
 */
#include "vl_project/error.h"
#include "vl_core/overloaded.h"

#include "vl_core/path_text.h"

namespace vl_project {

std::string Error::fmt() const {
  // There is no catch-all handler, so a new alternative in kind does not compile until it gets its
  // text here and in write_debug.
  return std::visit(
      vl::Overloaded{
          [](const Io& e) { return vl_recording::FileError::fmt(e); },
          [](const Json& e) { return vl_recording::FileError::fmt(e); },
          [](const NotAPackage& e) { return "not a project package: " + vl::path_text(e.path); },
          [](const UnsupportedVersion& e) { return "unsupported project version " + e.version; },
          [](const SuperJson& e) { return "superjson: " + e.text; },
          [](const Cancelled&) { return std::string("cancelled"); },
      },
      kind);
}

void Error::write_debug(vl_json::DebugWriter& w) const {
  std::visit(vl::Overloaded{
                 [&](const Io& e) { vl_recording::FileError::write_debug(w, e); },
                 [&](const Json& e) { vl_recording::FileError::write_debug(w, e); },
                 [&](const NotAPackage& e) { w.one("NotAPackage", [&](vl_json::DebugWriter& v) { v.path(e.path); }); },
                 [&](const UnsupportedVersion& e) {
                   w.one("UnsupportedVersion", [&](vl_json::DebugWriter& v) { v.text(e.version); });
                 },
                 [&](const SuperJson& e) { w.one("SuperJson", [&](vl_json::DebugWriter& v) { v.text(e.text); }); },
                 [&](const Cancelled&) { w.unit("Cancelled"); },
             },
             kind);
}

// Wraps the sink in a writer, runs the overload above and returns the writer's ok() state.
bool Error::write_debug(const vl_json::TextSink& sink) const {
  vl_json::DebugWriter w(sink);
  write_debug(w);
  return w.ok();
}

// Collects the same output into a string; the result of the sink overload is not looked at.
std::string Error::debug() const {
  return vl_json::collect_debug([&](const vl_json::TextSink& sink) { write_debug(sink); });
}

}  // namespace vl_project
