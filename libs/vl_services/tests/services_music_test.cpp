// The music library file and the credit files against their stored forms, and the entry points
// of the track's key names and kinds, read from a parsed value and from text.
#include "music_fixture.h"
#include "vl_json/text_reader.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/library.h"
#include "vl_services/music/record_specs.h"
#include "vl_services/music/track.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vl_services::music {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, which a comparison byte for byte needs. A file that
// cannot be opened gives an empty string, not an error.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string fixture(std::string_view name) {
  return read_bytes(fs::path(VL_SOURCE_DIR) / "libs/vl_services/tests/fixtures/music" / name);
}

// Sets the five fields the tests' tracks share; the duration, image and links keep their defaults
// until the caller sets them.
Track track(std::string id, std::string name, std::string artist, std::string download, TrackKind kind) {
  Track t;
  t.id = std::move(id);
  t.name = std::move(name);
  t.artist = std::move(artist);
  t.download = std::move(download);
  t.kind = kind;
  return t;
}

// The library of fixtures/music/music-library.json: an own track whose texts need every escape,
// a library track, and a Jamendo track with all its links and the largest duration.
Library fixture_library() {
  // The texts hold quotes, a backslash, a line break, a tab, a control character, a letter outside
  // ASCII, a slash and DEL, so both the characters that need an escape and those that may stand as
  // they are get compared. The space after \x01 matters: without it, the letters of "caf" would be
  // read as further hex digits.
  const Track own = track("file:say \"hi\" \\ again.mp3", "Line one\nLine\ttwo\x01 caf\u00e9/bar \x7f", "Your track",
                          "say hi.mp3", TrackKind::Own);
  Track jamendo = track("1234", "Night Drive", "Ann Lee", "https://tracks.example/1234.mp3", TrackKind::Jamendo);
  // The largest value of 32 unsigned bits, 2^32 - 1.
  jamendo.duration = 4294967295u;
  jamendo.image = "https://covers.example/1234.jpg";
  jamendo.license_url = "http://creativecommons.org/licenses/by-nc/3.0/";
  jamendo.share_url = "https://www.example/track/1234";
  return Library{{own, track("library:rain", "Rain", "Lofi", "lofi/rain.mp3", TrackKind::Library)}, {jamendo}};
}

// Writes and reads against stored files. A round trip alone would also pass if writer and reader
// had changed in the same way, and files saved earlier would then no longer read.
TEST(ServicesMusic, LibraryAndCreditFilesMatchTheirFixturesByteForByteAndReadBackEqual) {
  const Library library = fixture_library();
  const std::string text = fixture("music-library.json");
  // read_bytes gives an empty text for a file it cannot open, so this stops the test with a clear
  // cause.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(library_text(library), text);
  EXPECT_EQ(library_from_text(text), library);

  EXPECT_EQ(library_text(Library{}), fixture("empty-library.json"));
  EXPECT_EQ(library_from_text(fixture("empty-library.json")), Library{});

  // Brings in the short escapes \r, \b and \f, which the library's texts do not have, and a link
  // that is not set.
  const Credit credit{"Say \"hi\"\r\b\f", "Ann \\ Lee", std::nullopt, "https://creativecommons.org/licenses/by/3.0/"};
  EXPECT_EQ(Credit::serialize(credit), fixture("night.credit.json"));
  EXPECT_EQ(credit_from_text(fixture("night.credit.json")), credit);

  // The file the library saves in the data folder is the same text.
  testing::UserFolders folders;
  Library::save(library);
  EXPECT_EQ(read_bytes(*library_file()), text);
  EXPECT_EQ(Library::load(), library);
}

