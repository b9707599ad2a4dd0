/*
 * Runs one subcommand of the agent's services host on a project package and turns its result into
 * printed output and an exit status. host_command checks the command line, then builds the GPU,
 * the session and the host in that order, each from the one before, and hands the host to a
 * helper. Helpers report trouble through fail, so a failure gives one line on standard error and
 * status 1.
 */
#include "host_command.h"

#include "vl_agent/services_host.h"
#include "vl_json/print.h"
#include "vl_json/record.h"
#include "vl_render/gpu.h"
#include "vl_services/host/host_inputs.h"
#include "vl_session/edit_session.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vl_agent_tool {

namespace {

namespace fs = std::filesystem;

int usage() {
  std::fprintf(stderr, "usage: vl-agent-tool --host PACKAGE options | motion | frames MS... DIR | svg FILE\n");
  return 2;
}

int fail(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}

void print_json(const vl_json::Value& value) { std::printf("%s\n", vl_json::print_compact(value).c_str()); }

std::optional<double> parse_ms(std::string_view text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be a number, so "12x" is refused. Writing the test as !(v >= 0) refuses
  // NaN along with negative values.
  if (ec != std::errc() || end != text.data() + text.size() || !(v >= 0)) return std::nullopt;
  return v;
}

int motion(vl_agent::Host& host) {
  auto spans = host.measure_motion();
  if (!spans) return fail(spans.error());
  vl_json::Array out;
  for (const auto& s : *spans)
    out.emplace_back(vl_json::Object{{"start_ms", s.start_ms}, {"end_ms", s.end_ms}, {"level", unsigned(s.level)}});
  print_json(out);
  return 0;
}

// "still-<ms>.jpg" per time, written only once every still was taken.
int frames(vl_agent::Host& host, const std::vector<std::string_view>& texts, const fs::path& dir) {
  std::vector<double> times;
  for (auto text : texts) {
    const auto ms = parse_ms(text);
    if (!ms) return fail("not a time in milliseconds: " + std::string(text));
    times.push_back(*ms);
  }
  // All times are parsed and all stills taken before the folder is made, so a bad time or a failed
  // frame leaves nothing on disk.
  auto stills = host.frames_at(times);
  if (!stills) return fail(stills.error());
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail("could not make " + dir.string() + ": " + ec.message());
  for (std::size_t i = 0; i < stills->size(); ++i) {
    // Stills pair with texts by index, and the name keeps the time as typed: "1500.0" gives
    // still-1500.0.jpg. A time given twice writes the same file twice.
    const fs::path file = dir / ("still-" + std::string(texts[i]) + ".jpg");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write((*stills)[i].data(), std::streamsize((*stills)[i].size()));
    // Flushing brings out write errors still held in the buffer. Files written before a failure
    // stay.
    if (!out.flush()) return fail("could not write " + file.string());
    std::printf("%s\n", file.c_str());
  }
  return 0;
}

int svg(vl_agent::Host& host, const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return fail("could not read " + file.string());
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The copy reads the stream's buffer directly. An empty file sets the fail bit on text, not on
  // in, so it reaches import_overlay as an empty string.
  if (!in || in.bad()) return fail("could not read " + file.string());
  auto item = host.import_overlay(text.str());
  if (!item) return fail(item.error());
  print_json(vl_json::write_record(*item));
  return 0;
}

}  // namespace

int host_command(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view what = argv[1];
  // argv[0] is the package, so "frames" needs four entries: package, subcommand, at least one time
  // and the folder.
  const bool well_formed = (what == "options" && argc == 2) || (what == "motion" && argc == 2) ||
                           (what == "frames" && argc >= 4) || (what == "svg" && argc == 3);
  if (!well_formed) return usage();

  const fs::path package = argv[0];
  // Locals are destroyed in reverse order, so the host goes before the session and the session
  // before the GPU they were built on.
  auto gpu = vl_render::Gpu::create();
  if (!gpu) return fail("no GPU: " + gpu.error().to_string());
  auto session = vl_session::EditSession::open(package, *gpu);
  if (!session) return fail(package.string() + ": " + session.error().text());
  auto host = vl_services::host::ServicesHost::create(vl_services::host::host_inputs(*session), [](float) {});

  if (what == "options") {
    print_json(host->options());
    return 0;
  }
  if (what == "motion") return motion(*host);
  if (what == "svg") return svg(*host, argv[2]);
  // For PACKAGE frames 0 1500 out, argc is 5: the times are argv[2] and argv[3], the folder
  // argv[4].
  return frames(*host, std::vector<std::string_view>(argv + 2, argv + argc - 1), argv[argc - 1]);
}

}  // namespace vl_agent_tool
