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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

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
    "            [--interval MS] [--inversion N] [--think SECONDS] [--end-pause SECONDS]\n"
    "            [--[no-]caption] [--[no-]length-in-title] [--[no-]coordinates]\n"
    "            [--[no-]mark-last-move] [--[no-]author] [--[no-]resume] [--[no-]shuffle]\n"
    "            [--no-alternation | --alternation] [--[no-]fit]\n"
    "       yaxo --version\n";

// --help only: a usage error shows the synopsis above.
const char OptionsText[] =
    "The settings given here win over those of yaxo.ini:\n"
    "  --interval MS        milliseconds per move, 0 to 10000 (表示速度)\n"
    "  --inversion N        invert the colours every N moves, 1 to 1000; 0 never (色彩反転タイミング)\n"
    "  --think SECONDS      how long the start position stands, 0 to 600; 0 the usual 3 moves' time (考慮時間)\n"
    "  --end-pause SECONDS  how long the mate stands, 0 to 600; 0 the usual 7 moves' time (詰め上がり時間)\n"
    "  --caption            the move and its number in words below the board (棋譜表示)\n"
    "  --length-in-title    the solution's length after the title (題名に手数)\n"
    "  --coordinates        file and rank numbers around the board (符号表示)\n"
    "  --mark-last-move     the last move's square marked (最終手強調)\n"
    "  --author             the problem's author after the title (作者表示)\n"
    "  --resume             start where the last run left the collection (続きから)\n"
    "  --shuffle            the problems in random order (順序=ランダム)\n"
    "  --no-alternation     every problem in the normal colours (交互反転しない)\n"
    "  --fit                the board as high as the screen (画面に合わせる)\n"
    "Each flag has an off form, as the synopsis shows, to turn off what yaxo.ini turns on.\n";

enum class WindowMode { Unset, Root, Own, Id };

constexpr std::int32_t NotGiven = -1;

struct Options {
  WindowMode mode = WindowMode::Unset;
  WindowMode rootOrOwn = WindowMode::Unset;  // of --root and --window, the last one
  unsigned long windowId = 0;
  bool rootGiven = false;  // XScreenSaver's way: the input is its business
  const char* collection = nullptr;
  const char* settingsFile = nullptr;
  unsigned width = 1024, height = 768;
  // The settings given, applied over the settings file's; NotGiven where the
  // command line names none.
  std::int32_t moveInterval = NotGiven;
  std::int32_t inversion = NotGiven;
  std::int32_t thinkSeconds = NotGiven;
  std::int32_t endPauseSeconds = NotGiven;
  std::vector<std::pair<bool FanOptions::*, bool>> flags;  // in the order given: the last one wins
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

// A whole number from low to high in plain decimal digits: no sign, blank or
// trailing text, so that a slip such as "2s" or "-1" is said, not guessed at.
bool ParseBounded(const char* text, std::int32_t low, std::int32_t high, std::int32_t* value) {
  if (!text || *text == '\0') return false;
  std::int64_t n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    n = n * 10 + (*p - '0');
    if (n > high) return false;  // also keeps a long run of digits from overflowing
  }
  if (n < low) return false;
  *value = static_cast<std::int32_t>(n);
  return true;
}

template <std::int32_t Options::*Field, std::int32_t Low, std::int32_t High>
bool TakeNumber(Options& o, const char* option, const char* value) {
  if (ParseBounded(value, Low, High, &(o.*Field))) return true;
  if (value)
    std::fprintf(stderr, "yaxo: %s takes a whole number from %d to %d, not \"%s\"\n", option, static_cast<int>(Low),
                 static_cast<int>(High), value);
  else
    std::fprintf(stderr, "yaxo: %s needs a number from %d to %d\n", option, static_cast<int>(Low),
                 static_cast<int>(High));
  return false;
}

template <bool FanOptions::*Flag, bool On>
bool TakeFlag(Options& o, const char*, const char*) {
  o.flags.emplace_back(Flag, On);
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
    {"--interval", true, TakeNumber<&Options::moveInterval, 0, 10000>},
    {"--inversion", true, TakeNumber<&Options::inversion, 0, 1000>},
    {"--think", true, TakeNumber<&Options::thinkSeconds, 0, MaxPauseSeconds>},
    {"--end-pause", true, TakeNumber<&Options::endPauseSeconds, 0, MaxPauseSeconds>},
    {"--caption", false, TakeFlag<&FanOptions::caption, true>},
    {"--no-caption", false, TakeFlag<&FanOptions::caption, false>},
    {"--length-in-title", false, TakeFlag<&FanOptions::lengthInTitle, true>},
    {"--no-length-in-title", false, TakeFlag<&FanOptions::lengthInTitle, false>},
    {"--coordinates", false, TakeFlag<&FanOptions::coordinates, true>},
    {"--no-coordinates", false, TakeFlag<&FanOptions::coordinates, false>},
    {"--mark-last-move", false, TakeFlag<&FanOptions::markLastMove, true>},
    {"--no-mark-last-move", false, TakeFlag<&FanOptions::markLastMove, false>},
    {"--author", false, TakeFlag<&FanOptions::author, true>},
    {"--no-author", false, TakeFlag<&FanOptions::author, false>},
    {"--resume", false, TakeFlag<&FanOptions::resume, true>},
    {"--no-resume", false, TakeFlag<&FanOptions::resume, false>},
    {"--shuffle", false, TakeFlag<&FanOptions::shuffle, true>},
    {"--no-shuffle", false, TakeFlag<&FanOptions::shuffle, false>},
    {"--no-alternation", false, TakeFlag<&FanOptions::noAlternation, true>},
    {"--alternation", false, TakeFlag<&FanOptions::noAlternation, false>},
    {"--fit", false, TakeFlag<&FanOptions::fitScreen, true>},
    {"--no-fit", false, TakeFlag<&FanOptions::fitScreen, false>},
};

// What the command line gave wins over the settings file: this runs after ReadSettings.
void ApplyGivenSettings(const Options& o) {
  if (o.moveInterval != NotGiven) settings.moveInterval = static_cast<std::uint32_t>(o.moveInterval);
  if (o.inversion != NotGiven) settings.inversionInterval = o.inversion == 0 ? InversionNever : o.inversion;
  if (o.thinkSeconds != NotGiven) settings.options.thinkSeconds = o.thinkSeconds;
  if (o.endPauseSeconds != NotGiven) settings.options.endPauseSeconds = o.endPauseSeconds;
  for (const auto& [flag, on] : o.flags) settings.options.*flag = on;
}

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
    std::fputs(OptionsText, stdout);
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
  ApplyGivenSettings(options);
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
