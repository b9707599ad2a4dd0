// vl-music: the music and photo services from the command line.
//   vl-music search QUERY [--page N] [--noncommercial] [--instrumental]   id, name, artist per kept track
//   vl-music track TRACK.json FOLDER                                      the MP3 written (with its credit)
//   vl-music link URL FOLDER                                              the audio file written
//   vl-music photos QUERY                                                 id and author per photo
// Errors go to standard error with exit status 1.

#include "vl_json/text_reader.h"
#include "vl_json/value.h"
#include "vl_services/music/jamendo.h"
#include "vl_services/music/link_import.h"
#include "vl_services/unsplash/photos.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace music = vl_services::music;

constexpr const char* kUsage =
    "usage: vl-music search QUERY [--page N] [--noncommercial] [--instrumental]\n"
    "       vl-music track TRACK.json FOLDER\n"
    "       vl-music link URL FOLDER\n"
    "       vl-music photos QUERY\n";

// Returns the exit status, so that a command can report and leave in one statement.
int fail(const std::string& why) {
  std::fprintf(stderr, "vl-music: %s\n", why.c_str());
  return 1;
}

// The shared ending of the track and link commands: both yield either a file name to print or an
// error text.
int print_name(const vl::Result<std::string, std::string>& r) {
  if (!r) return fail(r.error());
  std::printf("%s\n", r->c_str());
  return 0;
}

// The first argument is the query whatever it looks like; options are read from the second on.
// "search --page 2" therefore takes "--page" as the query and then rejects "2" as an unknown
// option.
int search(const std::vector<std::string_view>& args) {
  if (args.empty()) return fail("search needs a query");
  std::uint32_t page = 1;
  bool noncommercial = false, instrumental = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--noncommercial") {
      noncommercial = true;
    } else if (args[i] == "--instrumental") {
      instrumental = true;
    } else if (args[i] == "--page" && i + 1 < args.size()) {
      // Advancing i consumes the number, so the loop doesn't read it as an option. A trailing
      // "--page" with no value doesn't reach this branch and is reported as unknown.
      const std::string_view n = args[++i];
      const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), page);
      // from_chars stops at the first character it can't use, so the end check is what rejects
      // "2x". A number too large for 32 bits, or a minus sign, sets ec; 0 parses and needs its own
      // test.
      if (ec != std::errc() || end != n.data() + n.size() || page == 0) return fail("--page needs a number from 1");
    } else {
      return fail("unknown option " + std::string(args[i]));
    }
  }
  // Two bools stand next to each other, instrumental first; swapping them would still compile.
  auto reply = music::search_jamendo(args[0], page, instrumental, noncommercial);
  if (!reply) return fail(reply.error());
  for (const music::Track& t : reply->results)
    std::printf("%s\t%s\t%s\n", t.id.c_str(), t.name.c_str(), t.artist.c_str());
  return 0;
}

int track(const std::vector<std::string_view>& args) {
  if (args.size() != 2) return fail("track needs TRACK.json and FOLDER");
  std::ifstream in{std::string(args[0]), std::ios::binary};
  if (!in) return fail("cannot read " + std::string(args[0]));
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  auto parsed = vl_json::parse(text);
  if (!parsed) return fail("not a track: " + parsed.error().text());
  // The reader expects a list of tracks, so the single object from the file is wrapped in a
  // one-element array and taken out again with front().
  auto read = music::tracks_from_value(vl_json::Value(vl_json::Array{*parsed}));
  if (!read) return fail("not a track: " + read.error().text());
  return print_name(music::download_jamendo_track(read->front(), std::string(args[1]), nullptr, {}));
}

int photos(const std::vector<std::string_view>& args) {
  if (args.size() != 1) return fail("photos needs one query");
  auto found = vl_services::unsplash::search(args[0]);
  if (!found) return fail(found.error());
  // A photo without an author prints an empty second column, which keeps the tab for scripts that
  // split on it.
  for (const auto& p : *found) std::printf("%s\t%s\n", p.id.c_str(), p.author.value_or("").c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string_view command = argv[1];
  // With no arguments after the command, argv + 2 equals argv + argc and the list is empty. The
  // views point into argv, which lasts as long as the program.
  const std::vector<std::string_view> args(argv + 2, argv + argc);
  if (command == "search") return search(args);
  if (command == "track") return track(args);
  if (command == "photos") return photos(args);
  if (command == "link") {
    if (args.size() != 2) return fail("link needs URL and FOLDER");
    return print_name(music::import_link(args[0], std::string(args[1]), nullptr, {}));
  }
  std::fputs(kUsage, stderr);
  return 1;
}
