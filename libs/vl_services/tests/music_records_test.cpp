// The music and photo records read from values and from text, in both forms, and the
// library file's writer.
#include "vl_json/text_reader.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/library.h"
#include "vl_services/music/photo.h"
#include "vl_services/music/track.h"

#include <gtest/gtest.h>

namespace vl_services::music {
namespace {


// Reads `text` as one list of tracks from text, and from the value that text parses to.
struct BothReads {
  std::string from_text;   // the error, or "ok"
  std::string from_value;
  std::vector<Track> tracks;
};
// Both readers get the same text, but they stay independent: the text reader works straight from
// `text`, while the value reader needs a parsed value first. `tracks` is filled from the text read
// alone and stays empty when that read fails.
BothReads read_tracks(std::string_view text) {
  BothReads out;
  vl_json::TextReader reader(text);
  auto t = tracks_from_text(reader);
  out.from_text = t ? "ok" : t.error().text();
  if (t) out.tracks = *t;
  auto parsed = vl_json::parse(text);
  if (!parsed) {
    // A text that is not valid JSON never reaches the value reader, so this word keeps a parse
    // failure apart from a record error.
    out.from_value = "unparsed";
    return out;
  }
  auto v = tracks_from_value(*parsed);
  out.from_value = v ? "ok" : v.error().text();
  return out;
}

// In these cases both readers give the same message, and the text reader adds where it stood. The
// position is the last character it consumed: in the `200.0` case the number fills columns 62 to
// 66 of the line, and the error says column 66.
TEST(MusicRecords, TrackFormsDefaultsAndFieldErrors) {
  struct Case {
    std::string_view text;
    std::string_view from_value;  // error text of the value reader, or "ok"
    std::string_view from_text;   // of the text reader, with its position
  };
  // The length in an array-form error is the index of the first required element that is missing,
  // not the array's size. `["1","N","A"]` has three elements; the fourth, the duration, has a
  // default, so the error names index 4, the download. With five elements the remaining four take
  // their defaults. 4294967296 is one more than a u32 can hold. A kind may be a plain string or a
  // map with a single key, and its spelling is case-sensitive.
  const Case cases[] = {
      {R"([{"id":"1","name":"N","artist":"A","download":"d"}])", "ok", "ok"},
      {R"([["1","N","A"]])", "invalid length 4, expected struct Track with 9 elements",
       "invalid length 4, expected struct Track with 9 elements at line 1 column 14"},
      {R"([["1","N","A",7,"d"]])", "ok", "ok"},
      {R"([{"id":"1","name":null,"artist":"A","download":"d"}])", "invalid type: null, expected a string",
       "invalid type: null, expected a string at line 1 column 22"},
      {R"([{"id":"1","name":"N","artist":"A","download":"d","duration":200.0}])",
       "invalid type: floating point `200.0`, expected u32", "invalid type: floating point `200.0`, expected u32 at line 1 column 66"},
      {R"([{"id":"1","name":"N","artist":"A","download":"d","duration":null}])", "invalid type: null, expected u32",
       "invalid type: null, expected u32 at line 1 column 65"},
      {R"([{"id":"1","name":"N","artist":"A","download":"d","duration":-5}])",
       "invalid value: integer `-5`, expected u32", "invalid value: integer `-5`, expected u32 at line 1 column 63"},
      {R"([{"id":"1","name":"N","artist":"A","download":"d","duration":4294967296}])",
       "invalid value: integer `4294967296`, expected u32",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 71"},
      {R"([{"id":"1","name":"N","artist":"A"}])", "missing field `download`", "missing field `download` at line 1 column 35"},
      {R"([{"id":"1","name":"N","artist":"A","download":"d","kind":"Own"}])",
       "unknown variant `Own`, expected one of `jamendo`, `library`, `own`",
       "unknown variant `Own`, expected one of `jamendo`, `library`, `own` at line 1 column 62"},
      {R"([{"id":"1","name":"N","artist":"A","download":"d","kind":{"library":null}}])", "ok", "ok"},
      {R"([{"id":"1","name":"N","artist":"A","download":"d","kind":{}}])", "invalid value: map, expected map with a single key",
       "invalid value: map, expected map with a single key at line 1 column 59"},
      {R"([5])", "invalid type: integer `5`, expected struct Track", "invalid type: integer `5`, expected struct Track at line 1 column 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const BothReads r = read_tracks(c.text);
    EXPECT_EQ(r.from_value, c.from_value);
    EXPECT_EQ(r.from_text, c.from_text);
  }
}

// The position is that of the repeated key, not of its value: on the second line the second `name`
// ends with its closing quote in column 19. The line count restarts the column after the newline.
// Only the text read is checked here.
TEST(MusicRecords, ADuplicateKeyIsRefusedWithItsPositionFromText) {
  const BothReads r = read_tracks("[{\"id\":\"1\",\n \"name\":\"a\", \"name\":\"b\",\"artist\":\"A\",\"download\":\"d\"}]");
  EXPECT_EQ(r.from_text, "duplicate field `name` at line 2 column 19");
}

TEST(MusicRecords, ASparseTrackGainsItsDefaultsAndLosesUnknownKeysWhenWritten) {
  // The unknown key holds a nested array and object, so the reader has to skip a whole value to
  // reach the end of the track.
  const BothReads r = read_tracks(R"([{"id":"1","name":"N","artist":"A","download":"d","misspelt":[1,{"x":2}]}])");
  ASSERT_EQ(r.from_text, "ok");
  ASSERT_EQ(r.tracks.size(), 1u);
  const Track& t = r.tracks[0];
  EXPECT_EQ(t.duration, 0u);
  EXPECT_FALSE(t.image || t.license_url || t.share_url);
  // A track without a kind is a Jamendo one, and the writer leaves the kind out for it, which is
  // why the expected text below ends at `shareUrl`.
  EXPECT_EQ(t.kind, TrackKind::Jamendo);
  std::string out;
  // The writer puts out the key together with its list, starting from the given indent of 0 and
  // going two spaces deeper per level. It adds no comma or newline after the list, so the caller
  // has to join the parts.
  Track::serialize(out, "recent", r.tracks, 0);
  EXPECT_EQ(out, R"("recent": [
  {
    "id": "1",
    "name": "N",
    "artist": "A",
    "duration": 0,
    "download": "d",
    "image": null,
    "licenseUrl": null,
    "shareUrl": null
  }
])");
}

// One literal serves as the expected output and as the input, so the writer and the reader are
// held to the same bytes.
TEST(MusicRecords, TheLibraryFileIsWrittenByteForByteAndReadsBack) {
  Library l;
  Track own;
  // The quotes in the id and the tab in the name must come out escaped, while the slash and the é
  // stay as they are.
  own.id = "file:song \"live\".mp3";
  own.name = "Song\tOne/é";
  own.artist = "Your track";
  own.download = "song 2.mp3";
  own.kind = TrackKind::Own;
  Track lib;
  lib.id = "library:rain";
  lib.name = "Rain";
  lib.artist = "Lofi";
  lib.download = "lofi/rain.mp3";
  lib.kind = TrackKind::Library;
  // The kind is left at its default here, so this track is written without a `kind` key and has to
  // compare equal again after the key is found absent on reading.
  Track jam;
  jam.id = "77";
  jam.name = "Night";
  jam.artist = "Ann";
  jam.duration = 185;
  jam.download = "https://j/77.mp3";
  jam.image = "https://j/77.jpg";
  jam.license_url = "https://cc/licenses/by/3.0/";
  jam.share_url = "https://j/track/77";
  l.favorites = {own, lib};
  l.recent = {jam};
  const std::string expected = R"({
  "favorites": [
    {
      "id": "file:song \"live\".mp3",
      "name": "Song\tOne/é",
      "artist": "Your track",
      "duration": 0,
      "download": "song 2.mp3",
      "image": null,
      "licenseUrl": null,
      "shareUrl": null,
      "kind": "own"
    },
    {
      "id": "library:rain",
      "name": "Rain",
      "artist": "Lofi",
      "duration": 0,
      "download": "lofi/rain.mp3",
      "image": null,
      "licenseUrl": null,
      "shareUrl": null,
      "kind": "library"
    }
  ],
  "recent": [
    {
      "id": "77",
      "name": "Night",
      "artist": "Ann",
      "duration": 185,
      "download": "https://j/77.mp3",
      "image": "https://j/77.jpg",
      "licenseUrl": "https://cc/licenses/by/3.0/",
      "shareUrl": "https://j/track/77"
    }
  ]
})";
  EXPECT_EQ(library_text(l), expected);
  EXPECT_EQ(library_from_text(expected), l);
  // An empty list stays on one line as `[]`, and the text ends without a newline.
  EXPECT_EQ(library_text(Library{}), "{\n  \"favorites\": [],\n  \"recent\": []\n}");
  // In turn: an array in place of the object, a track without its required fields, text after the
  // closing brace, and an object that is never closed. One bad track is enough to refuse the whole
  // library.
  for (std::string_view bad : {"[]", R"({"favorites": [{"id": "1"}]})", R"({"recent": []} x)", "{"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(library_from_text(bad));
  }
  // A missing `recent` reads as an empty list, and an unknown key is skipped along with what is
  // nested in it.
  EXPECT_EQ(library_from_text(R"({"favorites": [], "other": {"a": [1]}})"), Library{});
}

TEST(MusicRecords, CreditsAndPhotosInBothForms) {
  // The array form may stop after the two required elements; the URL and the licence URL are then
  // unset.
  EXPECT_EQ(credit_from_text(R"(["T", "A"])"), (Credit{"T", "A", std::nullopt, std::nullopt}));
  EXPECT_EQ(Credit::serialize({"T", "A", std::nullopt, "https://l"}),
            "{\n  \"title\": \"T\",\n  \"artist\": \"A\",\n  \"url\": null,\n  \"licenseUrl\": \"https://l\"\n}");
  struct Case {
    std::string_view text;
    std::string_view result;
  };
  // As with tracks, the length in the error is the index of the missing element: seven elements
  // leave out index 7, the download location, while the ninth element may be absent. When several
  // required keys are missing, the first in field order is named, so the last case reports `full`
  // although `downloadLocation` is missing too.
  const Case cases[] = {
      {R"([["i","t","f",null,null,null,null,"d"]])", "ok"},
      {R"([["i","t","f",null,null,null,null]])", "invalid length 7, expected struct Photo with 9 elements"},
      {R"([{"id":"i","thumb":"t","full":"f"}])", "missing field `downloadLocation`"},
      {R"([{"id":"i","thumb":"t"}])", "missing field `full`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The parse result is dereferenced unchecked, so a text added to the table must be valid JSON;
    // only record errors can be tested this way.
    auto photos = unsplash::photos_from_value(*vl_json::parse(c.text));
    EXPECT_EQ(photos ? "ok" : photos.error().text(), c.result);
  }
}

}  // namespace
}  // namespace vl_services::music
