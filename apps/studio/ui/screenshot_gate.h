#pragma once
// The development screenshot (NativeOptions::screenshot) waits while the application holds it:
// the editor holds it until its first preview shows.

namespace vorelle::ui {

void hold_screenshot(bool held);
bool screenshot_held();

}  // namespace vorelle::ui
