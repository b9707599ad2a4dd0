/*
 * Renders an import error's chain of causes as one line, recognises a cancel in it, and turns a
 * session error into such a chain.
 */
#include "vl_import/import_job.h"

#include "vl_core/overloaded.h"

namespace vl_import {

std::string JobError::text() const {
  std::string out;
  for (const Cause& c : chain) {
    if (!out.empty()) out += ": ";
    out += std::visit(vl::Overloaded{[](const std::string& t) { return t; },
                                     [](const auto& e) { return e.fmt(); }},
                      c);
  }
  return out;
}

bool JobError::cancelled() const {
  for (const Cause& c : chain) {
    if (const auto* r = std::get_if<vl_capture::RecordingError>(&c); r && *r == vl_capture::RecordingError::capture("cancelled")) {
      return true;
    }
  }
  return has<vl_project::Error::Cancelled>();
}

// The contexts go in before the cause, so text() reads them first. A project error keeps its type,
// which cancelled() needs; other causes become plain text.
JobError JobError::of_session(vl_session::SessionError e) {
  JobError out;
  for (auto& c : e.context) out.chain.emplace_back(std::move(c));
  if (auto* p = std::get_if<vl_project::Error>(&e.cause)) out.chain.emplace_back(std::move(*p));
  else out.chain.emplace_back(vl_session::SessionError{{}, std::move(e.cause)}.text());
  return out;
}

}  // namespace vl_import
