/*
 * Runs frames without a display: injected events and dropped paths become a RawInput sized by the
 * recording window, which run_frame() takes through the context.
 */
#include "ui/headless.h"

#include <imgui.h>

namespace vorelle::ui {

HeadlessRunner::HeadlessRunner(Vec2 size) : window_(size), signal_(std::make_shared<RepaintSignal>()) {
  ctx_ = std::make_unique<Context>(window_, signal_);
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Needs the context made above; the toolkit asserts at a new frame that its atlas is built.
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas
}

HeadlessRunner::~HeadlessRunner() = default;

bool HeadlessRunner::frame(AppHooks& app, std::vector<InputEvent> events, std::vector<std::string> dropped,
                           float delta_seconds) {
  RawInput input;
  input.screen_size = window_.inner_size();
  input.events = std::move(events);
  input.dropped_files = std::move(dropped);
  return run_frame(*ctx_, app, std::move(input), delta_seconds);
}

}  // namespace vorelle::ui
