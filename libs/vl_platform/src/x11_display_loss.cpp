// The process-wide X error and I/O error handlers, and the one report of the display's loss.

#include "vl_platform/display_loss.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "vl_core/log.h"
#include "x11_calls.h"
#include "x11_own_resource.h"

namespace vl_platform {
namespace {

constexpr std::string_view kLog = "vl_platform::x11";

// The errors that say a resource is gone: about one of ours, our window was destroyed.
constexpr int kGoneErrors[] = {BadWindow, BadDrawable};

struct Loss {
  std::mutex mutex;
  std::function<void(const std::string&)> on_lost;
  std::optional<std::string> what;  // set once, when the display was lost
  std::atomic<bool> lost{false};
  std::atomic<bool> broke{false};  // a connection broke (not only a window of ours went)
  std::vector<std::string> broken_servers;  // the servers whose connections broke (under mutex)
  // The connections left open for good (under mutex): held here, their memory is the process's
  // for its life, as it is meant to be, and no leak check takes it for lost.
  std::vector<Display*> left_open;
};

// The server a display name names, without its screen (":99.0" and ":99" are one server).
std::string server_of(const char* display_name) {
  std::string name = display_name ? display_name : "";
  const std::size_t colon = name.rfind(':');
  const std::size_t dot = name.rfind('.');
  if (colon != std::string::npos && dot != std::string::npos && dot > colon) name.resize(dot);
  return name;
}
// Never destroyed: a connection may break while the process ends.
Loss& loss() {
  static Loss* const l = new Loss;
  return *l;
}

void leave_open(Display* dpy) {
  Loss& l = loss();
  std::lock_guard lock(l.mutex);
  if (std::find(l.left_open.begin(), l.left_open.end(), dpy) == l.left_open.end()) l.left_open.push_back(dpy);
}

// The callback runs on a thread of its own: Xlib forbids requests from inside its handlers,
// and the callback may wake the interface through the connection that failed.
void tell(std::function<void(const std::string&)> on_lost, std::string what) {
  if (!on_lost) return;
  try {
    std::thread([on_lost = std::move(on_lost), what = std::move(what)] { on_lost(what); }).detach();
  } catch (const std::system_error&) {
    vl::log::error(kLog, "no thread to tell of the display's loss");
  }
}

void lose(std::string what) {
  Loss& l = loss();
  if (l.lost.exchange(true)) return;
  vl::log::warn(kLog, what);
  std::function<void(const std::string&)> on_lost;
  {
    std::lock_guard lock(l.mutex);
    l.what = what;
    on_lost = l.on_lost;
  }
  tell(std::move(on_lost), std::move(what));
}

// "BadWindow (invalid Window parameter) from X_GetWindowAttributes on 0x400007"; a request of
// an extension by its numbers. Xlib reads these texts without asking the server.
std::string describe(Display* dpy, const XErrorEvent& e) {
  char text[256] = "";
  XGetErrorText(dpy, e.error_code, text, sizeof text);
  std::string out = text;
  if (e.request_code < 128) {
    char request[128] = "";
    XGetErrorDatabaseText(dpy, "XRequest", std::to_string(e.request_code).c_str(), "", request, sizeof request);
    out += std::string(" from ") + (request[0] ? request : "request " + std::to_string(e.request_code));
  } else {
    out += " from request " + std::to_string(e.request_code) + "." + std::to_string(e.minor_code);
  }
  char id[32];
  std::snprintf(id, sizeof id, " on 0x%lx", e.resourceid);
  return out + id;
}

bool says_gone(int code) {
  for (int gone : kGoneErrors)
    if (code == gone) return true;
  return false;
}

int on_error(Display* dpy, XErrorEvent* e) {
  if (dpy == x11::g_trap_display.load()) {
    x11::g_trapped = true;
    return 0;
  }
  if (says_gone(e->error_code) && x11::made_by(dpy, e->resourceid)) {
    lose("a window of the program's was destroyed under it: " + describe(dpy, *e));
    return 0;
  }
  // Once the window is gone, every frame's requests for it fail: they are no news.
  if (!loss().lost) vl::log::warn(kLog, "passed over an X error: " + describe(dpy, *e));
  return 0;
}

void lose_connection(Display* dpy) {
  {
    Loss& l = loss();
    std::lock_guard lock(l.mutex);
    l.broken_servers.push_back(server_of(DisplayString(dpy)));
  }
  loss().broke = true;
  lose(std::string("the connection to the X server ") + DisplayString(dpy) + " broke");
}

// The windows an OwnWindowWatch names. Never destroyed: a connection may read while the process
// ends.
struct Watched {
  std::mutex mutex;
  std::vector<std::uint64_t> windows;
};
Watched& watched() {
  static Watched* const w = new Watched;
  return *w;
}

// Inside Xlib, with the reading connection locked: lose() asks nothing of the server.
void on_destroyed(Window window) {
  Watched& w = watched();
  {
    std::lock_guard lock(w.mutex);
    if (std::find(w.windows.begin(), w.windows.end(), window) == w.windows.end()) return;
  }
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  lose(std::string("a window of the program's was destroyed under it: ") + id);
}

// Where the connection that open_display makes on this thread goes when it breaks. XOpenDisplay
// asks its server (a GC per screen, the root's resources) before the connection can have an exit
// handler of ours, and Xlib reads the exit handler before it calls the handler below: a server
// that ended then would end the process from Xlib's default exit handler.
thread_local std::jmp_buf* t_opening = nullptr;

int on_io_error(Display* dpy) {
  lose_connection(dpy);
  // Back out of XOpenDisplay: only Xlib's frames lie between, and the half-made connection is
  // left for good, its locks with it, as nothing else knows of it.
  if (std::jmp_buf* opening = std::exchange(t_opening, nullptr)) {
    leave_open(dpy);
    std::longjmp(*opening, 1);
  }
  return 0;
}

// Returning lets the call that found the broken connection return; the connection's later calls
// return at once. Xlib takes the connection's user lock (XLockDisplay's) before its I/O handlers,
// as their end was the process's: it is given back, or another thread using the connection
// (closing it when its recorder stops) waits for it for good.
void on_io_exit(Display* dpy, void*) {
  x11::drop_unsent_requests(dpy);
  XUnlockDisplay(dpy);
}

}  // namespace

namespace x11 {

void install_error_handlers() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    XSetErrorHandler(on_error);
    XSetIOErrorHandler(on_io_error);
  });
}

