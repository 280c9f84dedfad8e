// A test program for yaxo --window-id under Xvfb: it lends yaxo a window,
// watches what appears there and when, sends input with xdotool, and checks
// how yaxo ends. One scenario per run; exit 0 when every check holds.
//
//   yaxo_x11_test_window SCENARIO YAXO SETTINGS [SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int Width = 640, Height = 480;
int width = Width, height = Height;          // the window's size now
constexpr unsigned long Magenta = 0xFF00FF;  // the window's own background: "not drawn yet"

Display* display;
Window window;
Window owner;  // the top-level window that holds `window`, when it is a child
pid_t child = -1;
int failures = 0;

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

void Sleep(double seconds) {
  timespec ts{static_cast<time_t>(seconds), static_cast<long>((seconds - static_cast<time_t>(seconds)) * 1e9)};
  nanosleep(&ts, nullptr);
}

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

void Xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) std::printf("note: %s failed\n", command.c_str());
}

struct Picture {
  std::uint64_t hash = 0;
  long magenta = 0, dark = 0, light = 0;
};

Picture Grab() {
  Picture p;
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return p;
  std::uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
      h = (h ^ pixel) * 1099511628211ull;
      if (pixel == Magenta) ++p.magenta;
      const int grey = static_cast<int>(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
      if (grey < 64) ++p.dark;
      if (grey > 192) ++p.light;
    }
  p.hash = h;
  XDestroyImage(image);
  return p;
}

// A drawn picture: no pixel of our background left, text and lines on paper
// (white on black in the inverted colours).
bool Drawn(const Picture& p) { return p.magenta == 0 && p.dark > 2000 && p.light > 2000; }

bool WaitDrawn(double timeout) {
  const double end = Now() + timeout;
  while (Now() < end) {
    if (Drawn(Grab())) return true;
    Sleep(0.02);
  }
  return false;
}

// The times at which the picture changed while watching for `seconds`.
std::vector<double> WatchChanges(double seconds) {
  std::vector<double> changes;
  std::uint64_t last = Grab().hash;
  const double start = Now();
  while (Now() - start < seconds) {
    Sleep(0.01);
    const std::uint64_t h = Grab().hash;
    // One repaint can be seen half copied: changes closer than 60 ms are one.
    if (h != last && (changes.empty() || Now() - changes.back() > 0.06)) changes.push_back(Now());
    last = h;
  }
  return changes;
}

// What WaitExit returns for a death by a signal: DiedBy(SIGTERM).
constexpr int DiedBy(int signal) { return 1000 + signal; }

// Waits for yaxo to end: its exit code, DiedBy(signal), or -1 when it still
// runs after timeout.
int WaitExit(double timeout) {
  const double end = Now() + timeout;
  while (Now() < end) {
    int status;
    if (waitpid(child, &status, WNOHANG) == child) {
      child = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : DiedBy(WTERMSIG(status));
    }
    Sleep(0.02);
  }
  return -1;
}

bool Running() { return child > 0 && waitpid(child, nullptr, WNOHANG) == 0; }

