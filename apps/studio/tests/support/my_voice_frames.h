#pragma once
// The My voice panel or its form drawn headless over a fixture editor, with the per-user data
// and cache folders in a scratch folder of the test, and the controls found where the panel
// recorded them.

#include "app/editor/panels/sidebar/my_voice_form.h"
#include "app/editor/panels/sidebar/my_voice_panel.h"
#include "support/editor_fixture.h"
#include "support/kit_frames.h"
#include "ui/painter.h"
#include "widgets/area.h"
#include "voice_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorelle::voice::testing {

class MyVoiceFrames : public vl_services::testing::VoiceFolders {
 protected:
  void SetUp() override {
    VoiceFolders::SetUp();
    o = editor::testing::open_fixture(std::string("my-voice-") +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // Each frame draws the panel for `current` (or the form alone) and keeps its texts.
  void draw_panel() {
    f.body = [this](ui::Context& ctx) {
      o->controls.clear();
      ui::RecordingPainter rec;
      editor::EditorView view = o->view();
      {
        widgets::PaintInto into(rec);
        result = sidebar::my_voice_panel(ctx, view, current);
      }
      keep(rec);
      if (result) results.push_back(*result);
    };
  }
  void draw_form(bool job_running = false) {
    f.body = [this, job_running](ui::Context& ctx) {
      o->controls.clear();
      ui::RecordingPainter rec;
      editor::EditorView view = o->view();
      {
        widgets::PaintInto into(rec);
        sidebar::record_panel(ctx, view, form(), job_running);
      }
      keep(rec);
    };
  }

  panels::SampleRecorder& form() { return o->panel_memory.get<panels::SampleRecorder>(); }
  bool shows(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
  bool has(const std::string& control) { return o->controls.contains(control); }
  ui::Rect control(const std::string& name) {
    if (!has(name)) ADD_FAILURE() << "no control " << name;
    return has(name) ? o->controls.at(name) : ui::Rect{};
  }
  // After a frame that settles the layout a change of the last frame left behind.
  void click(const std::string& name) {
    f.frame();
    f.click(control(name).center());
  }
  void type(std::string_view text) {
    for (const char c : text) f.frame({ui::ev::Text{static_cast<char32_t>(c)}});
  }

  editor::testing::Opened o;
  vorelle::testing::KitFrames f{{420, 1600}};
  std::string current;
  std::optional<std::string> result;
  std::vector<std::string> results;
  std::vector<std::string> texts;

 private:
  void keep(const ui::RecordingPainter& rec) {
    texts.clear();
    for (const auto& t : rec.all<ui::shape::Text>()) texts.push_back(t.text);
  }
};

}  // namespace vorelle::voice::testing
