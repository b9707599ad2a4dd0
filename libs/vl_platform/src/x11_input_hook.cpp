// The keyboard and mouse hook over X RECORD (libXtst).

#include "vl_platform/input_hook.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "vl_core/unicode.h"
#include "x11_calls.h"

namespace vl_platform {
namespace {

class X11InputHook : public InputHook {
 public:
  X11InputHook(Display* control, Display* data, XRecordContext context, Callback callback)
      : control_(control), data_(data), context_(context), callback_(std::move(callback)) {
    int min = 0, max = 0;
    XDisplayKeycodes(control_, &min, &max);
    min_keycode_ = min;
    int per = 0;
    KeySym* map = XGetKeyboardMapping(control_, static_cast<KeyCode>(min), max - min + 1, &per);
    if (map) {
      for (int k = 0; k <= max - min; ++k) {
        levels_.push_back({static_cast<std::uint32_t>(per > 0 ? map[k * per] : 0),
                           static_cast<std::uint32_t>(per > 1 ? map[k * per + 1] : 0)});
      }
      XFree(map);
    }
  }

  ~X11InputHook() override {
    XRecordDisableContext(control_, context_);
    XSync(control_, False);
    if (thread_.joinable()) thread_.join();
    XRecordFreeContext(control_, context_);
    x11::close_display(data_);
    x11::close_display(control_);
  }

  void run(const std::string& name) {
    thread_ = std::thread([this, name] {
      ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
      XRecordEnableContext(data_, context_, &X11InputHook::deliver, reinterpret_cast<XPointer>(this));
      std::lock_guard lock(started_mutex_);
      started_ = true;  // also when enabling failed: nobody must wait for it
      started_cv_.notify_all();
    });
    // Disabling a context that is not enabled yet does nothing, and the enable would then
    // block for good: the hook is handed out only once events flow.
    std::unique_lock lock(started_mutex_);
    started_cv_.wait_for(lock, std::chrono::seconds(5), [&] { return started_; });
  }

 private:
  static void deliver(XPointer closure, XRecordInterceptData* d) {
    auto* self = reinterpret_cast<X11InputHook*>(closure);
    if (d->category == XRecordStartOfData) {
      std::lock_guard lock(self->started_mutex_);
      self->started_ = true;
      self->started_cv_.notify_all();
    }
    if (d->category == XRecordFromServer && d->data_len > 0) self->handle(reinterpret_cast<const xEvent*>(d->data));
    XRecordFreeData(d);
  }

  std::pair<std::uint32_t, std::uint32_t> symbols(unsigned keycode) const {
    const int i = int(keycode) - min_keycode_;
    if (i < 0 || i >= int(levels_.size())) return {0, 0};
    return levels_[i];
  }

  void handle(const xEvent* e) {
    HookEvent ev;
    const int type = e->u.u.type & 0x7f;
    switch (type) {
      case KeyPress:
      case KeyRelease: {
        ev.kind = type == KeyPress ? HookEvent::Kind::KeyDown : HookEvent::Kind::KeyUp;
        ev.keycode = e->u.u.detail;
        const auto [plain, shifted] = symbols(e->u.u.detail);
        ev.keysym = plain;
        if (plain == XK_Shift_L || plain == XK_Shift_R) shift_ += type == KeyPress ? 1 : -1;
        if (shift_ < 0) shift_ = 0;
        if (type == KeyPress) ev.text = keysym_text(shift_ > 0 && shifted ? shifted : plain);
        break;
      }
      case ButtonPress:
      case ButtonRelease:
        ev.kind = type == ButtonPress ? HookEvent::Kind::ButtonDown : HookEvent::Kind::ButtonUp;
        ev.button = e->u.u.detail;
        break;
      case MotionNotify:
        ev.kind = HookEvent::Kind::PointerMove;
        break;
      default:
        return;
    }
    ev.x = e->u.keyButtonPointer.rootX;
    ev.y = e->u.keyButtonPointer.rootY;
    ev.at = server_event_instant(e->u.keyButtonPointer.time, std::chrono::steady_clock::now());
    callback_(ev);
  }

  Display* control_;
  Display* data_;
  XRecordContext context_;
  Callback callback_;
  int min_keycode_ = 8;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> levels_;
  int shift_ = 0;
  std::mutex started_mutex_;
  std::condition_variable started_cv_;
  bool started_ = false;
  std::thread thread_;
};

}  // namespace

vl::Result<std::unique_ptr<InputHook>, std::string> InputHook::start(Callback callback, std::string thread_name) {
  Display* control = x11::open_display(nullptr);
  if (!control) return vl::Err(std::string(kNoDisplay));
  int major = 0, minor = 0;
  if (!XRecordQueryVersion(control, &major, &minor)) {
    x11::close_display(control);
    return vl::Err(std::string("the X server has no RECORD extension"));
  }
  Display* data = x11::open_display(nullptr);
  if (!data) {
    x11::close_display(control);
    return vl::Err(std::string(kNoDisplay));
  }
  XRecordRange* range = XRecordAllocRange();
  range->device_events.first = KeyPress;
  range->device_events.last = MotionNotify;
  XRecordClientSpec clients = XRecordAllClients;
  XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
  XFree(range);
  if (!context) {
    x11::close_display(data);
    x11::close_display(control);
    return vl::Err(std::string("the X server refused the recording context"));
  }
  XSync(control, False);
  auto hook = std::make_unique<X11InputHook>(control, data, context, std::move(callback));
  hook->run(thread_name);
  std::unique_ptr<InputHook> out = std::move(hook);
  return out;
}

std::chrono::steady_clock::time_point server_event_instant(std::uint32_t server_ms,
                                                           std::chrono::steady_clock::time_point received) {
  // A local server counts CLOCK_MONOTONIC, the steady clock's, in whole ms cut to 32 bits: the
  // difference modulo 2^32 is how long ago it took the event, also across the wrap.
  using std::chrono::milliseconds;
  const auto received_ms = std::chrono::duration_cast<milliseconds>(received.time_since_epoch()).count();
  const std::uint32_t ago = static_cast<std::uint32_t>(received_ms) - server_ms;
  if (ago > 10000) return received;
  return std::chrono::steady_clock::time_point(milliseconds(received_ms - ago));
}

std::string keysym_text(std::uint32_t keysym) {
  switch (keysym) {
    case XK_Return:
    case XK_KP_Enter:
      return "\r";
    case XK_Tab:
      return "\t";
    case XK_BackSpace:
      return "\b";
    case XK_Escape:
      return "\x1b";
    default:
      break;
  }
  std::string out;
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
    vl::unicode::append_utf8(out, keysym);
  } else if ((keysym & 0xff000000u) == 0x01000000u && (keysym & 0x00ffffffu) <= 0x10ffff) {
    vl::unicode::append_utf8(out, keysym & 0x00ffffffu);
  } else if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
    vl::unicode::append_utf8(out, U'0' + (keysym - XK_KP_0));
  }
  return out;
}

std::string keysym_name(std::uint32_t keysym) {
  if (keysym == 0) return {};
  const char* name = XKeysymToString(keysym);
  return name ? name : "";
}

}  // namespace vl_platform