// A top-level window of yaxo's message box (class YaxoMessage), or 0.
Window FindMessageBox() {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint;
    XWindowAttributes attributes;
    if (XGetClassHint(display, children[i], &hint)) {
      if (hint.res_class && std::strcmp(hint.res_class, "YaxoMessage") == 0 &&
          XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
        found = children[i];
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  XFree(children);
  return found;
}

Window WaitMessageBox(double timeout) {
  const double end = Now() + timeout;
  while (Now() < end) {
    if (Window w = FindMessageBox()) return w;
    Sleep(0.05);
  }
  return 0;
}

bool WaitMessageBoxGone(double timeout) {
  const double end = Now() + timeout;
  while (Now() < end) {
    if (!FindMessageBox()) return true;
    Sleep(0.05);
  }
  return false;
}

long ResidentKb(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

// The X resources of every client but xrestop itself, summed per kind.
constexpr const char* ResourceKinds[] = {"windows",  "GCs",       "fonts",   "pixmaps",
                                         "pictures", "glyphsets", "cursors", "pixmap bytes"};
constexpr int Kinds = 8;
struct Resources {
  long count[Kinds] = {};
};

Resources XResources() {
  Resources r;
  FILE* p = popen("xrestop -b -m 1 2>/dev/null", "r");
  if (!p) return r;
  bool skip = false;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    if (std::strstr(line, "( PID:")) skip = std::strstr(line, " xrestop ") != nullptr;
    if (skip) continue;
    char name[64];
    long v = 0;
    if (std::sscanf(line, " %63[a-zA-Z ] : %ld", name, &v) != 2) continue;
    std::string kind = name;
    while (!kind.empty() && kind.back() == ' ') kind.pop_back();
    for (int k = 0; k < Kinds; ++k)
      if (kind == ResourceKinds[k]) r.count[k] += v;
  }
  pclose(p);
  return r;
}

// Cairo holds a pixmap for a moment while it copies a whole picture: the
// least of a few samples is what stays.
Resources SteadyResources() {
  Resources least = XResources();
  for (int i = 0; i < 6; ++i) {
    Sleep(0.15);
    const Resources r = XResources();
    for (int k = 0; k < Kinds; ++k) least.count[k] = std::min(least.count[k], r.count[k]);
  }
  return least;
}

std::string Describe(const Resources& r) {
  std::string s;
  for (int k = 0; k < Kinds; ++k) s += std::string(k ? ", " : "") + ResourceKinds[k] + " " + std::to_string(r.count[k]);
  return s;
}

bool Same(const Resources& a, const Resources& b) { return std::equal(a.count, a.count + Kinds, b.count); }

// XScreenSaver's way: --root with the window in XSCREENSAVER_WINDOW, or
// xscreensaver-settings' preview, "--root --window-id ID" and nothing else;
// else --window-id, in hex or (decimal) in decimal.
enum class Naming { HexId, DecimalId, Environment, PreviewPane };

// yaxo's stderr goes to this file, for the checks of its messages.
char errFile[] = "/tmp/yaxo-test-window-XXXXXX";

std::string YaxoStderr() {
  std::string text;
  if (FILE* f = std::fopen(errFile, "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, f)) text += buffer;
    std::fclose(f);
  }
  return text;
}

// The settings that a scenario gives on the command line, over those of its yaxo.ini.
std::vector<const char*> GivenSettings(const std::string& scenario) {
  if (scenario == "pauses") return {"--interval", "250", "--think", "2", "--end-pause", "3"};
  if (scenario == "no-alternation") return {"--no-alternation"};
  if (scenario == "alternation") return {"--alternation"};
  return {};
}

void StartYaxo(const char* yaxo, const char* settings, Naming naming, const std::vector<const char*>& given) {
  const int errFd = mkstemp(errFile);
  if (errFd < 0) {
    std::perror("mkstemp");
    std::exit(1);
  }
  char id[32];
  std::snprintf(id, sizeof id, naming == Naming::DecimalId ? "%lu" : "0x%lx", window);
  child = fork();
  if (child < 0) {
    // A child of -1 would make every later kill(child, ...) signal all processes.
    std::perror("fork");
    std::exit(1);
  }
  if (child == 0) {
    dup2(errFd, STDERR_FILENO);
    if (naming == Naming::PreviewPane) {
      execl(yaxo, yaxo, "--root", "--window-id", id, static_cast<char*>(nullptr));
    } else if (naming == Naming::Environment) {
      setenv("XSCREENSAVER_WINDOW", id, 1);
      execl(yaxo, yaxo, "--root", "--settings", settings, static_cast<char*>(nullptr));
    } else {
      std::vector<const char*> args = {yaxo, "--window-id", id};
      if (std::strcmp(settings, "-") != 0) args.insert(args.end(), {"--settings", settings});
      args.insert(args.end(), given.begin(), given.end());
      args.push_back(nullptr);
      execv(yaxo, const_cast<char* const*>(args.data()));
    }
    std::perror("exec");
    _exit(127);
  }
  close(errFd);
}

// inOwner: the lent window is a child of a top-level one, as the preview
// pane of a settings dialog is. inputOnly: a window that cannot be drawn in.
void CreateWindow(bool inOwner, bool inputOnly) {
  const int screen = DefaultScreen(display);
  Window parent = RootWindow(display, screen);
  if (inOwner) {
    owner = XCreateSimpleWindow(display, parent, 0, 0, Width + 40, Height + 40, 0, 0, 0x808080);
    XStoreName(display, owner, "yaxo test dialog");
    XMapWindow(display, owner);
    parent = owner;
  }
  if (inputOnly)
    window = XCreateWindow(display, parent, 0, 0, Width, Height, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
  else
    window = XCreateSimpleWindow(display, parent, inOwner ? 20 : 0, inOwner ? 20 : 0, Width, Height, 0, 0, Magenta);
  XStoreName(display, window, "yaxo test window");
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (;;) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == MapNotify) break;
  }
  // Pointer and focus in the window before yaxo selects its input there.
  XWarpPointer(display, None, window, 0, 0, 0, 0, 320, 240);
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// settings: 表示速度 is 250 ms for this scenario.
void Rhythm() {
  const double interval = 0.25;
  const double start = Now();
  Check(WaitDrawn(5), "yaxo draws the board into the lent window");
  const double drawn = Now();
  std::vector<double> changes = WatchChanges(3.0);
  std::printf("first picture after %.3f s; %zu changes in 3 s\n", drawn - start, changes.size());
  Check(!changes.empty(), "the playback changes the picture");
  if (!changes.empty()) {
    const double firstMove = changes[0] - drawn;
    std::printf("first move %.3f s after the first picture\n", firstMove);
    Check(firstMove > 2.4 * interval && firstMove < 3.8 * interval, "the first move follows after three ticks");
    std::vector<double> gaps;
    for (std::size_t i = 1; i < changes.size(); ++i) gaps.push_back(changes[i] - changes[i - 1]);
    const double median = Median(gaps);
    std::printf("median gap between moves %.3f s\n", median);
    Check(median > 0.8 * interval && median < 1.25 * interval, "one move per tick of 250 ms");
    Check(changes.size() >= 8 && changes.size() <= 11, "about one change per tick after the start pause");
  }
  kill(child, SIGTERM);
  Check(WaitExit(3) == DiedBy(SIGTERM), "SIGTERM ends it by SIGTERM");
}

// settings: 表示速度=1000, 考慮時間=10, 詰め上がり時間=10, and a collection of a
// one-move problem, one that does not load and a three-move one; the command
// line's --interval 250 --think 2 --end-pause 3 must win over them. The usual
// pauses, 3 and 7 ticks, would be 0.75 and 1.75 s.
void Pauses() {
  Check(WaitDrawn(5), "yaxo draws the first problem");
  const double drawn = Now();
  // The first move, the next problem, its first move and its second.
  const std::vector<double> changes = WatchChanges(8.0);
  std::printf("changes at");
  for (double t : changes) std::printf(" %.3f", t - drawn);
  std::printf(" s after the first picture\n");
  Check(changes.size() >= 4, "the first problem's move, the next problem and its moves");
  if (changes.size() >= 4) {
    const double think = changes[0] - drawn, endPause = changes[1] - changes[0];
    const double nextThink = changes[2] - changes[1], interval = changes[3] - changes[2];
    std::printf("think %.3f s, end pause %.3f s, next think %.3f s, move interval %.3f s\n", think, endPause, nextThink,
                interval);
    Check(think > 1.75 && think < 2.5, "the first move comes 2 s (--think 2) after the start");
    Check(endPause > 2.75 && endPause < 3.5, "the mate stands 3 s (--end-pause 3)");
    Check(nextThink > 1.75 && nextThink < 2.5, "the next problem stands 2 s too");
    Check(interval > 0.15 && interval < 0.4, "then one move per 250 ms (--interval 250)");
  }
  kill(child, SIGTERM);
  Check(WaitExit(3) == DiedBy(SIGTERM), "SIGTERM ends it by SIGTERM");
}

// settings: 表示速度=100 and the collection of Pauses; alternation: 交互反転しない
// too. The command line's --no-alternation or --alternation decides whether a
// problem is ever shown in the inverted colours, ink-light on dark paper.
void Alternation(bool expected) {
  Check(WaitDrawn(5), "drawn");
  bool inverted = false;
  const double end = Now() + 4;
  while (Now() < end && !inverted) {
    const Picture p = Grab();
    inverted = p.magenta == 0 && p.dark > 4 * p.light;
    Sleep(0.02);
  }
  Check(inverted == expected, expected ? "--alternation: the next problem comes in the inverted colours"
                                       : "--no-alternation: every problem in the normal colours");
  kill(child, SIGTERM);
  Check(WaitExit(3) == DiedBy(SIGTERM), "SIGTERM ends it by SIGTERM");
}

void EndsOn(const char* what, const std::string& input) {
  Check(WaitDrawn(5), "drawn");
  Xdotool(input);
  const int code = WaitExit(3);
  std::printf("exit code %d after %s\n", code, what);
  Check(code == 0, what);
}

void NoEndOnWheelOrDrift() {
  Check(WaitDrawn(5), "drawn");
  Xdotool("mousemove --window " + std::to_string(window) + " 100 100");
  Xdotool("click 4 click 5");
  for (int x = 110; x <= 400; x += 20)
    Xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " 100");
  Sleep(0.5);
  Check(Running(), "the wheel and a slow drift do not end it");
  Xdotool("mousemove --window " + std::to_string(window) + " 440 100");
  Check(WaitExit(3) == 0, "a jump of 40 pixels ends it");
}

// settings: 停止条件=ESC, 表示速度 250 ms.
void EscOnly() {
  Check(WaitDrawn(5), "drawn");
  const std::string w = std::to_string(window);
  Xdotool("mousemove --window " + w + " 100 100");
  Xdotool("key a click 1 click 3");
  Xdotool("mousemove --window " + w + " 300 300");
  Sleep(0.6);
  Check(Running(), "other keys, buttons and jumps do nothing");
  Check(!FindMessageBox(), "and ask nothing");

  Xdotool("key Escape");
  Window box = WaitMessageBox(3);
  Check(box != 0, "Esc asks the question in a message box");
  const std::vector<double> frozen = WatchChanges(0.8);
  Check(frozen.empty(), "the playback stands still while it asks");
  // Real key presses: the box has the keyboard focus while it asks.
  if (box) Xdotool("key Escape");
  Check(WaitMessageBoxGone(3), "Cancel closes the box");
  Check(Running(), "Cancel goes on");
  Check(!WatchChanges(1.5).empty(), "the playback resumes after Cancel");

  Xdotool("key Escape");
  box = WaitMessageBox(3);
  Check(box != 0, "Esc asks again");
  if (box) Xdotool("key Return");
  Check(WaitExit(3) == 0, "OK ends it with exit code 0");
}

// Under XScreenSaver the window comes in XSCREENSAVER_WINDOW and XScreenSaver
// watches the input itself: keys and clicks reach the hack but do not end it.
void XScreenSaverWindow() {
  Check(WaitDrawn(5), "yaxo --root draws into the XSCREENSAVER_WINDOW");
  Check(!WatchChanges(1.5).empty(), "and plays");
  Xdotool("mousemove --window " + std::to_string(window) + " 100 100");
  Xdotool("key x click 1");
  Xdotool("mousemove --window " + std::to_string(window) + " 300 300");
  Sleep(0.5);
  Check(Running(), "input is XScreenSaver's business");
  kill(child, SIGTERM);
  Check(WaitExit(3) == DiedBy(SIGTERM), "SIGTERM ends it by SIGTERM");
}

// config-dir: no file named, yaxo.ini and yaxo.ykz from ~/.config/yaxo/;
// folder: a settings file whose collection is a folder of record files.
// Either asks for red paper and holds a problem that shows the defender's
// hand (the built-in one does not), drawn left of the board.
void RedPaperAndTheDefendersHand() {
  const double end = Now() + 5;
  long red = 0, leftInk = 0;
  while (Now() < end) {
    XImage* image = XGetImage(display, window, 0, 0, Width, Height, AllPlanes, ZPixmap);
    red = leftInk = 0;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
        if (pixel == 0xFF0000) ++red;
        // The defender's labels stand left of x = 130 at this size, the board right of it.
        if (x < 130 && ((pixel >> 16) & 0xFF) < 100) ++leftInk;
      }
    XDestroyImage(image);
    if (red > Width * Height / 2 && leftInk > 50) break;
    Sleep(0.05);
  }
  std::printf("red pixels %ld, black pixels left of the board %ld\n", red, leftInk);
  Check(red > Width * Height / 2, "the colours of the settings file");
  Check(leftInk > 50, "the problem of the collection");
  kill(child, SIGTERM);
  Check(WaitExit(3) == DiedBy(SIGTERM), "SIGTERM ends it by SIGTERM");
}

// The owner makes the window larger, covers it and uncovers it: yaxo lays
// the picture out again and restores what was covered.
void ResizeAndExpose() {
  Check(WaitDrawn(5), "drawn");
  width = 900;
  height = 700;
  XResizeWindow(display, window, width, height);
  XSync(display, False);
  Check(WaitDrawn(3), "the larger window is drawn all over");
  const int screen = DefaultScreen(display);
  Window cover = XCreateSimpleWindow(display, RootWindow(display, screen), 100, 100, 400, 300, 0, 0, Magenta);
  XMapRaised(display, cover);
  XSync(display, False);
  Sleep(0.3);
  XDestroyWindow(display, cover);
  XSync(display, False);
  Check(WaitDrawn(2), "what was covered is drawn again");
  kill(child, SIGTERM);
  Check(WaitExit(3) == DiedBy(SIGTERM), "SIGTERM ends it by SIGTERM");
}

// The owner destroys the lent window, or the dialog that holds it: yaxo
// cannot go on and says so.
void WindowGone() {
  Check(WaitDrawn(5), "drawn");
  XDestroyWindow(display, owner ? owner : window);
  XSync(display, False);
  const int code = WaitExit(3);
  std::printf("exit code %d after the window's destruction\n", code);
  Check(code == 1, "the lent window's destruction ends it with exit code 1");
  char message[80];
  std::snprintf(message, sizeof message, "yaxo: window 0x%lx no longer exists\n", window);
  Check(YaxoStderr().find(message) != std::string::npos, "and says that the window no longer exists");
}

// A window id that names an input-only window: refused at once, not a run
// that draws nothing.
void InputOnlyWindow() {
  const int code = WaitExit(5);
  std::printf("exit code %d\n", code);
  Check(code == 1, "an input-only window ends it with exit code 1");
  Check(YaxoStderr().find("is an input-only window") != std::string::npos, "and says why");
}

// xscreensaver-settings' preview, "yaxo --root --window-id ID": the window
// of the id, and the input is XScreenSaver's business as with --root.
void Preview() {
  Check(WaitDrawn(5), "yaxo --root --window-id draws into the window of the id");
  Check(!WatchChanges(1.5).empty(), "and plays");
  Xdotool("mousemove --window " + std::to_string(window) + " 100 100");
  Xdotool("key x click 1");
  Xdotool("mousemove --window " + std::to_string(window) + " 300 300");
  Sleep(0.5);
  Check(Running(), "input does not end the preview");
  kill(child, SIGTERM);
  Check(WaitExit(3) == DiedBy(SIGTERM), "SIGTERM ends it by SIGTERM");
  Check(YaxoStderr().empty(), "nothing on stderr");
}

// Each stop signal: yaxo cleans up, then dies by the same signal, so that
// its parent sees how it ended.
void EndsBySignal(int signal) {
  Check(WaitDrawn(5), "drawn");
  kill(child, signal);
  const int code = WaitExit(3);
  std::printf("after signal %d: %s %d\n", signal, code >= DiedBy(0) ? "died by signal" : "exit code",
              code >= DiedBy(0) ? code - DiedBy(0) : code);
  Check(code == DiedBy(signal), "it dies by the signal it was sent");
}

// settings: 表示速度=0 (10 ms ticks): the built-in problem over and over.
void LongRun(double seconds) {
  Check(WaitDrawn(5), "drawn");
  Sleep(std::min(5.0, seconds / 4));
  const long rssStart = ResidentKb(child);
  const Resources xStart = SteadyResources();
  std::printf("after warm-up: RSS %ld kB; X: %s\n", rssStart, Describe(xStart).c_str());
  long rssMax = rssStart;
  const double end = Now() + seconds;
  while (Now() < end && Running()) {
    Sleep(1);
    rssMax = std::max(rssMax, ResidentKb(child));
  }
  const long rssEnd = ResidentKb(child);
  const Resources xEnd = SteadyResources();
  std::printf("after %.0f s more: RSS %ld kB (max %ld); X: %s\n", seconds, rssEnd, rssMax, Describe(xEnd).c_str());
  Check(Running(), "still running");
  Check(rssEnd - rssStart < 4096, "resident memory stays flat (less than 4 MB of growth)");
  Check(Same(xStart, xEnd), "X resources stay the same");
  Check(Drawn(Grab()), "still drawing");
  kill(child, SIGTERM);
  Check(WaitExit(5) == DiedBy(SIGTERM), "SIGTERM ends it by SIGTERM");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s "
                 "rhythm|pauses|no-alternation|alternation|key|button|right-button|wheel-drift|esc-only|window-gone|"
                 "owner-gone|input-only|decimal-id|"
                 "xscreensaver|preview|"
                 "sigterm|sigint|sighup|config-dir|folder|resize-expose|long-run "
                 "YAXO SETTINGS [SECONDS]\n",
                 argv[0]);
    return 2;
  }
  const std::string scenario = argv[1];
  display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  CreateWindow(scenario == "owner-gone", scenario == "input-only");
  const Naming naming = scenario == "xscreensaver" ? Naming::Environment
                        : scenario == "decimal-id" ? Naming::DecimalId
                        : scenario == "preview"    ? Naming::PreviewPane
                                                   : Naming::HexId;
  StartYaxo(argv[2], argv[3], naming, GivenSettings(scenario));
  if (scenario == "rhythm")
    Rhythm();
  else if (scenario == "pauses")
    Pauses();
  else if (scenario == "no-alternation" || scenario == "alternation")
    Alternation(scenario == "alternation");
  else if (scenario == "key")
    EndsOn("a key ends it", "key x");
  else if (scenario == "button")
    EndsOn("a left button ends it", "click 1");
  else if (scenario == "right-button")
    EndsOn("a right button ends it", "click 3");
  else if (scenario == "wheel-drift")
    NoEndOnWheelOrDrift();
  else if (scenario == "esc-only")
    EscOnly();
  else if (scenario == "window-gone" || scenario == "owner-gone")
    WindowGone();
  else if (scenario == "preview")
    Preview();
  else if (scenario == "input-only")
    InputOnlyWindow();
  else if (scenario == "sigterm")
    EndsBySignal(SIGTERM);
  else if (scenario == "sigint")
    EndsBySignal(SIGINT);
  else if (scenario == "sighup")
    EndsBySignal(SIGHUP);
  else if (scenario == "decimal-id")
    EndsOn("a key ends it (window id in decimal)", "key x");
  else if (scenario == "xscreensaver")
    XScreenSaverWindow();
  else if (scenario == "resize-expose")
    ResizeAndExpose();
  else if (scenario == "config-dir" || scenario == "folder")
    RedPaperAndTheDefendersHand();
  else if (scenario == "long-run")
    LongRun(argc > 4 ? std::atof(argv[4]) : 30);
  else {
    std::fprintf(stderr, "unknown scenario %s\n", scenario.c_str());
    ++failures;
  }
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    Check(false, "yaxo was still running at the end");
  }
  const std::string messages = YaxoStderr();
  if (!messages.empty()) std::printf("yaxo's stderr:\n%s", messages.c_str());
  unlink(errFile);
  XCloseDisplay(display);
  return failures ? 1 : 0;
}
