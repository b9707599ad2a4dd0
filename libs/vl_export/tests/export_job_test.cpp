// The export job on fixture packages: every format as ffprobe reads it back, the side files, a
// recording cut short or its cursor files damaged named in the result, a cancel that leaves the earlier export as it was
// (and one that a stalled reader does not hold), and failing encoders through vl-frame.

#include "vl_export/export_job.h"
#include "vl_export/render_video.h"

#include "export_fixture.h"
#include "vl_core/overloaded.h"
#include "vl_export/export_chapters.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace vl_export {
namespace {

namespace fs = std::filesystem;
using testing::probe;
using vl_engine::VideoDetails;

using testing::read_file;

struct Received {
  std::vector<ExportProgress> progress;
  std::vector<VideoDetails> details;
  std::vector<ExportOutcome> done;
  std::vector<fs::path> written;
  std::vector<int> order;  // 0 progress, 1 done, 2 details, 3 written
};

Received drain(vl::Channel<ExportMsg>::Receiver& rx) {
  Received r;
  while (auto m = rx.recv()) {
    r.order.push_back(int(m->index()));
    std::visit(vl::Overloaded{[&](const ExportProgress& p) { r.progress.push_back(p); },
                              [&](const ExportDone& d) { r.done.push_back(d.outcome); },
                              [&](const VideoDetails& d) { r.details.push_back(d); },
                              [&](const ExportWritten& w) { r.written.push_back(w.video); }},
               *m);
  }
  return r;
}

ExportJob job_for(const fs::path& package, const fs::path& out, ExportCodec codec,
                  vl::Channel<ExportMsg>::Sender tx) {
  ExportJob job;
  job.out_path = out;
  job.settings.fps = 30;
  job.settings.height = 360;
  job.settings.codec = codec;
  job.tx = std::move(tx);
  job.package = package;
  return job;
}

TEST(ExportJob, OutputSizeAndFrameCount) {
  EXPECT_EQ(output_size(1777.78, 1000, 1080), (std::pair<std::uint32_t, std::uint32_t>{1920, 1080}));
  // The width comes from the height before it is made even: 1081 rows give 1922 columns.
  EXPECT_EQ(output_size(1777.78, 1000, 1081), (std::pair<std::uint32_t, std::uint32_t>{1922, 1080}));
  EXPECT_EQ(output_size(1600, 1000, 1080), (std::pair<std::uint32_t, std::uint32_t>{1728, 1080}));
  EXPECT_EQ(output_size(1600, 1000, 1), (std::pair<std::uint32_t, std::uint32_t>{2, 2}));
  EXPECT_EQ(frame_count(1000, 30), 30u);
  EXPECT_EQ(frame_count(0, 30), 1u);
  EXPECT_EQ(frame_count(2000, 60), 120u);
  EXPECT_EQ(frame_count(1001, 30), 31u);
}

struct FormatCase {
  ExportCodec codec;
  const char* file;
  const char* video_codec;
  const char* format;  // ffprobe's format_name contains it
  bool audio;
  std::uint32_t height;
};

TEST(ExportJob, EveryFormatAsProbed) {
  const fs::path package = testing::two_second_package("export-formats");
  const fs::path out = package.parent_path() / "out";
  fs::create_directories(out);
  const FormatCase cases[] = {
      {ExportCodec::H264, "a.mp4", "h264", "mp4", true, 1081},
      {ExportCodec::H264, "mute.mp4", "h264", "mp4", false, 360},
      {ExportCodec::Hevc, "b.mp4", "hevc", "mp4", true, 360},
      {ExportCodec::ProRes, "c.mov", "prores", "mov", true, 360},
      {ExportCodec::WebM, "d.webm", "vp9", "webm", true, 360},
      {ExportCodec::Gif, "e.gif", "gif", "gif", false, 360},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.file);
    auto [tx, rx] = vl::Channel<ExportMsg>::make();
    ExportJob job = job_for(package, out / c.file, c.codec, std::move(tx));
    job.settings.height = c.height;
    job.settings.audio = std::string_view(c.file) != "mute.mp4";
    export_job(std::move(job));
    const Received got = drain(rx);
    ASSERT_EQ(got.done.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<fs::path>(got.done[0])) << std::get<std::string>(got.done[0]);
    // Progress for each of the 60 frames, then the written file, the details, then Done.
    ASSERT_EQ(got.progress.size(), 60u);
    EXPECT_EQ(got.progress.back(), (ExportProgress{60, 60, 59 * 1000.0 / 30}));
    EXPECT_EQ(std::vector<int>(got.order.end() - 3, got.order.end()), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(got.written, std::vector<fs::path>{std::get<fs::path>(got.done[0])});

    const testing::Probed p = probe(out / c.file);
    EXPECT_NE(p.first("format_name").find(c.format), std::string::npos) << p.text;
    EXPECT_EQ(p.count("codec_type", "video"), 1u) << p.text;
    EXPECT_EQ(p.count("codec_name", c.video_codec), 1u) << p.text;
    EXPECT_EQ(p.count("codec_type", "audio"), c.audio ? 1u : 0u) << p.text;
    EXPECT_EQ(p.first("height"), c.height == 1081 ? "1080" : "360");
    EXPECT_EQ(p.first("width"), c.height == 1081 ? "1922" : "640");
    EXPECT_EQ(p.first("nb_read_frames"), "60") << p.text;
    if (c.codec != ExportCodec::Gif) {
      EXPECT_EQ(p.first("r_frame_rate"), "30/1");
      EXPECT_NEAR(std::stod(p.first("duration")), 2.0, 0.1) << p.text;
      EXPECT_EQ(p.count("TAG:title", "Intro") + p.count("TAG:title", "Part two"), 2u) << p.text;
    } else {
      EXPECT_EQ(p.values.count("TAG:title"), 0u) << p.text;
    }

    const fs::path chapters = vl_export::chapters_path(out / c.file);
    if (c.codec == ExportCodec::Gif) {
      EXPECT_FALSE(fs::exists(chapters));
    } else {
      EXPECT_EQ(read_file(chapters), "00:00 Intro\n00:01 Part two\n");
    }
    const std::string details = read_file(vl_export::details_path(out / c.file));
    EXPECT_EQ(details, vl_engine::details_text(got.details.at(0)));
    EXPECT_TRUE(details.starts_with("Title\nFixture")) << details;
    EXPECT_FALSE(got.details[0].by_agent);
  }
}

TEST(ExportJob, AgentDetailsWinOverTheProgramsWithinTheWait) {
  const fs::path package = testing::two_second_package("export-agent-details");
  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  auto [dtx, drx] = vl::Channel<VideoDetails>::make();
  ExportJob job = job_for(package, package.parent_path() / "v.mp4", ExportCodec::H264, std::move(tx));
  job.details_rx.emplace(std::move(drx));
  job.details_wait = std::chrono::milliseconds(100);
  dtx.send(VideoDetails{"  Agent title ", "About it", {}, true});
  export_job(std::move(job));
  const Received got = drain(rx);
  ASSERT_EQ(got.details.size(), 1u);
  EXPECT_EQ(got.details[0].title, "  Agent title ");  // the message carries them unchanged
  EXPECT_EQ(read_file(package.parent_path() / "v.details.txt"), "Title\nAgent title\n\nDescription\nAbout it\n");

  // No answer within the wait: the program's own, not by the agent.
  auto [tx2, rx2] = vl::Channel<ExportMsg>::make();
  auto [silent_tx, silent_rx] = vl::Channel<VideoDetails>::make();
  ExportJob late = job_for(package, package.parent_path() / "v.mp4", ExportCodec::H264, std::move(tx2));
  late.details_rx.emplace(std::move(silent_rx));
  late.details_wait = std::chrono::milliseconds(50);
  export_job(std::move(late));
  const Received got2 = drain(rx2);
  ASSERT_EQ(got2.details.size(), 1u);
  EXPECT_FALSE(got2.details[0].by_agent);
  EXPECT_TRUE(got2.details[0].title.starts_with("Fixture"));
}

// A recording whose pictures stop before the length it gives itself (a segment cut short or
// deleted) is exported with its last picture held; the result names the file and the times, in
// the video and in the file, over which the picture stands still: up to where the pictures come
// back, or from where they end. A playlist cut halfway (no end tag) is read as the recording it
// lists, never waited on for more, and named the same way. vl-frame prints the same. The same
// recording whole exports with no warning.
TEST(ExportJob, ARecordingsDamageIsNamedInTheResult) {
  struct Case {
    const char* name;
    std::optional<int> cut, deleted;
    std::vector<std::string> warnings;
    const char* playlist_cut_before = nullptr;  // the playlist's text cut where this begins
  };
  const std::string second_gone =
      "From 00:01 to 00:02 of the video the picture stands still: the screen video screen.m3u8 has no pictures from "
      "00:01 to 00:02 of its 00:04 (the file is cut or damaged).";
  const std::string last_gone =
      "From 00:03 of the video the picture stands still: the screen video screen.m3u8 breaks off at 00:03 of its "
      "00:04 (the file is cut or damaged).";
  // A playlist whose text was cut is made again from the whole segments beside it.
  const std::string playlist_cut = "screen.m3u8 was made from its whole segments on disk: 4 s";
  const Case cases[] = {
      {"whole", std::nullopt, std::nullopt, {}},
      {"second segment cut", 1, std::nullopt, {second_gone}},
      {"second segment deleted", std::nullopt, 1, {second_gone}},
      {"last segment cut", 3, std::nullopt, {last_gone}},
      {"last segment deleted", std::nullopt, 3, {last_gone}},
      {"playlist cut halfway, after a name", std::nullopt, std::nullopt, {playlist_cut}, "#EXTINF:1.000000,\nscreen-0002"},
      {"playlist cut halfway, in a name", std::nullopt, std::nullopt, {playlist_cut}, "02.m4s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path package = vl_session::testing::make_package(
        std::string("export-damage-") + (c.playlist_cut_before ? "playlist" : c.cut ? "cut" : c.deleted ? "deleted" : "whole"), false,
        [](vl_project::Project& p) { p.scenes.front().slices = {vl_session::testing::slice("s0", 0, 4000)}; });
    if (c.deleted) vl_session::testing::use_recorder_segments_without(package, *c.deleted);
    else vl_session::testing::use_recorder_segments(package, c.cut);
    // Halfway through its list of four segments, again before each export: the first one's
    // opening makes it whole.
    const fs::path playlist = package / "recording" / "screen.m3u8";
    const std::string whole_playlist = read_file(playlist);
    const auto cut_playlist = [&] {
      if (!c.playlist_cut_before) return;
      vl_session::testing::write_text(playlist, whole_playlist);
      const std::size_t at = whole_playlist.find(c.playlist_cut_before);
      ASSERT_NE(at, std::string::npos);
      fs::resize_file(playlist, at);
    };
    cut_playlist();
    auto [tx, rx] = vl::Channel<ExportMsg>::make();
    ExportJob job = job_for(package, package.parent_path() / "out.mp4", ExportCodec::H264, std::move(tx));
    job.settings.height = 180;
    export_job(std::move(job));
    std::vector<ExportDone> done;
    while (auto m = rx.recv())
      if (auto* d = std::get_if<ExportDone>(&*m)) done.push_back(std::move(*d));
    ASSERT_EQ(done.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<fs::path>(done[0].outcome)) << std::get<std::string>(done[0].outcome);
    EXPECT_EQ(done[0].warnings, c.warnings);
    EXPECT_EQ(probe(package.parent_path() / "out.mp4").first("nb_read_frames"), "120");

    cut_playlist();
    const fs::path out = package.parent_path() / "cli.mp4";
    auto r = vl_platform::run_to_completion(
        {"timeout", {"120", VL_FRAME_BIN, "--export", package.string(), out.string(), "--height", "180"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exit_code, 0u) << r->stderr_bytes;
    EXPECT_TRUE(r->stdout_bytes.ends_with(out.string() + ": 120 frames\n")) << r->stdout_bytes;
    std::string printed;
    for (const std::string& w : c.warnings) printed += "vl-frame: exported with a fault: " + w + "\n";
    EXPECT_EQ(r->stderr_bytes, printed);
  }
}

// The recording's cursor files that are there but cannot be read (cursors.json of random bytes,
// mousemoves-0.json cut in half) are each named in the result and by vl-frame, as what the video
// goes without; files not there at all are no damage.
TEST(ExportJob, CursorFilesThatCannotBeReadAreNamedInTheResult) {
  const std::string moves_lost =
      "The video goes without the pointer's moves: mousemoves-0.json cannot be read (the file is cut or damaged).";
  const std::string pictures_lost =
      "The video goes without the cursor's recorded pictures: cursors.json cannot be read (the file is cut or "
      "damaged).";
  struct Case {
    const char* name;
    bool moves_cut, pictures_damaged;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"none there", false, false, {}},
      {"pictures damaged", false, true, {pictures_lost}},
      {"both damaged", true, true, {moves_lost, pictures_lost}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path package = vl_session::testing::make_package("export-cursor-damage", false);
    const fs::path rec = package / "recording";
    std::string metadata = vl_session::testing::display_metadata(false);
    metadata.resize(metadata.size() - 2);  // reopen the recorder list
    metadata += R"(, {"id": "channel-3-input", "type": "input", "sessions": [{"durationMs": 4000,
        "processTimeStartMs": 1000, "processTimeEndMs": 5000, "unixStartMs": 0, "unixEndMs": 4000,
        "mouseMovesFilename": "mousemoves-0.json", "mouseClicksFilename": "mouseclicks-0.json",
        "keyStrokesFilename": "keystrokes-0.json"}]}]})";
    vl_session::testing::write_text(rec / "metadata.json", metadata);
    if (c.moves_cut) {
      std::string moves = "[";
      for (int t = 0; t <= 3000; t += 100)
        moves += std::string(t > 0 ? ", " : "") + R"({"type": "mouseMoved", "processTimeMs": )" +
                 std::to_string(1000 + t) + R"(, "unixTimeMs": 0, "x": 40, "y": 30, "cursorId": "arrow"})";
      moves += "]";
      vl_session::testing::write_text(rec / "mousemoves-0.json", moves.substr(0, moves.size() / 2));
    }
    if (c.pictures_damaged) vl_session::testing::write_text(rec / "cursors.json", std::string("\x89\x07\xfe{[\x01\x9c", 8));

    auto [tx, rx] = vl::Channel<ExportMsg>::make();
    ExportJob job = job_for(package, package.parent_path() / "out.mp4", ExportCodec::H264, std::move(tx));
    job.settings.height = 180;
    export_job(std::move(job));
    std::vector<ExportDone> done;
    while (auto m = rx.recv())
      if (auto* d = std::get_if<ExportDone>(&*m)) done.push_back(std::move(*d));
    ASSERT_EQ(done.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<fs::path>(done[0].outcome)) << std::get<std::string>(done[0].outcome);
    EXPECT_EQ(done[0].warnings, c.warnings);

    const fs::path out = package.parent_path() / "cli.mp4";
    auto r = vl_platform::run_to_completion(
        {"timeout", {"120", VL_FRAME_BIN, "--export", package.string(), out.string(), "--height", "180"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exit_code, 0u) << r->stderr_bytes;
    std::string printed;
    for (const std::string& w : c.warnings) printed += "vl-frame: exported with a fault: " + w + "\n";
    EXPECT_EQ(r->stderr_bytes, printed);
  }
}

