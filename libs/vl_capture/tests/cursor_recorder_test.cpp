#include "vl_capture/cursor_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "test_folder.h"
#include "vl_platform/xvfb_server.h"

namespace vl_capture {
namespace {

using testing::fresh_folder;
using testing::read_text;

TEST(CursorAlpha, RecoveredFromDrawingsOnBlackAndWhite) {
  struct Case {
    std::array<std::uint8_t, 4> black, white;  // blue, green, red, unused
    std::array<std::uint8_t, 4> rgba;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}},        // transparent
      {{40, 80, 120, 0}, {40, 80, 120, 0}, {120, 80, 40, 255}},  // opaque
      {{0, 0, 64, 0}, {127, 127, 191, 0}, {128, 0, 0, 128}},     // half covered red
      {{10, 10, 10, 0}, {0, 0, 0, 0}, {10, 10, 10, 255}},        // white darker than black: opaque
  };
  for (const Case& c : cases) {
    const auto out = cursor::recover_from_black_and_white(c.black, c.white);
    EXPECT_EQ(std::vector<std::uint8_t>(c.rgba.begin(), c.rgba.end()), out);
  }
}

TEST(CursorImages, EverySystemCursorHasAThemeNameAndABuiltInImage) {
  for (const auto& system : cursor::kSystemCursors) {
    SCOPED_TRACE(system.id);
    EXPECT_FALSE(cursor::theme_name(system.id).empty());
    const auto img = cursor::builtin_image(system.id);
    EXPECT_GT(img.width, 0u);
    EXPECT_EQ(img.pixels.size(), std::size_t(img.width) * img.height * 4);
  }
  EXPECT_EQ(cursor::theme_name("arrow"), "left_ptr");
  EXPECT_EQ(cursor::theme_name("openHand"), "fleur");
}

// A pointer the test shows: each serial has its image.
struct FakeWatcher : vl_platform::CursorWatcher {
  std::mutex mutex;
  std::uint64_t serial = 1;
  std::map<std::uint64_t, vl_platform::CursorPixels> images;
  bool theme = false;
  std::condition_variable read;
  std::uint64_t reads = 0;

  void show(std::uint64_t s, std::uint8_t shade, std::uint32_t size = 8) {
    vl_platform::CursorPixels p;
    p.width = p.height = size;
    p.serial = s;
    p.rgba.assign(std::size_t(size) * size * 4, shade);
    std::lock_guard lock(mutex);
    images[s] = p;
    shown_before = serial;
    serial = s;
  }
  std::optional<std::uint64_t> current_serial() override {
    std::lock_guard lock(mutex);
    ++reads;
    read.notify_all();
    return serial;
  }
  // Two reads after a change mean one whole poll saw it, however busy the machine.
  void wait_until_seen() {
    std::unique_lock lock(mutex);
    const std::uint64_t want = reads + 2;
    read.wait_for(lock, std::chrono::seconds(10), [&] { return reads >= want; });
  }
  // This many image reads after the next change still give the cursor shown before it, or
  // fail, as the server's do for a moment while it changes the cursor.
  int stale_reads = 0;
  int failed_reads = 0;
  std::uint64_t shown_before = 1;  // set by show()
  std::optional<vl_platform::CursorPixels> current_image() override {
    std::lock_guard lock(mutex);
    if (stale_reads > 0) {
      --stale_reads;
      return images.at(shown_before);
    }
    if (failed_reads > 0) {
      --failed_reads;
      return std::nullopt;
    }
    auto it = images.find(serial);
    if (it == images.end()) return std::nullopt;
    return it->second;
  }
  std::optional<vl_platform::CursorPixels> theme_cursor(std::string_view) override { return std::nullopt; }
};

struct Announced {
  std::mutex mutex;
  std::vector<std::string> ids;
  CursorRecorder::Sink sink() {
    return [this](const std::string& id) {
      std::lock_guard lock(mutex);
      ids.push_back(id);
    };
  }
  std::vector<std::string> get() {
    std::lock_guard lock(mutex);
    return ids;
  }
};

std::size_t pngs_in(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder / "cursors")) n += e.path().extension() == ".png";
  return n;
}

TEST(CursorRecorder, StoresEachImageOnceAndAnnouncesEveryChange) {
  const auto dir = fresh_folder();
  auto owned = std::make_unique<FakeWatcher>();
  FakeWatcher& pointer = *owned;
  pointer.show(1, 10);
  Announced announced;
  const RecordingLog log = RecordingLog::open(dir).value();
  auto cursors = CursorRecorder::start(dir, log, announced.sink(), std::move(owned), 2.0);
  ASSERT_TRUE(cursors) << cursors.error().fmt();
  // Without a theme the built-in images stand in; the ones that share the arrow's pixels
  // are one image. Once a poll has seen the pointer, its image is stored beside them.
  const std::size_t system_pngs = 3;
  pointer.wait_until_seen();
  EXPECT_EQ(pngs_in(dir), system_pngs + 1);
  const auto preloaded = cursors->entries();
  EXPECT_EQ(std::count_if(preloaded.begin(), preloaded.end(), [](const auto& e) { return e.system_cursor; }),
            std::ptrdiff_t(system_pngs));
  const std::string first = cursor::custom_cursor_id(cursor::pixel_hash(pointer.current_image()->rgba));
  pointer.show(2, 20);
  pointer.wait_until_seen();
  pointer.show(3, 10);  // a new handle with the first image's pixels
  pointer.wait_until_seen();
  pointer.show(4, 30, 600);  // too large to keep
  pointer.wait_until_seen();
  cursors->stop();

  const auto ids = announced.get();
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], first);
  EXPECT_NE(ids[1], first);
  EXPECT_EQ(ids[2], first);
  EXPECT_EQ(cursors->current_id(), first);
  EXPECT_EQ(pngs_in(dir), system_pngs + 2);
  const auto entries = cursors->entries();
  EXPECT_EQ(entries.size(), system_pngs + 2);
  EXPECT_EQ(entries.back().standard_size.width, 4);  // 8 pixels at scale 2
  EXPECT_FALSE(entries.back().system_cursor);
  const std::string json = read_text(dir / "cursors.json");
  EXPECT_NE(json.find("\"id\":\"" + first + "\""), std::string::npos);
  log.flush();
  EXPECT_NE(read_text(dir / kLogFileName).find("Preloaded system cursors. loaded=14 saved=3 scale=2"),
            std::string::npos);
}

