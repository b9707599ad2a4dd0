/*
 * Checks where the library looks for ffmpeg and ffprobe, how it words and dumps its errors, and
 * how it reads an encoder listing. The search tests build scratch trees of stub programs and pass
 * every place to look through SearchInputs, then change one input at a time to see which candidate
 * wins next. The last test asks for the real tools instead, so it needs both on the machine.
 */
#include "vl_media/ffmpeg/tool_location.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures.h"

namespace vl_media::ffmpeg {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of its statement, so the script is complete before
// its mode changes. A file made by a stream has no execute bit, hence the explicit permissions.
void make_program(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "#!/bin/sh\n";
  fs::permissions(p, fs::perms::owner_all);
}

// The text form keeps stderr as it came, trailing newline included, while the debug form quotes it
// and escapes quotes and newlines.
TEST(MediaErrorText, RendersEachVariant) {
  EXPECT_EQ(MediaError::ffmpeg_not_found().text(),
            "ffmpeg not found. Install it (brew install ffmpeg) or set VL_FFMPEG=/path/to/ffmpeg");
  EXPECT_EQ(MediaError::ffmpeg_failed("exit code: 1", "bad input\n").text(), "ffmpeg failed (exit code: 1): bad input\n");
  EXPECT_EQ(MediaError::io_error(std::make_error_code(std::errc::no_such_file_or_directory)).text(),
            "I/O: No such file or directory");
  EXPECT_EQ(MediaError::probe("truncated frame from ffmpeg").text(), "probe: truncated frame from ffmpeg");
  EXPECT_EQ(MediaError::ffmpeg_failed("exit code: 1", "a\"b\n").debug(),
            "FfmpegFailed { status: \"exit code: 1\", stderr: \"a\\\"b\\n\" }");
}

TEST(DiagnosticTexts, MediaErrorsNameTheVariantAndEveryValue) {
  const auto missing = std::make_error_code(std::errc::no_such_file_or_directory);
  // The error number is taken from the code itself, as its value belongs to the platform. An I/O
  // error made from a message alone has no code field at all.
  const std::pair<MediaError, std::string> cases[] = {
      {MediaError::ffmpeg_not_found(), "FfmpegNotFound"},
      {MediaError::ffmpeg_failed("exit code: 1", "a\"b\n"),
       "FfmpegFailed { status: \"exit code: 1\", stderr: \"a\\\"b\\n\" }"},
      {MediaError::io_error(missing),
       "Io(IoError { code: " + std::to_string(missing.value()) + ", message: \"No such file or directory\" })"},
      {MediaError::io_message("pipe closed"), "Io(IoError { message: \"pipe closed\" })"},
      {MediaError::probe("no \\ streams"), "Probe(\"no \\\\ streams\")"},
  };
  for (const auto& [error, form] : cases) {
    SCOPED_TRACE(error.text());
    EXPECT_EQ(error.debug(), form);
  }
  std::string written;
  // The sink refuses the separator after the first field. Writing must stop there and return
  // false: a writer that carried on would append the stderr field to the text collected so far.
  EXPECT_FALSE(MediaError::ffmpeg_failed("s", "e").write_debug([&](std::string_view piece) {
    if (piece == ", ") return false;
    written += piece;
    return true;
  }));
  EXPECT_EQ(written, "FfmpegFailed { status: \"s\"");
}

TEST(LocateIn, FollowsTheSearchOrder) {
  const fs::path root = testing::scratch_dir("locate");
  const fs::path app = root / "app" / "bin" / "vorelle";
  make_program(app);
  make_program(root / "app" / "bin" / "bin" / "ffmpeg");                          // "bin/" beside the program
  make_program(root / "app" / "ffmpeg-static" / "linux-x86_64" / "ffmpeg");      // "../ffmpeg-static/..."
  make_program(root / "path1" / "ffmpeg");
  make_program(root / "fixed" / "ffmpeg");
  fs::create_directories(root / "app" / "bin" / "ffprobe");  // a directory beside the program: not taken
  make_program(root / "custom" / "my-ffmpeg.bin");

  SearchInputs in;
  in.executable = app;
  in.path_list = (root / "path1").string();
  in.fixed_dirs = {root / "fixed"};

  // Nothing named ffmpeg lies directly beside the program here, so the "bin/" folder is the first
  // place to match.
  EXPECT_EQ(locate_in("ffmpeg", in), root / "app" / "bin" / "bin" / "ffmpeg");

  in.variable_value = (root / "custom" / "my-ffmpeg.bin").string();  // any name, used as written
  EXPECT_EQ(locate_in("ffmpeg", in), root / "custom" / "my-ffmpeg.bin");
  in.variable_value = (root / "custom").string();  // a directory is ignored
  EXPECT_EQ(locate_in("ffmpeg", in), root / "app" / "bin" / "bin" / "ffmpeg");
  in.variable_value = std::string("\xff\xfe");  // not UTF-8: ignored
  EXPECT_EQ(locate_in("ffmpeg", in), root / "app" / "bin" / "bin" / "ffmpeg");

  fs::remove_all(root / "app" / "bin" / "bin");
  EXPECT_EQ(locate_in("ffmpeg", in), root / "app" / "ffmpeg-static" / "linux-x86_64" / "ffmpeg");
  // Without the program's path, the places relative to it drop out although their files are still
  // on disk, which leaves the search path and then the fixed folders.
  in.executable.reset();
  EXPECT_EQ(locate_in("ffmpeg", in), root / "path1" / "ffmpeg");
  in.path_list.reset();
  EXPECT_EQ(locate_in("ffmpeg", in), root / "fixed" / "ffmpeg");
  in.fixed_dirs.clear();
  EXPECT_EQ(locate_in("ffmpeg", in), std::nullopt);
  // The one entry called ffprobe in this tree is the directory beside the program, so the search
  // comes back empty.
  EXPECT_EQ(locate_in("ffprobe", SearchInputs{std::nullopt, app, std::nullopt, {}}), std::nullopt);
}

// Covers the place that the previous test leaves empty: a file directly beside the program.
TEST(LocateIn, ProgramInItsOwnFolderWinsOverBinAndPath) {
  const fs::path root = testing::scratch_dir("locate_own");
  const fs::path app = root / "bin" / "vorelle";
  make_program(app);
  make_program(root / "bin" / "ffmpeg");
  make_program(root / "bin" / "bin" / "ffmpeg");
  make_program(root / "path" / "ffmpeg");
  SearchInputs in{std::nullopt, app, (root / "path").string(), {}};
  EXPECT_EQ(locate_in("ffmpeg", in), root / "bin" / "ffmpeg");
}

// The name is the second field of a line and must match whole and in the same case. The lines end
// in CRLF, in LF and in nothing, and a tab follows one name, so no such character may stick to it.
// "h264" is refused although it occurs inside "libx264" and in the description.
TEST(ListingHasEncoder, MatchesTheNameColumnOnly) {
  const std::string listing =
      "Encoders:\n"
      " V..... = Video\n"
      " ------\n"
      " V....D libx264              libx264 H.264 / AVC / MPEG-4 AVC (codec h264)\r\n"
      " A..... aac\tAAC (Advanced Audio Coding)\n"
      " V..... gif";
  EXPECT_TRUE(listing_has_encoder(listing, "libx264"));
  EXPECT_TRUE(listing_has_encoder(listing, "aac"));
  EXPECT_TRUE(listing_has_encoder(listing, "gif"));
  EXPECT_FALSE(listing_has_encoder(listing, "V....D"));
  EXPECT_FALSE(listing_has_encoder(listing, "H.264"));
  EXPECT_FALSE(listing_has_encoder(listing, "h264"));
  EXPECT_FALSE(listing_has_encoder(listing, "LIBX264"));
  EXPECT_FALSE(listing_has_encoder("", "libx264"));
}

TEST(LocatedFfmpeg, CommandStartsWithTheCommonArgumentsAndListsEncoders) {
  auto command = ffmpeg_command();
  ASSERT_TRUE(command) << command.error().text();
  EXPECT_EQ(command->args, (std::vector<std::string>{"-hide_banner", "-nostdin", "-loglevel", "error"}));
  EXPECT_TRUE(has_encoder("libx264"));
  EXPECT_TRUE(has_encoder("prores_ks"));
  // Holds for an ffmpeg built without VideoToolbox, Apple's codec framework, so this expectation
  // depends on the platform.
  EXPECT_FALSE(has_encoder("h264_videotoolbox"));
  ASSERT_TRUE(ffprobe_path());
  EXPECT_EQ(ffprobe_path()->filename(), "ffprobe");
}

}  // namespace
}  // namespace vl_media::ffmpeg
