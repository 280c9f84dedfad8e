// yaxo for X11: the saver as an XScreenSaver hack (--root, --window-id,
// XSCREENSAVER_WINDOW) or in a window of its own (--window), over the same
// core, files and input rules as the Windows saver.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/layout.h"
#include "display/painter.h"
#include "display/playback.h"
#include "display/problem_order.h"
#include "display/saver_input.h"
#include "settings/settings.h"
#include "shell/command_line.h"
#include "shell/saver_files_posix.h"
#include "shell/x11_host_x11.h"
#include "text/decimal.h"
#include "text/option_table.h"
#include "yaxo_version.h"

#if defined(__SANITIZE_ADDRESS__)
#define YAXO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YAXO_LEAK_CHECK 1
#endif
#endif
#ifdef YAXO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace yaxo {
namespace {

const char UsageText[] =
    "usage: yaxo [--root | --window | --window-id ID] [--geometry WxH]\n"
    "            [[--collection] COLLECTION] [--settings yaxo.ini]\n"
    "       yaxo --version\n";

enum class WindowMode { Unset, Root, Own, Id };

struct Options {
  WindowMode mode = WindowMode::Unset;
  WindowMode rootOrOwn = WindowMode::Unset;  // of --root and --window, the last one
  unsigned long windowId = 0;
  bool rootGiven = false;  // XScreenSaver's way: the input is its business
  const char* collection = nullptr;
  const char* settingsFile = nullptr;
  unsigned width = 1024, height = 768;
};

int stopPipe[2] = {-1, -1};
// The first stop signal: after the clean-up yaxo ends by it, so that its
// parent (XScreenSaver, a shell) sees the death by that signal.
volatile sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
  const int saved = errno;
  if (!stopSignal) stopSignal = signal;
  const char byte = 1;
  if (write(stopPipe[1], &byte, 1) < 0) {
    // The pipe is full: a stop is already pending.
  }
  errno = saved;
}

