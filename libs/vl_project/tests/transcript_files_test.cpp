/*
 * Checks how transcripts are named, written and read inside a package folder. The location in a
 * record decides the file name, the write goes through a temporary file that is renamed onto the
 * target, and reading gives a result holding an optional, so that "no file" and "bad file" stay
 * apart. Tests that touch the disk each start from their own emptied folder. The failure test also
 * fixes the random source, which makes the temporary names predictable.
 */
#include "vl_project/transcript_files.h"

#include "vl_project/file_io.h"
#include "vl_project/ids.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

namespace fs = std::filesystem;

// Clears what an earlier run left behind. The name must differ between tests, since a shared one
// would let one test delete another's files.
fs::path fresh_package(std::string_view name) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "transcripts" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TranscriptItem word(std::uint32_t index, double start, double end, std::string text) {
  TranscriptItem item;
  item.index = index;
  item.start_ms = start;
  item.end_ms = end;
  item.text = std::move(text);
  return item;
}

TEST(TranscriptFiles, PathsStayDirectlyInsideTheTranscriptsFolder) {
  const fs::path package = "/p/x.vorelle";
  EXPECT_EQ(microphone_transcript_path(package, 0), "/p/x.vorelle/transcripts/microphone-session-0.json");
  EXPECT_EQ(microphone_transcript_path(package, 12), "/p/x.vorelle/transcripts/microphone-session-12.json");
  struct Case {
    std::string_view file;
    std::string_view transcript;
  };
  // The name is the last path component without its last extension, so "take.final.wav" keeps
  // ".final" and ".wav", having no stem, stays whole. Trailing "." and ".." parts are dropped, not
  // resolved: "a/.." gives "a", and ".." alone leaves nothing after the prefix.
  constexpr Case kCases[] = {
      {"clip-1.wav", "voice-over-clip-1.json"},   {"take", "voice-over-take.json"},
      {".wav", "voice-over-.wav.json"},           {"take.final.wav", "voice-over-take.final.json"},
      {"clip.m4a", "voice-over-clip.json"},       {"a/..", "voice-over-a.json"},
      {"..", "voice-over-.json"},                 {"../../etc/passwd.wav", "voice-over-passwd.json"},
      {"/abs/take.wav", "voice-over-take.json"},  {"x/./", "voice-over-x.json"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const fs::path p = transcript_path(package, c.file);
    // Joining a std::filesystem path with an absolute one discards the left side, so
    // "/abs/take.wav" has to be cut down to its last component before it is joined.
    EXPECT_EQ(p.parent_path(), package / "transcripts");
    EXPECT_EQ(p.filename(), c.transcript);
  }
}

TEST(TranscriptFiles, WriteThenReadRoundTripsWithKeptKeysAndDateMark) {
  const fs::path package = fresh_package("round_trip");
  Generator generator;
  generator.type = "whisper";
  generator.model = "base";
  // Unknown keys are planted at four levels, in the generator, an item, the location and the file
  // itself, because each has its own `extra` that must survive the trip.
  generator.extra.insert("engineNote", vl_json::Value(1u));
  std::vector<TranscriptItem> items{word(0, 1500.0, 1800.25, "Hello"), word(1, 1900, 2000, "[music]")};
  items[1].type = "sound-label";
  items[1].extra.insert("confidence", vl_json::Value(0.5));
  TranscriptFile transcript = new_microphone_transcript(3, generator, items);
  transcript.location.extra.insert("where", vl_json::Value("desk"));
  transcript.extra.insert("fileNote", vl_json::Value(true));

  auto path = write_transcript_file(package, transcript);
  ASSERT_TRUE(path) << path.error().fmt();
  EXPECT_EQ(*path, package / "transcripts/microphone-session-3.json");
  auto bytes = read_file(*path);
  ASSERT_TRUE(bytes);
  // A whole-number double is written without a fraction: 1500.0 becomes 1500.
  EXPECT_NE(bytes->find(R"("startMs": 1500,)"), std::string::npos);
  EXPECT_NE(bytes->find(R"("generatedAt": [)"), std::string::npos);  // the date mark in meta

  auto read = read_transcript_file(*path);
  ASSERT_TRUE(read) << read.error().fmt();
  // The first check covers the reading, this one the presence of a file; the double dereference
  // below needs both.
  ASSERT_TRUE(*read);
  EXPECT_EQ(**read, transcript);
  // Any other extension in the folder would be a temporary file that was not renamed or removed.
  for (const fs::directory_entry& e : fs::directory_iterator(package / "transcripts"))
    EXPECT_EQ(e.path().extension(), ".json") << "temporary file left: " << e.path();
}

TEST(TranscriptFiles, FilingFollowsTheLocation) {
  const fs::path package = fresh_package("filing");
  Generator g;
  g.type = "kokoro";
  auto voice = write_transcript_file(package, new_voice_over_transcript("take.final.wav", g, {}));
  ASSERT_TRUE(voice);
  EXPECT_EQ(voice->filename(), "voice-over-take.final.json");
  // The extension plays no part in the lookup: "take.final.m4a" and "take.final.wav" share one
  // transcript file, and the record still names the file it was made for.
  auto found = read_voice_over_transcript(package, "take.final.m4a");
  ASSERT_TRUE(found && *found);
  EXPECT_EQ((*found)->location.file_name, "take.final.wav");
  EXPECT_TRUE((*found)->transcript.empty());

  // Without a file name the session index decides, although the location's type is still that of a
  // voice-over.
  TranscriptFile no_name = new_voice_over_transcript("x.wav", g, {});
  no_name.location.file_name.reset();
  no_name.location.session_index = 4;
  EXPECT_EQ(write_transcript_file(package, no_name)->filename(), "microphone-session-4.json");
  TranscriptFile other = empty_microphone_transcript(g);
  other.location.type = "system-audio";
  // With neither a file name nor an index the record is filed under session 0. That 0 is used for
  // the path only: the record read back still has no index, and its type is unchanged.
  other.location.session_index.reset();
  EXPECT_EQ(write_transcript_file(package, other)->filename(), "microphone-session-0.json");
  auto back = read_transcript_file(package / "transcripts/microphone-session-0.json");
  ASSERT_TRUE(back && *back);
  EXPECT_EQ((*back)->location.type, "system-audio");
  EXPECT_FALSE((*back)->location.session_index);
}

TEST(TranscriptFiles, ReadingNothingAndBadFiles) {
  const fs::path package = fresh_package("bad");
  const fs::path folder = package / "transcripts";
  // A folder where the file should be reads as "nothing there", the same as a missing file, and
  // not as an error.
  fs::create_directories(folder / "microphone-session-1.json");
  auto missing = read_voice_over_transcript(package, "never.wav");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
  auto a_folder = read_transcript_file(folder / "microphone-session-1.json");
  ASSERT_TRUE(a_folder);
  EXPECT_FALSE(*a_folder);

  // Head and tail enclose the sessionIndex value, so the first cases differ in that one token.
  const std::string head = R"({"json":{"location":{"type":"microphone-session","sessionIndex":)";
  const std::string tail = R"(},"generatedAt":"2024-01-01T00:00:00Z","generator":{"type":"whisper"},"transcript":[]}})";
  struct Case {
    std::string body;
    std::string failure;  // empty: reads
  };
  // Null counts as an absent index, but 3.0 is refused although it is whole, and 4294967296 is one
  // more than a u32 can hold. A null startMs is an error, as that field is not optional.
  const Case cases[] = {
      {head + "null" + tail, ""},
      {head + "3.0" + tail, "invalid type: floating point `3.0`, expected u32"},
      {head + "-1" + tail, "invalid value: integer `-1`, expected u32"},
      {head + "4294967296" + tail, "invalid value: integer `4294967296`, expected u32"},
      {R"({"json":[]})", "invalid type: sequence, expected struct TranscriptFile"},
      {R"({"json":{"location":{"type":"x"},"generatedAt":"2024-01-01T00:00:00Z","generator":{"type":"w"}}})",
       "missing field `transcript`"},
      {R"({"json":{"location":{"type":"x"},"generatedAt":"2024-01-01T00:00:00Z","generator":{"type":"w"},)"
       R"("transcript":[{"index":0,"startMs":null,"endMs":1,"text":"a"}]}})",
       "invalid type: null, expected f64"},
      {"{", "EOF while parsing an object at line 1 column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const fs::path file = folder / "t.json";
    ASSERT_TRUE(write_file(file, c.body));
    auto r = read_transcript_file(file);
    if (c.failure.empty()) {
      EXPECT_TRUE(r && *r) << (r ? "" : r.error().fmt());
      continue;
    }
    ASSERT_FALSE(r);
    // The source is taken from the error itself, so this line tests the kind and the path; the
    // next one tests the text.
    EXPECT_EQ(r.error(), Error::json_in(file, std::get<Error::Json>(r.error().kind).source));
    EXPECT_EQ(std::get<Error::Json>(r.error().kind).source.text(), c.failure);
  }
}

TEST(TranscriptFiles, AFailedWriteOrRenameLeavesTheOldFile) {
  const fs::path package = fresh_package("failures");
  Generator g;
  g.type = "whisper";
  // Written before the random source is fixed, so its temporary name is not the one blocked below.
  auto first = write_transcript_file(package, new_microphone_transcript(0, g, {word(0, 0, 1, "old")}));
  ASSERT_TRUE(first);
  const auto old_bytes = read_file(*first);

  // The temporary file's name comes from the id source: a folder in its place fails the write.
  ScopedRandomDraw zeros([](std::array<std::uint8_t, 16>& b) { b.fill(0); });
  // The all-zero draw gives the ten zeros in the name.
  const fs::path temporary = package / "transcripts/microphone-session-0.0000000000.tmp";
  fs::create_directories(temporary);
  auto blocked = write_transcript_file(package, new_microphone_transcript(0, g, {word(0, 0, 1, "new")}));
  ASSERT_FALSE(blocked);
  // rfind with position 0 matches only at the start, so this is a prefix test. A failed write
  // names the temporary file, whereas the failed rename further down names the target.
  EXPECT_EQ(blocked.error().fmt().rfind("I/O error at " + temporary.string(), 0), 0u) << blocked.error().fmt();
  EXPECT_EQ(read_file(*first), old_bytes);
  fs::remove(temporary);

  // A non-empty folder at the target refuses the rename; it stays as it was and no temporary
  // file is left behind.
  const fs::path target = package / "transcripts/microphone-session-7.json";
  fs::create_directories(target / "inside");
  auto refused = write_transcript_file(package, new_microphone_transcript(7, g, {}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().fmt().rfind("I/O error at " + target.string(), 0), 0u) << refused.error().fmt();
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  // The fixed draw is still in force, which is why the temporary name can be spelled out here.
  EXPECT_FALSE(fs::exists(package / "transcripts/microphone-session-7.0000000000.tmp"));
  EXPECT_EQ(read_file(*first), old_bytes);
}

TEST(TranscriptFiles, NewRecordsCarryTheirLocation) {
  Generator g;
  g.type = "whisper";
  g.extra.insert("k", vl_json::Value(1u));
  const TranscriptFile mic = new_microphone_transcript(3, g, {word(0, 0, 1, "a"), word(1, 1, 2, "b")});
  EXPECT_EQ(mic.location.type, "microphone-session");
  // Comparing an optional with a value also fails when it is empty, so this covers presence too. A
  // microphone record carries an index and no file name, a voice-over record the reverse, and the
  // file naming relies on that.
  EXPECT_EQ(mic.location.session_index, 3u);
  EXPECT_FALSE(mic.location.file_name);
  EXPECT_EQ(mic.transcript[1].text, "b");
  // The time is filled in by the function and not passed in, so it can only be checked against a
  // lower bound.
  EXPECT_GT(mic.generated_at.seconds, 1700000000);
  const TranscriptFile empty = empty_microphone_transcript(g);
  EXPECT_EQ(empty.location.session_index, 0u);
  EXPECT_EQ(empty.generator, g);
  EXPECT_TRUE(empty.transcript.empty());
  const TranscriptFile voice = new_voice_over_transcript("t.wav", g, {});
  EXPECT_EQ(voice.location.type, "voice-over-file");
  EXPECT_EQ(voice.location.file_name, "t.wav");
  EXPECT_FALSE(voice.location.session_index);
}

}  // namespace
}  // namespace vl_project
