#pragma once
// The X display going away (the server ended: a logout, a closed remote or nested session) and a
// window of the program's own destroyed under it, told as a request to quit rather than met with
// Xlib's defaults: its I/O error handler calls exit() on whichever thread found the broken
// connection (two threads at once race in the exit handlers and crash), and its error handler
// ends the process on any error no trap caught.
//
// The handlers are process-wide and installed once. An error about a resource that a connection
// of this process created, of the kinds that say it is gone (BadWindow, BadDrawable), is the
// loss of our window; any other error no trap caught is logged and passed over, as the window
// we were given that closed. Once a connection broke, Xlib's calls on it return at once (with
// nothing read): Xlib 1.7 and later let its I/O error return to the caller when the connection
// has an exit handler of its own (XSetIOErrorExitHandler), which every connection this layer
// opens has, and which survive_display_loss gives a connection opened elsewhere (the window
// system's). A connection of this layer's whose server ends while XOpenDisplay makes it is no
// connection; any other without an exit handler still ends the process as Xlib does.
//
// A window of ours destroyed while the program rests makes no error, as nothing asks about it:
// the windows an OwnWindowWatch names are told lost the moment their destruction is read.

#include <cstdint>
#include <functional>
#include <string>

namespace vl_platform {

// Installs the handlers (once) and calls `on_lost` once, when the display is first lost, with
// what was lost ("the connection to the X server :1 broke"). It runs on the thread of its own
// that the loss starts, never inside Xlib: it may use the display's other connections. Later
// calls replace the callback; a loss before the first call is told to it at once.
void catch_display_loss(std::function<void(const std::string& what)> on_lost);

// Makes the connection `display` (an Xlib Display*) return from its calls once its server is
// gone instead of ending the process, and installs the handlers (once).
void survive_display_loss(void* display);

// A connection to the display `name` (the default one when null), an Xlib Display*, made as this
// layer makes its own: it survives the display's loss, and a server that ends while it is being
// made leaves no connection. None when the display cannot be opened.
void* open_surviving_display(const char* name);
// Closes a connection open_surviving_display made, or leaves it open once a connection broke.
void close_surviving_display(void* display);

// Puts this layer's error handler back in Xlib. The window system's library sets Xlib's default
// (which ends the process on any error) after each of its own error grabs: when it creates a
// window, and as it reads a window manager's move of one. Call it after such calls.
void keep_error_handler();

// Whether the connection `display` (an Xlib Display*) still works, checked without a word to the
// server. The GL driver talks to the server through the connection's XCB side, and Xlib learns
// of a break found there only at its next call: a break found so is told here as the display's
// loss. Ask it before a buffer swap: the driver's swap on a broken connection never returns.
bool display_connection_works(void* display);

// Whether the display was lost: a connection broke or one of our windows was destroyed.
bool display_lost();

// Whether a connection to the display broke: its server is gone, and nothing more can be asked
// of it (a window of ours destroyed leaves the connection working).
bool display_connection_broke();

// While it lives, the window `window` of the connection `display` (an Xlib Display* and Window),
// destroyed by another program, is the display's loss the moment the connection reads of it
// rather than at the next request about it. The connection must have asked for the window's
// structure events, as the window system's does for its windows, and its events must be read:
// a wait for them wakes, and the loss is told. Let the watch go before destroying the window
// yourself.
class OwnWindowWatch {
 public:
  OwnWindowWatch() = default;  // watches nothing
  OwnWindowWatch(void* display, std::uint64_t window);
  ~OwnWindowWatch();
  OwnWindowWatch(OwnWindowWatch&& other) noexcept;
  OwnWindowWatch& operator=(OwnWindowWatch&& other) noexcept;
  OwnWindowWatch(const OwnWindowWatch&) = delete;
  OwnWindowWatch& operator=(const OwnWindowWatch&) = delete;

 private:
  std::uint64_t window_ = 0;
};

}  // namespace vl_platform