// A folder on a file system with no room left: a small tmpfs filled up where the test may mount
// one, else every system cursor's file a link to /dev/full, whose writes fail the same way.
class FullFolder {
 public:
  explicit FullFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (mounted_) {
      const int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      const std::string block(4096, 'x');
      while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
      }
      if (fd >= 0) ::close(fd);
      return;
    }
    std::filesystem::create_directories(dir_ / "cursors");
    for (const auto& system : cursor::kSystemCursors)
      std::filesystem::create_symlink("/dev/full", dir_ / "cursors" / (std::string(system.id) + ".png"));
  }
  ~FullFolder() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  FullFolder(const FullFolder&) = delete;
  FullFolder& operator=(const FullFolder&) = delete;

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
};

// The cursors are the first files a recording writes: on a full disk the start fails naming the
// file and the system's error, not as a cursor that could not be rendered.
TEST(CursorRecorder, AFullDiskFailsTheStartWithTheFileAndTheSystemError) {
  const auto dir = fresh_folder();
  const FullFolder full(dir);
  auto cursors = CursorRecorder::start(dir, RecordingLog::open(dir).value(), [](const std::string&) {},
                                       std::make_unique<FakeWatcher>(), 1.0);
  ASSERT_FALSE(cursors);
  EXPECT_TRUE(cursors.error().is<RecordingError::Io>()) << cursors.error().debug();
  const std::string text = cursors.error().fmt();
  EXPECT_NE(text.find((dir / "cursors" / "arrow.png").string()), std::string::npos) << text;
  EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
}

// An image fetched just as the cursor changes can still be the old cursor's (its serial says
// so), or not come at all; the change is told once the new image comes.
TEST(CursorRecorder, AnImageOfTheCursorBeforeOrNoneIsNotTakenForTheNewOne) {
  struct Case {
    const char* name;
    int stale_reads, failed_reads;
  };
  for (const Case c : {Case{"the cursor before", 2, 0}, Case{"no image", 0, 2}}) {
    SCOPED_TRACE(c.name);
    const auto dir = fresh_folder();
    auto owned = std::make_unique<FakeWatcher>();
    FakeWatcher& pointer = *owned;
    pointer.show(1, 10);
    Announced announced;
    auto cursors = CursorRecorder::start(dir, RecordingLog::open(dir).value(), announced.sink(), std::move(owned), 1.0);
    ASSERT_TRUE(cursors) << cursors.error().fmt();
    pointer.wait_until_seen();
    {
      std::lock_guard lock(pointer.mutex);
      pointer.stale_reads = c.stale_reads;
      pointer.failed_reads = c.failed_reads;
    }
    pointer.show(2, 20);
    std::string second;
    {
      std::lock_guard lock(pointer.mutex);
      second = cursor::custom_cursor_id(cursor::pixel_hash(pointer.images.at(2).rgba));
    }
    for (int i = 0; i < 4; ++i) pointer.wait_until_seen();
    cursors->stop();  // the watcher goes with the recorder's thread
    const auto ids = announced.get();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1], second);
  }
}

TEST(CursorRecorder, RecordsCursorChangesOfTheXServer) {
  vl_platform::XvfbServer x{"1920x1080x24"};
  ASSERT_TRUE(x.ok());
  const auto dir = fresh_folder();
  Announced announced;
  auto watcher = vl_platform::open_x11_cursor_watcher();
  ASSERT_TRUE(watcher) << "no XFixes on " << x.name();
  auto cursors = CursorRecorder::start(dir, RecordingLog::open(dir).value(), announced.sink(), std::move(watcher), 1.0);
  ASSERT_TRUE(cursors) << cursors.error().fmt();
  // The pointer at the start is announced first.
  const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (announced.get().empty() && std::chrono::steady_clock::now() < started)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(announced.get().empty());
  const std::size_t before = cursors->entries().size();
  const std::size_t announced_before = announced.get().size();
  for (const char* name : {"pirate", "dotbox"}) {
    const std::size_t want = announced.get().size() + 1;  // counted before: it may be told at once
    vl_platform::Command cmd{"xsetroot", {"-cursor_name", name}};
    auto done = vl_platform::run_to_completion(cmd);
    ASSERT_TRUE(done && done->exit_code == 0) << name;
    // Seen within a few polls; a loaded, sanitized run can starve the polling thread for
    // seconds, and stopping before the change is seen would drop it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (announced.get().size() < want && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  cursors->stop();
  const auto entries = cursors->entries();
  ASSERT_EQ(entries.size(), before + 2);
  for (std::size_t i = before; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].id);
    EXPECT_EQ(entries[i].id.substr(0, 7), "custom-");
    EXPECT_TRUE(std::filesystem::exists(dir / "cursors" / (entries[i].id + ".png")));
    EXPECT_NE(read_text(dir / "cursors.json").find(entries[i].id), std::string::npos);
  }
  const auto ids = announced.get();
  ASSERT_EQ(ids.size(), announced_before + 2);
  EXPECT_EQ(ids.back(), entries.back().id);
}

}  // namespace
}  // namespace vl_capture
