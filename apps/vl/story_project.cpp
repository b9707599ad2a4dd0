#include "story_project.h"

#include "story_pictures.h"
#include "story_words.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/ffmpeg_run.h"
#include "vl_core/log.h"
#include "vl_image/png_encode.h"
#include "vl_import/video_import.h"
#include "vl_project/ids.h"
#include "vl_project/media_import.h"
#include "vl_project/new_items.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_session/preview_picture.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace vl_companion {
namespace {

namespace fs = std::filesystem;
namespace tracks = vl_project::tracks;
using vl_services::templates::BeatLabels;
using vl_services::templates::StoryTemplate;
using Made = vl::Result<fs::path, std::string>;

// The background video: 720p at 30 frames a second, a key frame every 2 s so the recording's
// segments are cut where they should be.
constexpr std::uint32_t kWidth = 1280, kHeight = 720;
constexpr const char* kFps = "30";
constexpr const char* kKeyFrameInterval = "60";
// The story's parts, the hook, three beats and the end card, are each this long.
constexpr double kStoryPartMs = 4000;
constexpr int kStoryParts = 5;
constexpr double kStoryMs = kStoryPartMs * kStoryParts;
// Where the cards lie, as fractions of the picture: the story's first fraction keeps them off
// the sides; a beat's card sits below its headline, the end card in the middle.
constexpr double kCardHeight = 0.34;
constexpr double kBeatCardTop = 0.5;
constexpr double kEndCardTop = 0.33;
constexpr double kBeatHeadlineY = 0.3;
constexpr double kHookSize = 0.1, kBeatSize = 0.07, kEndSize = 0.075;
constexpr double kTitleAnimationMs = 450;

// A folder of our own in the temporary folder, removed with what it holds when done.
class WorkFolder {
 public:
  static vl::Result<WorkFolder, std::string> make() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "vl-story-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data()))
      return vl::Err("No work folder could be made in the temporary folder: " + std::string(std::strerror(errno)));
    return WorkFolder(fs::path(pattern));
  }
  WorkFolder(WorkFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  WorkFolder& operator=(WorkFolder&&) = delete;
  ~WorkFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  explicit WorkFolder(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

vl::Result<void, std::string> write_png(const vl::RgbaImage& image, const fs::path& file) {
  auto png = vl_image::encode_png(image, vl_image::kFastPng);
  if (!png) return vl::Err("A picture of the story could not be made: " + png.error().to_string());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
  if (!out.flush()) return vl::Err("A picture of the story could not be written to " + file.string());
  return {};
}

// The still as an H.264 video of the story's length, named after the story (which names the
// project the import makes of it).
Made still_video(const StoryTemplate& story, const fs::path& still, const fs::path& folder) {
  const std::string name = std::string(story.name) + ".mp4";
  const std::string seconds = std::to_string(int(kStoryMs / 1000));
  // The still is read and converted once a second and repeated up to the frame rate: the same
  // frames as reading it for every frame, for half the work. Every frame is that same still, which
  // the fastest preset keeps as well as the slower ones, in half their time.
  const std::string repeat = std::string("format=yuv420p,fps=") + kFps;
  std::vector<std::string> args = vl_capture::ffmpeg::long_run_head();
  for (std::string arg : {"-loop", "1", "-framerate", "1", "-i"}) args.push_back(std::move(arg));
  args.push_back(vl_capture::ffmpeg::input_arg(still));
  for (std::string arg : {"-t", seconds.c_str(), "-vf", repeat.c_str(), "-c:v", "libx264", "-preset", "ultrafast",
                          "-tune", "stillimage", "-g", kKeyFrameInterval, "-r", kFps, "-an"})
    args.push_back(std::move(arg));
  args.push_back(name);
  const vl_capture::ffmpeg::LongRun run{.args = std::move(args),
                                        .working_folder = folder,
                                        .operation = "make the story's background video",
                                        .subject = still,
                                        .length_ms = kStoryMs};
  if (auto ran = vl_capture::ffmpeg::run_long(run); !ran) return vl::Err(ran.error().fmt());
  return folder / name;
}

std::string beat_label(const BeatLabels& labels, std::size_t beat) {
  switch (labels.kind) {
    case BeatLabels::Kind::Numbered: return std::string(labels.prefix) + " " + std::to_string(beat + 1);
    case BeatLabels::Kind::Fixed: return std::string(labels.labels.at(beat));
    case BeatLabels::Kind::None: break;
  }
  return {};
}

// A title of the story: its animation in and out, centred at `y`, accented words in its accent.
vl_project::Clip story_title(const StoryTemplate& story, double start_ms, std::string content, double y,
                             double size) {
  vl_project::Clip clip = tracks::new_title_clip(start_ms, kStoryPartMs, std::move(content));
  clip.anim_in = clip.anim_out = vl_project::ClipAnim{std::string(story.title_animation), kTitleAnimationMs};
  auto& style = *clip.text;
  style.font = "heavy";
  style.align = "center";
  style.position01 = {0.5, y};
  style.size_ratio = size;
  style.accent_color = std::string(story.accent);
  return clip;
}

vl_project::Clip card_clip(const StoryTemplate& story, const vl_project::MediaItem& card, double start_ms, double top) {
  vl_project::Clip clip = tracks::new_media_clip(card, start_ms, kStoryPartMs);
  clip.placement = "custom";
  clip.rect01 = vl::Rect{story.fraction_a, top, 1 - 2 * story.fraction_a, kCardHeight};
  clip.corner_ratio = story.fraction_b;
  return clip;
}

// The titles over the cards: the hook, each beat's label and headline over its card, and the end
// card.
std::vector<vl_project::Track> story_tracks(const StoryTemplate& story, const vl_project::MediaItem& card) {
  const StoryWords& words = story_words(story.id);
  vl_project::Track cards = tracks::new_overlay_track();
  vl_project::Track titles;
  titles.id = vl_project::new_id();
  titles.kind = vl_project::ItemTrackKind::Text;
  titles.clips.push_back(story_title(story, 0, std::string(words.hook), 0.5, kHookSize));
  for (std::size_t beat = 0; beat < words.beats.size(); ++beat) {
    const double start = kStoryPartMs * double(beat + 1);
    const std::string label = beat_label(story.beat_labels, beat);
    std::string content = label.empty() ? std::string() : "*" + label + "*\n";
    content += words.beats[beat];
    titles.clips.push_back(story_title(story, start, std::move(content), kBeatHeadlineY, kBeatSize));
    cards.clips.push_back(card_clip(story, card, start, kBeatCardTop));
  }
  const double end_start = kStoryPartMs * (kStoryParts - 1);
  vl_project::Clip end = story_title(story, end_start, std::string(words.end_title), 0.5, kEndSize);
  end.text->subtitle = std::string(words.end_line);
  titles.clips.push_back(std::move(end));
  cards.clips.push_back(card_clip(story, card, end_start, kEndCardTop));
  return {std::move(titles), std::move(cards)};  // the first track is drawn on top
}

// The story's titles and cards written into the imported package.
vl::Result<void, std::string> tell_story(const StoryTemplate& story, const fs::path& package, const fs::path& work) {
  auto opened = vl_project::open_package(package);
  if (!opened) return vl::Err(opened.error().fmt());
  if (opened->project.scenes.empty()) return vl::Err(std::string("The imported project has no scene"));
  const fs::path card_file = work / "card.png";
  const auto card_w = std::uint32_t(kWidth * (1 - 2 * story.fraction_a)), card_h = std::uint32_t(kHeight * kCardHeight);
  if (auto written = write_png(story_card(story, card_w, card_h), card_file); !written) return written;
  auto card = vl_project::import_media(package, card_file, std::nullopt, false);
  if (!card) return vl::Err(card.error().text);
  auto& scene = opened->project.scenes.front();
  auto media = tracks::read_media(scene);
  media.push_back(*card);
  tracks::write_media(scene, std::move(media));
  tracks::write_tracks(scene, story_tracks(story, *card));
  if (auto saved = vl_project::save_project(*opened); !saved) return vl::Err(saved.error().fmt());
  return {};
}

}  // namespace

Made make_story_project(const StoryTemplate& story, const fs::path& projects, const StepDone& step_done) {
  if (!vl_capture::ffmpeg::ffmpeg_path())
    return vl::Err(std::string("ffmpeg was not found: it makes the story's video. Install ffmpeg and try again."));
  std::error_code ec;
  fs::create_directories(projects, ec);
  if (ec || !fs::is_directory(projects, ec))
    return vl::Err("The projects folder " + projects.string() + " cannot be written: " +
                   (ec ? ec.message() : std::string("it is not a folder")));
  auto work = WorkFolder::make();
  if (!work) return vl::Err(work.error());

  const fs::path still = work->path() / "background.png";
  if (auto written = write_png(story_background(story, kWidth, kHeight), still); !written) return vl::Err(written.error());
  step_done(1);
  auto video = still_video(story, still, work->path());
  if (!video) return vl::Err(video.error());
  step_done(2);

  // The video becomes a recording and a package as any imported video does; the recording's
  // folder is made in the work folder and moved into the package.
  vl_import::OpenProgress progress;
  vl_import::ImportPlaces places;
  places.recordings = work->path();
  places.projects = projects;
  auto package = vl_import::import_video_file(*video, progress, places);
  if (!package) return vl::Err("The story's video could not be imported: " + package.error().text());
  // The import draws the package's picture on a thread of its own: it must end before the
  // project changes under it.
  vl_session::preview::wait_for_pending_writes(std::chrono::minutes(2));
  step_done(3);
  if (auto told = tell_story(story, *package, work->path()); !told) {
    fs::remove_all(*package, ec);
    return vl::Err("The story could not be written into its project: " + told.error());
  }
  step_done(4);
  // The picture again, now with the hook title in it; the project is whole without one.
  if (auto preview = vl_session::preview::write_preview(*package); !preview)
    vl::log::warn("vl::template", "no preview picture: " + preview.error().text());
  step_done(5);
  return *package;
}

}  // namespace vl_companion