// A window id in decimal or 0x hex; 0 and trailing text are refused. A
// leading 0 is not octal: XScreenSaver's hacks read such an id as decimal.
bool ParseWindowId(const char* text, unsigned long* id) {
  if (!text) return false;
  const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = hex ? text + 2 : text;
  // strtoul would also take blanks and a sign in front.
  if (!std::isxdigit(static_cast<unsigned char>(digits[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(digits, &end, hex ? 16 : 10);
  if (errno || *end || value == 0) return false;
  *id = value;
  return true;
}

bool ParseGeometry(Options& o, const char*, const char* g) {
  int x, y;
  unsigned w = 0, h = 0;
  if (!g || !(XParseGeometry(g, &x, &y, &w, &h) & (WidthValue | HeightValue)) || w == 0 || h == 0) return false;
  o.width = w;
  o.height = h;
  return true;
}

// Options take one or two dashes, as XScreenSaver's hacks do; a missing value refuses.
const text::OptionRule<Options> OptionRules[] = {
    {"--root", false,
     [](Options& o, const char*, const char*) {
       o.rootOrOwn = WindowMode::Root;
       return o.rootGiven = true;
     }},
    {"--window", false,
     [](Options& o, const char*, const char*) {
       o.rootOrOwn = WindowMode::Own;
       return true;
     }},
    {"--window-id", true, [](Options& o, const char*, const char* v) { return ParseWindowId(v, &o.windowId); }},
    {"--collection", true, [](Options& o, const char*, const char* v) { return (o.collection = v) != nullptr; }},
    {"--settings", true, [](Options& o, const char*, const char* v) { return (o.settingsFile = v) != nullptr; }},
    {"--geometry", true, ParseGeometry},
};

// A bare name is the collection, the last one wins; "-" alone is a name.
bool TakeCollection(Options& o, const char* arg) {
  if (arg[0] == '-' && arg[1] != '\0') return false;
  o.collection = arg;
  return true;
}

// Several mode options are taken as XScreenSaver's hacks take them:
// --window-id wins over the others wherever it stands (xscreensaver-settings
// previews with "--root --window-id ID"), and of --root and --window the last
// one counts.
bool ParseOptions(int argc, char** argv, Options* o) {
  if (!text::ParseOptionTable(argc, argv, OptionRules, true, TakeCollection, *o)) return false;
  o->mode = o->windowId ? WindowMode::Id : o->rootOrOwn;
  return true;
}

void Tick(X11Host& host) { PlaybackTick(host); }

void Paint(Canvas& canvas, const Rect& client) { PaintBoard(canvas, client); }

void Resized(X11Host& host, Canvas& canvas) {
  const Rect client = host.ClientRect();
  layout.screenWidth = client.right;
  layout.screenHeight = client.bottom;
  ComputeLayout(canvas);
}

// The exit question stops the playback while it is up.
class HostPause final : public SaverPause {
 public:
  explicit HostPause(X11Host& host) : host_(host) {}
  void Pause() override { host_.StopTimer(); }
  void Resume() override {
    if (!host_.Destroyed()) host_.StartTimer(settings.moveInterval);
  }

 private:
  X11Host& host_;
};

// The window's events, translated for the saver's input rules.
void Input(X11Host& host, XEvent& event) {
  SaverEvent input;
  if (event.type == KeyPress)
    input = KeyEvent(XLookupKeysym(&event.xkey, 0) == XK_Escape);
  else if (event.type == ButtonPress)
    input = ButtonEvent(event.xbutton.button);
  else if (event.type == MotionNotify)
    input = MotionEvent(event.xmotion.x_root, event.xmotion.y_root);
  else if (event.type == ClientMessage)  // the close box: like Esc when only Esc may end it
    input = KeyEvent(true);
  else
    return;
  HostPause pause(host);
  HandleSaverEvent(input, settings.escOnly, host, pause);
}

int ResourceDpi(Display* display) {
  const char* value = XGetDefault(display, "Xft", "dpi");
  const int dpi = value ? text::ParseDecimal(value) : 0;
  return dpi >= 48 && dpi <= 480 ? dpi : 96;
}

bool InstallStopSignals() {
  if (pipe(stopPipe) != 0) return false;
  for (int fd : stopPipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  return true;
}

// Dying by a signal skips the leak check that a sanitizer build makes at
// exit: make it now, so that the runs ended by SIGTERM stay checked.
void CheckLeaksBeforeDying() {
#ifdef YAXO_LEAK_CHECK
  __lsan_do_leak_check();
#endif
}

int EndBySignal(int signal) {
  CheckLeaksBeforeDying();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
  return 128 + signal;  // not reached: the default action of each stop signal ends the process
}

// Xlib ends the process after this handler in any case; say it in yaxo's words
// instead of Xlib's, and skip the exit handlers, which would talk to the server.
int OnLostDisplay(Display* display) {
  std::fprintf(stderr, "yaxo: lost the connection to display %s\n", DisplayString(display));
  _exit(1);
}

Window CreateOwnWindow(Display* display, const Options& o) {
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, o.width, o.height, 0,
                                      BlackPixel(display, screen), WhitePixel(display, screen));
  LabelTopLevelWindow(display, window, "Yaxo");
  return window;
}

int Run(int argc, char** argv) {
  if (text::AnyArgumentIs(argc, argv, {"--help", "-h"}, true)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  if (text::AnyArgumentIs(argc, argv, {"--version"}, true)) {
    std::puts("yaxo " YAXO_VERSION);
    return 0;
  }
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fputs(UsageText, stderr);
    return 2;
  }
  if (!ChooseSaverFiles(options.settingsFile, options.collection)) {
    std::fputs("yaxo: a file name is too long\n", stderr);
    return 1;
  }
  ReadSettings(ProgramDirectory);
  SaveNormalColours();

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "yaxo: cannot open display %s\n", XDisplayName(nullptr));
    return 1;
  }
  if (!InstallStopSignals()) {
    std::fputs("yaxo: cannot create the signal pipe\n", stderr);
    XCloseDisplay(display);
    return 1;
  }
  XSetIOErrorHandler(OnLostDisplay);

  Window window = 0;
  bool own = false;
  bool takeInput = true;
  const char* saverWindow = std::getenv("XSCREENSAVER_WINDOW");
  if (options.mode == WindowMode::Id) {
    window = options.windowId;
    takeInput = !options.rootGiven;
    // "--root --window-id" is xscreensaver-settings' preview.
    SetPreviewOrder(options.rootGiven);
  } else if ((options.mode == WindowMode::Root || options.mode == WindowMode::Unset) && saverWindow && *saverWindow) {
    // XScreenSaver names the window to draw in; it watches the input itself.
    if (!ParseWindowId(saverWindow, &window)) {
      std::fprintf(stderr, "yaxo: XSCREENSAVER_WINDOW=%s is no window id\n", saverWindow);
      XCloseDisplay(display);
      return 1;
    }
    takeInput = false;
  } else if (options.mode == WindowMode::Root) {
    window = DefaultRootWindow(display);
    takeInput = false;
  } else {
    window = CreateOwnWindow(display, options);
    own = true;
  }

  int result = 0;
  {
    X11Host host;
    host.SetDpi(ResourceDpi(display));
    X11HostHooks hooks;
    hooks.tick = Tick;
    hooks.paint = Paint;
    hooks.resized = Resized;
    hooks.input = Input;
    const AttachResult attached = host.Attach(display, window, own, takeInput, hooks);
    if (attached == AttachResult::NoWindow) {
      std::fprintf(stderr, "yaxo: window 0x%lx does not exist\n", window);
      result = 1;
    } else if (attached == AttachResult::InputOnlyWindow) {
      std::fprintf(stderr, "yaxo: window 0x%lx is an input-only window, which cannot be drawn in\n", window);
      result = 1;
    } else {
      host.SetClassBackground(colourScheme.fill);
      StartNextProblem(host);
      host.StartTimer(settings.moveInterval);
      if (own) XMapRaised(display, window);
      host.Run(stopPipe[0]);
      if (host.WindowLost()) {
        std::fprintf(stderr, "yaxo: window 0x%lx no longer exists\n", window);
        result = 1;
      }
    }
  }
  XCloseDisplay(display);
  if (stopSignal) return EndBySignal(stopSignal);
  return result;
}

}  // namespace
}  // namespace yaxo

int main(int argc, char** argv) { return yaxo::Run(argc, argv); }