TEST(ExportFailures, CancelKeepsTheEarlierExportAndLeavesNothingBehind) {
  const fs::path package = testing::two_second_package("export-cancel");
  const fs::path out_dir = package.parent_path() / "out";
  fs::create_directories(out_dir);
  const fs::path out = out_dir / "v.mp4";
  {
    auto [tx, rx] = vl::Channel<ExportMsg>::make();
    export_job(job_for(package, out, ExportCodec::H264, std::move(tx)));
    ASSERT_TRUE(std::holds_alternative<fs::path>(drain(rx).done.at(0)));
  }
  const std::string before = read_file(out);
  const auto files_before = std::distance(fs::directory_iterator(out_dir), fs::directory_iterator());

  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  std::stop_source stop;
  ExportJob job = job_for(package, out, ExportCodec::H264, std::move(tx));
  job.settings.fps = 60;
  job.cancel = stop.get_token();
  std::thread worker(export_job, std::move(job));
  std::optional<ExportOutcome> outcome;
  while (auto m = rx.recv()) {
    if (std::holds_alternative<ExportProgress>(*m)) stop.request_stop();
    if (auto* d = std::get_if<ExportDone>(&*m)) outcome = d->outcome;
    EXPECT_FALSE(std::holds_alternative<VideoDetails>(*m));
  }
  worker.join();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(std::get<std::string>(*outcome), "cancelled");
  EXPECT_EQ(read_file(out), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), files_before);

  // A GIF cancelled while its palette is being made leaves nothing of the palette either.
  auto [gif_tx, gif_rx] = vl::Channel<ExportMsg>::make();
  std::stop_source stopped;
  stopped.request_stop();
  ExportJob gif = job_for(package, out_dir / "v.gif", ExportCodec::Gif, std::move(gif_tx));
  gif.cancel = stopped.get_token();
  export_job(std::move(gif));
  const Received got = drain(gif_rx);
  ASSERT_EQ(got.done.size(), 1u);
  EXPECT_EQ(std::get<std::string>(got.done[0]), "cancelled");
  EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), files_before);
}

