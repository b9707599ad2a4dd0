// The voice chips and the question that confirms a voice's deletion, drawn headless: shortened
// texts, which click reports what, the delete boxes and "Add a voice" in an inert area, and the
// answers to the question over real voice folders.
#include "app/editor/panels/choice_list.h"
#include "support/kit_frames.h"
#include "voice_folders.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <unistd.h>

namespace vorelle::sidebar {
namespace {

namespace role = widgets::theme::role;
using vorelle::testing::KitFrames;

// The chips of `names` with the texts they drew and where.
struct ChipFrames {
  KitFrames f;
  std::vector<std::string> names;
  std::optional<std::size_t> current;
  float width = 200;
  bool busy = false, enabled = true;
  ui::RecordingPainter rec;
  std::vector<widgets::ChipPick> picks;

  ChipFrames() {
    f.body = [this](ui::Context& ctx) {
      rec.shapes.clear();
      widgets::PaintInto into(rec);
      ImGui::BeginDisabled(!enabled);
      picks.push_back(panels::my_voice_chips(ctx, names, current, width, busy, false));
      ImGui::EndDisabled();
    };
  }
  std::vector<ui::shape::Text> texts() const { return rec.all<ui::shape::Text>(); }
  // The chip rectangles: the strokes drawn at radius 4 one pixel or more wide.
  std::vector<ui::Rect> chips() const {
    std::vector<ui::Rect> out;
    for (const auto& s : rec.all<ui::shape::StrokeRect>())
      if (s.rect.height() >= 30) out.push_back(s.rect);
    return out;
  }
  bool any_pick() const {
    for (const auto& p : picks)
      if (p.selected || p.delete_requested || p.add_clicked) return true;
    return false;
  }
};

class ChoiceList : public vl_services::testing::VoiceFolders {
 protected:
  // Every frame draws the question over the listed voices; `at` is where the row starts.
  void SetUp() override {
    VoiceFolders::SetUp();
    f.body = [this](ui::Context& ctx) {
      ui::RecordingPainter rec;
      at = {ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y};
      {
        widgets::PaintInto into(rec);
        shown = panels::confirm_voice_delete(ctx, vl_services::my_voice::list_voices(), message);
      }
      texts.clear();
      for (const auto& t : rec.all<ui::shape::Text>()) texts.push_back(t.text);
    };
  }
  bool confirm() {
    f.frame();
    return shown;
  }
  // "Cancel" and "Delete" stand left to right at the start of the row, 6 points down.
  ui::Vec2 cancel_point() const { return {at.x + button_width() / 2, at.y + 6 + 15}; }
  ui::Vec2 delete_point() const { return {at.x + button_width() + ImGui::GetStyle().ItemSpacing.x + 10, at.y + 6 + 15}; }
  static float button_width() { return ImGui::CalcTextSize("Cancel").x + 2 * ImGui::GetStyle().FramePadding.x; }

