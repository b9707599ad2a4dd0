#pragma once
// One picture of something drawn in a window of the X display: a few frames with the theme's
// palette and the program's fonts, the last written as a PNG and read back.

#include "support/png_file.h"
#include "app/shell/app.h"
#include "ui/png.h"
#include "ui/runner.h"
#include "widgets/fonts.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace vorelle::editor::testing {

// `draw` in a window of the X display for a few frames, written to `shot`. `drawn`, when given,
// reads each drawn frame's draw data before the next frame starts.
inline vl::RgbaImage shoot(const std::filesystem::path& shot, ui::Vec2 size, std::function<void(ui::Context&)> draw,
                           std::function<void()> drawn = {}) {
  struct Shot : ui::AppHooks {
    std::function<void(ui::Context&)> draw;
    std::function<void()> drawn;
    bool any = false;
    void update(ui::Context& ctx) override {
      widgets::theme::apply_palette(ctx);
      draw(ctx);
      any = true;
    }
    // Before the toolkit's next frame, which drops the last one's draw data.
    void raw_input_hook(ui::Context&, ui::RawInput&) override {
      if (any && drawn) drawn();
    }
  };
  ui::NativeOptions opts;
  opts.title = "sidebar";
  opts.inner_size = size;
  opts.screenshot = shot;
  opts.screenshot_after_frames = 6;
  auto failure = ui::run_native(opts, [&](ui::CreationContext&) -> std::unique_ptr<ui::AppHooks> {
    widgets::install_fonts();
    auto app = std::make_unique<Shot>();
    app->draw = draw;
    app->drawn = drawn;
    return app;
  });
  EXPECT_FALSE(failure) << failure.value_or("");
  auto img = vorelle::testing::read_png_file(shot);
  EXPECT_TRUE(img);
  return img ? *img : vl::RgbaImage{};
}

// `body` drawn in a borderless window of the panel's colour filling `size`, as the sidebar
// stands in the editor.
inline std::function<void(ui::Context&)> in_panel_window(const char* name, ui::Vec2 size,
                                                         std::function<void(ui::Context&)> body) {
  return [name, size, body = std::move(body)](ui::Context& ctx) {
    const widgets::theme::Palette p = widgets::theme::ACTIVE_PALETTE.read();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(size.x, size.y));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui::toolkit_color(p.colors[widgets::theme::role::Panel]));
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    body(ctx);
    ImGui::End();
    ImGui::PopStyleColor();
  };
}

// How many pixels differ from the first: text and controls drawn over the panel's fill.
inline std::size_t pixels_unlike_first(const vl::RgbaImage& img) {
  std::size_t differing = 0;
  for (std::size_t i = 4; i < img.pixels.size(); i += 4)
    if (img.pixels[i] != img.pixels[0]) ++differing;
  return differing;
}

}  // namespace vorelle::editor::testing