// A reader that stalls (a segment that is a pipe no one writes to, read as a file on a hung
// network share is) holds the export at its last frame before it; a cancel then still ends the export
// at once, and leaves no partial file; so does SIGTERM to vl-frame.
TEST(ExportFailures, CancelDoesNotWaitOnAStalledReader) {
  const fs::path package = vl_session::testing::make_package(
      "export-stalled", false, [](vl_project::Project& p) { p.scenes.front().slices = {vl_session::testing::slice("s0", 0, 4000)}; });
  vl_session::testing::use_recorder_segments(package);
  const fs::path stalled = package / "recording" / "screen-0002.m4s";  // from 00:02
  fs::remove(stalled);
  ASSERT_EQ(::mkfifo(stalled.c_str(), 0600), 0);
  // Held open for writing once ffmpeg opens it, so it waits for bytes rather than seeing an end.
  std::atomic<int> held{-1};
  std::thread holder([&] { held = ::open(stalled.c_str(), O_WRONLY); });
  const fs::path out_dir = package.parent_path() / "out";
  fs::create_directories(out_dir);

  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  std::stop_source stop;
  ExportJob job = job_for(package, out_dir / "v.mp4", ExportCodec::H264, std::move(tx));
  job.cancel = stop.get_token();
  std::thread worker(export_job, std::move(job));
  // The cancel comes once ffmpeg waits on the pipe and the export has handed over no frame for a
  // second since: it waits for a picture by then (on a machine slow enough to take longer over
  // the frames before, the cancel only comes sooner).
  std::optional<ExportOutcome> outcome;
  std::uint64_t done = 0;
  for (bool closed = false; !closed;) {
    auto m = rx.recv_until(std::chrono::steady_clock::now() + std::chrono::seconds(1), closed);
    if (!m) {
      if (held >= 0) stop.request_stop();
      continue;
    }
    if (auto* p = std::get_if<ExportProgress>(&*m)) done = p->done;
    if (auto* d = std::get_if<ExportDone>(&*m)) outcome = d->outcome;
  }
  worker.join();
  const int reader = ::open(stalled.c_str(), O_RDONLY | O_NONBLOCK);  // frees a holder still waiting
  holder.join();
  ::close(reader);
  ::close(held);
  EXPECT_LT(done, 60u);  // never past the picture that does not come
  ASSERT_TRUE(outcome);
  EXPECT_EQ(std::get<std::string>(*outcome), "cancelled");
  EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), 0);

  // vl-frame held the same way ends on SIGTERM as cancelled, its partial file gone.
  std::atomic<int> held_again{-1};
  std::thread holder_again([&] { held_again = ::open(stalled.c_str(), O_WRONLY); });
  auto cli = vl_platform::ChildProcess::spawn(vl_platform::Command{
      VL_FRAME_BIN, {"--export", package.string(), (out_dir / "cli.mp4").string(), "--height", "180"},
      vl_platform::Stream::Null, vl_platform::Stream::Null, vl_platform::Stream::Pipe});
  ASSERT_TRUE(cli);
  while (held_again < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // ffmpeg waits on it
  ::kill(cli->pid(), SIGTERM);
  auto code = cli->wait();
  holder_again.join();
  ::close(held_again);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 1u);
  EXPECT_EQ(cli->take_stderr(), "vl-frame: cancelled\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), 0);
}

