#include "vl_project/error.h"
#include "vl_core/overloaded.h"

#include "vl_core/unicode.h"

namespace vl_project {
namespace {

std::string shown(const std::filesystem::path& p) { return vl::unicode::to_valid_utf8(p.native()); }

}  // namespace

std::string Error::fmt() const {
  return std::visit(
      vl::Overloaded{
          [](const Io& e) { return vl_recording::FileError::fmt(e); },
          [](const Json& e) { return vl_recording::FileError::fmt(e); },
          [](const NotAPackage& e) { return "not a project package: " + shown(e.path); },
          [](const UnsupportedVersion& e) { return "unsupported project version " + e.version; },
          [](const SuperJson& e) { return "superjson: " + e.text; },
          [](const Cancelled&) { return std::string("cancelled"); },
      },
      kind);
}

}  // namespace vl_project