// Unknown members are skipped on reading, at the top and inside a track, and nothing of them is
// held for the next save. The value of mood is nested so that the reader has to step over a whole
// structure and still find the kind behind it.
TEST(ServicesMusic, AnUnknownMemberIsGoneAfterTheNextSave) {
  testing::UserFolders folders;
  const fs::path file = *library_file();
  fs::create_directories(file.parent_path());
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before Library::load opens it.
  std::ofstream(file, std::ios::binary)
      << R"({"favorites": [], "recent": [{"id": "1", "name": "N", "artist": "A", "download": "d",)"
      << R"( "mood": {"deep": [1, {"x": null}]}, "kind": "own"}], "later": true})";
  Library library = Library::load();
  ASSERT_EQ(library.recent.size(), 1u);
  EXPECT_EQ(library.recent[0].kind, TrackKind::Own);
  Library::save(library);
  const std::string saved = read_bytes(file);
  EXPECT_EQ(saved.find("mood"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("later"), std::string::npos) << saved;
  // Only the unknown members were lost: the saved text reads back as the same library.
  EXPECT_EQ(library_from_text(saved), library);
}

// A kind read from the value that `text` parses to and straight from `text`.
struct KindRead {
  std::string from_value;  // "jamendo", "library", "own" or the error text
  std::string from_text;
};
// Turns either outcome into one string for the tables. The error's text() includes the position
// where there is one, so the two ways of reading differ in their expected texts.
std::string kind_or_error(const vl::Result<TrackKind, vl_json::Error>& k) {
  return k ? std::string(vl_json::enum_name(*k)) : k.error().text();
}
// Reads the same text twice, once through a parsed value and once directly with a reader of its
// own. Text that is not valid JSON gives "unparsed" on the value side, so the tests of cut texts
// look only at from_text.
KindRead read_kind(std::string_view text) {
  auto parsed = vl_json::parse(text);
  vl_json::TextReader reader(text);
  return {parsed ? kind_or_error(deserialize_track_kind(*parsed)) : "unparsed",
          kind_or_error(deserialize_track_kind_text(reader))};
}

// A kind is written as a plain string or as an object with the name as its single key and null as
// its value. Both ways of reading must accept the same forms and give the same message, to which
// the text reader adds the position.
TEST(ServicesMusic, KindsFromAValueAndFromText) {
  struct Case {
    std::string_view text;
    std::string_view from_value;
    std::string_view from_text;
  };
  constexpr std::string_view kUnknownOwn = "unknown variant `Own`, expected one of `jamendo`, `library`, `own`";
  constexpr std::string_view kSingleKey = "invalid value: map, expected map with a single key";
  // Columns count the characters read when the error arises. In {"own": 1} the 1 is the ninth
  // character. A map or sequence is refused before its opening bracket is taken, which gives
  // column 8 for {"own": {}} and 0 for ["own"]. With two keys the error comes at the comma, the
  // fifteenth character of the third line.
  const Case cases[] = {
      {R"("own")", "own", "own"},
      {R"( "library")", "library", "library"},
      {R"("Own")", kUnknownOwn, "unknown variant `Own`, expected one of `jamendo`, `library`, `own` at line 1 column 5"},
      {R"({"own": null})", "own", "own"},
      {"{ \"jamendo\"\n:\tnull }", "jamendo", "jamendo"},
      {R"({"own": 1})", "invalid type: integer `1`, expected unit", "invalid type: integer `1`, expected unit at line 1 column 9"},
      {R"({"own": {}})", "invalid type: map, expected unit", "invalid type: map, expected unit at line 1 column 8"},
      // The name is checked before the value.
      {R"({"Own": 1})", kUnknownOwn, "unknown variant `Own`, expected one of `jamendo`, `library`, `own` at line 1 column 6"},
      {"{}", kSingleKey, "invalid value: map, expected map with a single key at line 1 column 2"},
      {"\n\n  {\"own\": null, \"library\": null}", kSingleKey,
       "invalid value: map, expected map with a single key at line 3 column 15"},
      {"null", "invalid type: null, expected string or map", "invalid type: null, expected string or map at line 1 column 4"},
      {"12", "invalid type: integer `12`, expected string or map",
       "invalid type: integer `12`, expected string or map at line 1 column 2"},
      {"true", "invalid type: boolean `true`, expected string or map",
       "invalid type: boolean `true`, expected string or map at line 1 column 4"},
      {R"(["own"])", "invalid type: sequence, expected string or map",
       "invalid type: sequence, expected string or map at line 1 column 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const KindRead r = read_kind(c.text);
    EXPECT_EQ(r.from_value, c.from_value);
    EXPECT_EQ(r.from_text, c.from_text);
  }
  // Text that ends inside the kind, and the reader left behind the kind.
  for (std::string_view cut : {"", R"({"own")", R"({"own": null)"}) {
    SCOPED_TRACE(cut);
    EXPECT_NE(read_kind(cut).from_text.find("EOF while parsing"), std::string::npos) << read_kind(cut).from_text;
  }
  vl_json::TextReader reader(R"({"own": null} , 5)");
  ASSERT_TRUE(deserialize_track_kind_text(reader));
  // The closing brace has been consumed and nothing beyond it, so whoever reads the surrounding
  // list can go on at the comma.
  EXPECT_EQ(reader.peek_after_whitespace(), ',');
}

// Here the name and its content arrive already separated. No content and null mean the same. An
// unknown name is reported before the content is looked at, so Jamendo with {} gives the name's
// error and not the one about the map.
TEST(ServicesMusic, KindsFromANameAndItsContent) {
  struct Case {
    std::string name;
    std::optional<std::string_view> content;  // JSON text; none for a bare name
    std::string_view result;
  };
  constexpr std::string_view kUnknown = "expected one of `jamendo`, `library`, `own`";
  const Case cases[] = {
      {"library", std::nullopt, "library"},
      {"own", "null", "own"},
      {"own", "{}", "invalid type: map, expected unit"},
      {"own", R"("x")", "invalid type: string \"x\", expected unit"},
      {"own", "[]", "invalid type: sequence, expected unit"},
      {"own", "false", "invalid type: boolean `false`, expected unit"},
      {"Jamendo", "{}", kUnknown},
      {"Jamendo", std::nullopt, kUnknown},
      {"", "null", kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<vl_json::Value> content;
    if (c.content) content = *vl_json::parse(*c.content);
    const std::string got = kind_or_error(track_kind_from_variant(c.name, std::move(content)));
    // kUnknown in the table stands for the whole message, which is completed here with the name of
    // the case; the empty name gives a pair of empty backquotes.
    const std::string want =
        c.result == kUnknown ? "unknown variant `" + c.name + "`, " + std::string(kUnknown) : std::string(c.result);
    EXPECT_EQ(got, want);
  }
}

// The notation decides, not just the value: 12.0 and 1e2 are whole numbers but count as floating
// point and are refused as the wrong type. Integers outside the range, 4294967296 and -1, have the
// right type and are refused as values.
TEST(ServicesMusic, DurationsAreWholeUnsignedThirtyTwoBitNumbers) {
  struct Case {
    std::string_view duration;  // the member's value; empty: the member is left out
    std::string_view result;    // the duration read, or the error text from a value
  };
  const Case cases[] = {
      {"4294967295", "4294967295"},
      {"", "0"},
      {"0", "0"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"-1", "invalid value: integer `-1`, expected u32"},
      {"12.0", "invalid type: floating point `12.0`, expected u32"},
      {"1e2", "invalid type: floating point `100.0`, expected u32"},
      {R"("12")", "invalid type: string \"12\", expected u32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    std::string text = R"([{"id": "1", "name": "N", "artist": "A", "download": "d")";
    // An empty duration leaves the member out altogether, and the track then reads with 0.
    if (!c.duration.empty()) text += ", \"duration\": " + std::string(c.duration);
    text += "}]";
    auto from_value = tracks_from_value(*vl_json::parse(text));
    vl_json::TextReader reader(text);
    auto from_text = tracks_from_text(reader);
    // Takes the bare message without the position, so one expected text serves both ways of
    // reading. That the text reader does record a position is checked separately below.
    const auto shown = [](const auto& r) { return r ? std::to_string(r->at(0).duration) : r.error().message; };
    EXPECT_EQ(shown(from_value), c.result);
    EXPECT_EQ(shown(from_text), c.result);
    if (!from_text) {
      EXPECT_TRUE(from_text.error().has_position());
    }
  }
  // A search reply's page count follows the same rule.
  using Reply = SearchReply<Track>;
  // The same upper limit, 2^32 - 1, is accepted here, and 3.0 is refused below although it is a
  // whole number.
  EXPECT_EQ(vl_json::read_value<Reply>(*vl_json::parse(R"({"results": [], "totalPages": 4294967295})"))->total_pages,
            4294967295u);
  EXPECT_FALSE(vl_json::read_value<Reply>(*vl_json::parse(R"({"results": [], "totalPages": 3.0})")));
}

// Names match only as a whole and in the same case. A capital, an added letter or a space at the
// end leads to Other, as does the empty name; none of them is an error.
TEST(ServicesMusic, KeysNameTheTrackFieldsExactly) {
  struct Case {
    std::string_view key;
    TrackField field;
  };
  const Case cases[] = {
      {"id", TrackField::Id},           {"name", TrackField::Name},
      {"artist", TrackField::Artist},   {"duration", TrackField::Duration},
      {"download", TrackField::Download}, {"image", TrackField::Image},
      {"licenseUrl", TrackField::LicenseUrl}, {"shareUrl", TrackField::ShareUrl},
      {"kind", TrackField::Kind},       {"ID", TrackField::Other},
      {"Name", TrackField::Other},      {"photo", TrackField::Other},
      {"kinds", TrackField::Other},     {"", TrackField::Other},
      {"licenseurl", TrackField::Other}, {"shareUrl ", TrackField::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(track_field_from_name(c.key), c.field);
  }
}

}  // namespace
}  // namespace vl_services::music