// An output that names a folder fails before the first frame is rendered, and the failure names
// the file; the folder and what lies beside it stay as they were.
TEST(ExportFailures, AnOutputThatIsAFolderFailsBeforeRendering) {
  const fs::path package = testing::two_second_package("export-into-folder");
  const fs::path out_dir = package.parent_path() / "out";
  const fs::path out = out_dir / "Demo.mp4";
  fs::create_directories(out / "inside");
  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  export_job(job_for(package, out, ExportCodec::H264, std::move(tx)));
  const Received got = drain(rx);
  EXPECT_TRUE(got.progress.empty()) << got.progress.size() << " frames were rendered first";
  ASSERT_EQ(got.done.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<std::string>(got.done[0]));
  EXPECT_EQ(std::get<std::string>(got.done[0]), "writing " + out.string() + ": Is a directory");
  EXPECT_TRUE(fs::is_directory(out / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), 1);
}

// An export into a folder whose disk is full names the file it could not write, in place of
// what ffmpeg printed, and leaves no partial file. The folder is a disk of the test's own, a
// tmpfs it mounts (as root), filled by another file.
TEST(ExportFailures, AFullDiskNamesTheFileItCouldNotWrite) {
  const fs::path package = testing::two_second_package("export-full-disk");
  const fs::path out_dir = package.parent_path() / "full-disk";
  const auto unmount = [&] {
    (void)vl_platform::run_to_completion({"umount", {"-l", out_dir.string()}});
  };
  unmount();  // one an interrupted run left
  fs::create_directories(out_dir);
  auto mounted = vl_platform::run_to_completion({"mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", out_dir.string()}});
  if (!mounted || mounted->exit_code != 0)
    GTEST_SKIP() << "no disk of the test's own: mount says " << (mounted ? mounted->stderr_bytes : mounted.error().message());
  struct Unmount {
    const decltype(unmount)& go;
    ~Unmount() { go(); }
  } unmount_at_end{unmount};
  {
    std::ofstream filler(out_dir / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
  }
  const fs::path out = out_dir / "Demo.mp4";
  auto [tx, rx] = vl::Channel<ExportMsg>::make();
  export_job(job_for(package, out, ExportCodec::H264, std::move(tx)));
  const Received got = drain(rx);
  ASSERT_EQ(got.done.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<std::string>(got.done[0]));
  EXPECT_EQ(std::get<std::string>(got.done[0]), "The disk is full: " + out.string() + " could not be written");
  EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), 1);  // the filler alone
}

