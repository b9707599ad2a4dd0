#pragma once
// Taking the bar window off the screen and putting it back, for a screen grab that must not
// see it (the recorder's first picture, taken while the window still shows the countdown).

namespace vorelle::shell {

// Unmaps the X11 window and waits until the X server has done so and painted what lies below.
void unmap_and_sync(void* display, unsigned long window);
void map_window(void* display, unsigned long window);

}  // namespace vorelle::shell