Display* open_display(const char* name) {
  install_error_handlers();
  std::jmp_buf opening;
  if (setjmp(opening) != 0) return nullptr;  // the server ended while the connection was made
  t_opening = &opening;
  Display* dpy = XOpenDisplay(name);
  t_opening = nullptr;
  if (dpy) survive_display_loss(dpy);
  return dpy;
}

int close_display(Display* dpy) {
  // A connection that has not yet found its server gone is no safer to close once another to the
  // same server did; one to another server (a test's next display) is closed as ever.
  if (!dpy) return 0;
  bool broken = xcb_connection_has_error(XGetXCBConnection(dpy)) != 0;
  if (!broken) {
    Loss& l = loss();
    const std::string server = server_of(DisplayString(dpy));
    std::lock_guard lock(l.mutex);
    broken = std::find(l.broken_servers.begin(), l.broken_servers.end(), server) != l.broken_servers.end();
  }
  if (broken) {
    leave_open(dpy);
    return 0;
  }
  XCloseDisplay(dpy);
  return 0;
}

}  // namespace x11

void catch_display_loss(std::function<void(const std::string& what)> on_lost) {
  x11::install_error_handlers();
  Loss& l = loss();
  std::optional<std::string> already;
  {
    std::lock_guard lock(l.mutex);
    l.on_lost = on_lost;
    already = l.what;
  }
  if (already) tell(std::move(on_lost), std::move(*already));
}

void survive_display_loss(void* display) {
  if (!display) return;
  x11::install_error_handlers();
  XSetIOErrorExitHandler(static_cast<Display*>(display), on_io_exit, nullptr);
}

void* open_surviving_display(const char* name) { return x11::open_display(name); }

void close_surviving_display(void* display) { x11::close_display(static_cast<Display*>(display)); }

void keep_error_handler() {
  x11::install_error_handlers();
  XSetErrorHandler(on_error);
}

bool display_connection_works(void* display) {
  if (!display) return false;
  auto* dpy = static_cast<Display*>(display);
  if (xcb_connection_has_error(XGetXCBConnection(dpy)) == 0) return true;
  lose_connection(dpy);
  return false;
}

OwnWindowWatch::OwnWindowWatch(void* display, std::uint64_t window) {
  if (!display || window == 0) return;
  x11::install_error_handlers();
  x11::on_window_destroyed(static_cast<Display*>(display), on_destroyed);
  Watched& w = watched();
  std::lock_guard lock(w.mutex);
  w.windows.push_back(window);
  window_ = window;
}

OwnWindowWatch::~OwnWindowWatch() {
  if (window_ == 0) return;
  Watched& w = watched();
  std::lock_guard lock(w.mutex);
  if (auto it = std::find(w.windows.begin(), w.windows.end(), window_); it != w.windows.end()) w.windows.erase(it);
}

OwnWindowWatch::OwnWindowWatch(OwnWindowWatch&& other) noexcept : window_(std::exchange(other.window_, 0)) {}

OwnWindowWatch& OwnWindowWatch::operator=(OwnWindowWatch&& other) noexcept {
  if (this != &other) {
    OwnWindowWatch gone(std::move(*this));
    window_ = std::exchange(other.window_, 0);
  }
  return *this;
}

bool display_lost() { return loss().lost; }

bool display_connection_broke() { return loss().broke; }

}  // namespace vl_platform