// An ffmpeg that takes part of the frames and then dies (killed, or with an error) ends the
// command-line export with the writer's text, never a hang, and keeps the earlier file.
TEST(ExportFailures, EncoderThatDiesPartwayThroughTheCommandLine) {
  const fs::path package = testing::two_second_package("export-broken-encoder");
  const fs::path dir = package.parent_path();
  struct Case {
    const char* name;
    const char* ending;
  } cases[] = {{"killed", "kill -9 $$"}, {"failing", "echo 'wrapper gave up' >&2; exit 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path wrapper = dir / (std::string(c.name) + "-ffmpeg");
    const fs::path took = dir / (std::string(c.name) + "-took-frames");
    fs::remove(took);
    // Everything but the export's own encoder (the one ffmpeg reading frames from its standard
    // input; the recording's decoders write raw video too) goes to the real ffmpeg.
    std::ofstream(wrapper) << "#!/bin/sh\ncase \"$*\" in *\"-i pipe:0\"*) head -c 2000000 >/dev/null; touch '"
                           << took.string() << "'; " << c.ending << ";; *) exec ffmpeg \"$@\";; esac\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    const fs::path out = dir / (std::string(c.name) + ".mp4");
    std::ofstream(out) << "earlier";
    auto r = vl_platform::run_to_completion(
        {"env", {"VL_FFMPEG=" + wrapper.string(), "timeout", "120", VL_FRAME_BIN, "--export", package.string(),
                 out.string(), "--height", "360"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exit_code, 1u) << r->stderr_bytes;
    EXPECT_NE(r->stderr_bytes.find("vl-frame: ffmpeg"), std::string::npos) << r->stderr_bytes;
    EXPECT_TRUE(fs::exists(took)) << "the encoder never ran: " << r->stderr_bytes;
    EXPECT_EQ(read_file(out), "earlier");
  }
}

}  // namespace
}  // namespace vl_export

namespace vl_export {
namespace {

// An output named without an extension gets the chosen container's, as the program's own
// export names its files, and the outcome names the file written.
TEST(ExportFailures, CommandLineOutputWithoutAnExtensionTakesTheContainers) {
  const fs::path package = testing::two_second_package("export-no-extension");
  const fs::path dir = package.parent_path();
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* written;
  } cases[] = {{"plain", {}, "plain.mp4"}, {"moving", {"--gif", "--fps", "5"}, "moving.gif"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir / c.name, written = dir / c.written;
    fs::remove(written);
    std::vector<std::string> args{"120", VL_FRAME_BIN, "--export", package.string(), out.string(), "--height", "180"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = vl_platform::run_to_completion({"timeout", args});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->exit_code, 0u) << r->stderr_bytes;
    EXPECT_TRUE(fs::is_regular_file(written)) << r->stderr_bytes;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::is_regular_file(vl_export::details_path(written)));
    EXPECT_NE(r->stdout_bytes.find(written.string() + ": "), std::string::npos) << r->stdout_bytes;
  }
}

}  // namespace
}  // namespace vl_export