  KitFrames f;
  std::optional<std::string> message;
  std::vector<std::string> texts;
  bool shown = false;
  ui::Vec2 at;
};

TEST_F(ChoiceList, TextsAreShortenedToTheirWidthWithTheFullTextAsHover) {
  ChipFrames c;
  c.names = {"Anna", "W", "Morning voice, slow"};
  c.f.frame();
  const float anna = c.rec.measure_text(13, "Anna", 0).x;
  struct Case {
    std::size_t index;
    float width;
    std::string shown;
  };
  const Case cases[] = {{0, anna, "Anna"}, {1, 1, "\u2026"}, {2, c.rec.measure_text(13, "Morning\u2026", 0).x, "Morning\u2026"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shown);
    c.width = k.width;
    c.f.frame();
    const auto texts = c.texts();
    ASSERT_GT(texts.size(), k.index);
    EXPECT_EQ(texts[k.index].text, k.shown);
  }
}

TEST_F(ChoiceList, AChipClickSelectsAnotherVoiceAndADeleteBoxOnlyAsksToDelete) {
  ChipFrames c;
  c.names = {"Anna", "Ben", "Cleo"};
  c.current = 0;
  c.f.frame();
  const std::vector<ui::Rect> chips = c.chips();
  ASSERT_EQ(chips.size(), 4u);  // three voices and "Add a voice"

  c.f.click(chips[0].center());
  EXPECT_FALSE(c.any_pick()) << "the current chip reports nothing";

  c.picks.clear();
  c.f.click(chips[2].center());
  ASSERT_EQ(c.picks.back().selected, std::optional<std::size_t>(2));

  // The box over Ben's top-right corner shows only while Ben is hovered.
  c.picks.clear();
  c.f.frame({ui::ev::PointerMoved{chips[1].center()}});
  c.f.frame();
  const auto boxes = [&] {
    std::vector<ui::Rect> out;
    for (const auto& s : c.rec.all<ui::shape::FillRect>())
      if (s.rect.width() == 14) out.push_back(s.rect);
    return out;
  };
  ASSERT_EQ(boxes().size(), 1u);
  const ui::Rect box = boxes()[0];
  EXPECT_EQ(box.center().x, chips[1].max.x - 2);
  EXPECT_EQ(box.center().y, chips[1].min.y + 2);
  c.f.click({box.center().x - 3, box.center().y + 3});  // on the box where it covers the chip
  bool deleted = false;
  for (const auto& p : c.picks) {
    EXPECT_FALSE(p.selected);
    deleted = deleted || p.delete_requested == std::optional<std::size_t>(1);
  }
  EXPECT_TRUE(deleted);

  c.picks.clear();
  c.f.click(chips[3].center());
  EXPECT_TRUE(c.picks.back().add_clicked);
}

TEST_F(ChoiceList, AnInertAreaHasNoDeleteBoxesAndAFaintAddChip) {
  const widgets::theme::Palette p = widgets::palette();
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy);
    ChipFrames c;
    c.names = {"Anna"};
    c.busy = busy;
    c.enabled = !busy;  // the panel disables the area while busy
    c.f.frame();
    const std::vector<ui::Rect> chips = c.chips();
    ASSERT_EQ(chips.size(), 2u);
    c.f.frame({ui::ev::PointerMoved{chips[0].center()}});
    c.f.frame();
    std::size_t boxes = 0;
    for (const auto& s : c.rec.all<ui::shape::FillRect>()) boxes += s.rect.width() == 14;
    EXPECT_EQ(boxes, busy ? 0u : 1u);
    c.f.frame({ui::ev::PointerMoved{{400, 300}}});
    c.f.frame();
    const auto texts = c.texts();
    ASSERT_EQ(texts.back().text, "Add a voice");
    EXPECT_EQ(texts.back().color, p.colors[busy ? role::FaintText : role::MutedText]);
    c.picks.clear();
    c.f.click(chips[1].center());
    EXPECT_EQ(c.any_pick(), !busy);
  }
}

TEST_F(ChoiceList, TheQuestionAnswersCancelAndDeleteAndKeepsAFailedDeletionsText) {
  add_voice("1", R"({"name":"Anna","createdAt":"2025-01-01T00:00:00Z"})");
  add_voice("2", R"({"name":"Ben","createdAt":"2025-01-02T00:00:00Z"})");

  EXPECT_FALSE(confirm()) << "nothing pending";
  panels::ask_voice_delete(f.context(), "my_voice:gone");
  EXPECT_FALSE(confirm());
  EXPECT_EQ(panels::voice_delete_pending(f.context()), std::optional<std::string>("my_voice:gone")) << "an unknown id stays";

  panels::ask_voice_delete(f.context(), "my_voice:2");
  ASSERT_TRUE(confirm());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Delete Ben?"), texts.end());
  f.click(cancel_point());
  EXPECT_FALSE(panels::voice_delete_pending(f.context()));
  EXPECT_EQ(vl_services::my_voice::list_voices().size(), 2u);

  // A file the system refuses to remove keeps the voice: the failure stays in the message.
  const std::filesystem::path held = voice_folder("1") / "reference.wav";
  const int fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  panels::ask_voice_delete(f.context(), "my_voice:1");
  ASSERT_TRUE(confirm());
  f.click(delete_point());
  if (immutable) {
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
  if (!immutable) GTEST_SKIP() << "this file system cannot hold a file against removal";
  EXPECT_FALSE(panels::voice_delete_pending(f.context()));
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->rfind("Could not delete your voice: ", 0), 0u) << *message;
  EXPECT_EQ(vl_services::my_voice::list_voices().size(), 2u);
  confirm();
  confirm();
  EXPECT_TRUE(message.has_value()) << "the text outlasts the frame of the answer";

  panels::ask_voice_delete(f.context(), "my_voice:2");
  confirm();
  f.click(delete_point());
  EXPECT_FALSE(message.has_value()) << "a deletion that worked clears it";
  ASSERT_EQ(vl_services::my_voice::list_voices().size(), 1u);
  EXPECT_EQ(vl_services::my_voice::list_voices()[0].id, "my_voice:1");
}

}  // namespace
}  // namespace vorelle::sidebar
