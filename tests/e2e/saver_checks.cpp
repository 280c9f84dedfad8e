/*
 * Runs the saver in a sandbox and checks a screen capture against a layout worked out
 * independently of the program. StartSaver yields a running process with its first picture up, and
 * the two Expect functions settle how that process ends. ExpectedGeometry measures real fonts
 * through LogicalFont and Measure; CheckGrid and CheckTitle then look for ink at the resulting
 * coordinates through a View. The geometry must therefore be computed for the same drawing area
 * that the View describes.
 */
#include "saver_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "driver_state.h"

namespace e2e {

// Every line gets its CR LF, the last one too. The text is joined as UTF-8 and goes through UTF-16
// to code page 932.
std::string SettingsFile(const std::vector<std::u8string>& lines) {
  std::u8string text;
  for (const std::u8string& line : lines) text += line + u8"\r\n";
  return Cp932(Wide(text.c_str()));
}

HWND StartSaver(Process& process, const std::string& arguments, const std::string& settingsFile,
                const std::string& collection) {
  Sandbox box = MakeSandbox();
  // An empty string means "no file", and both files must be in place before the program starts.
  if (!settingsFile.empty()) WriteFileBytes(box.programDir + "yaxo.ini", settingsFile);
  if (!collection.empty()) WriteFileBytes(box.workDir + "p.ykz", collection);
  if (!StartYaxo(box, arguments, process)) return nullptr;
  HWND window = WaitForTopWindow(process, "yaxo", StartTimeoutMs);
  if (!Check(window != nullptr, "no window of the class \"yaxo\" appeared")) {
    Terminate(process);
    return nullptr;
  }
  PumpFor(700);  // the first paint
  return window;
}

void ExpectExitZero(Process& process, const char* after) {
  DWORD code = WaitForExit(process, ExitTimeoutMs);
  Check(code == 0, "after %s: exit code %lu, expected 0", after, code);
}

// The wait gives the program time to act on the input it should ignore. If it has already ended,
// the function returns at once, so the key check does not add a second failure.
void ExpectStillRunningThenEnd(Process& process, const char* after) {
  PumpFor(1200);
  if (!Check(!HasEnded(process), "%s ended the program", after)) return;
  // "#32770" is the window class of standard dialogs, message boxes included.
  Check(FindTopWindow(process.info.dwProcessId, "#32770") == nullptr, "%s opened a message box", after);
  PressKey('Q');
  ExpectExitZero(process, "a key after the ignored input");
}

void SaveShot(const Image& image, const char* name) {
  std::string folder = driver.workRoot + "shots\\";
  // The result is ignored because the folder already exists from the second shot on.
  CreateDirectoryA(folder.c_str(), nullptr);
  SaveBmp(image, folder + name + ".bmp");
}

LOGFONTW LogicalFont(HDC dc, const std::u8string& face, int sizeInTenths) {
  // Tenths of a point become tenths of a pixel: 360 at 96 dpi gives 480.
  const int y = static_cast<int>(static_cast<double>(sizeInTenths) * GetDeviceCaps(dc, LOGPIXELSY) / 72);
  LOGFONTW lf{};
  // The cast cuts toward zero, so the extra -0.5 rounds to the nearest pixel: 480 gives -48.5,
  // then -48. A negative height asks for the character height, without internal leading.
  lf.lfHeight = static_cast<LONG>(-0.5 - 0.1 * std::abs(y));
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::wstring wideFace = Wide(face.c_str());
  lstrcpynW(lf.lfFaceName, wideFace.c_str(), LF_FACESIZE);
  return lf;
}

SIZE Measure(HDC dc, const LOGFONTW& lf, const std::wstring& text) {
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The font must leave the DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  return size;
}

Geometry ExpectedGeometry(int width, int height, int titleSize, int pieceSize) {
  Geometry g{};
  g.width = width;
  g.height = height;
  g.titleSize = titleSize;
  g.pieceSize = pieceSize;
  HDC dc = GetDC(nullptr);
  // Both fonts shrink together until title band and board fit the height; the width only centres
  // the board. The cap keeps the loop finite.
  for (int pass = 0; pass < 100; ++pass) {
    g.titleFont = LogicalFont(dc, DefaultFace, g.titleSize);
    g.title = Measure(dc, g.titleFont, L"\u9F8D");
    g.piece = Measure(dc, LogicalFont(dc, DefaultFace, g.pieceSize), L"\u9F8D");
    g.cellWidth = static_cast<int>(1.2 * g.piece.cx);
    g.cellHeight = static_cast<int>(1.3 * g.piece.cy);
    const int band = static_cast<int>(1.2 * g.title.cy);
    // With height 600, cellHeight 50 and band 60, titleY is (600 - 450 - 60) / 2 = 45 and the
    // board runs from 105 to 555, inside the 5-pixel margins.
    g.titleY = (height - 9 * g.cellHeight - band) / 2;
    g.boardTop = g.titleY + band;
    g.boardLeft = (width - 9 * g.cellWidth) / 2;
    if (g.titleY >= 5 && g.boardTop + 9 * g.cellHeight <= height - 5) break;
    const int needed = g.boardTop + 9 * g.cellHeight - g.titleY;
    // Aims at 90% of the height: if 1200 pixels are needed and 1000 exist, the factor is 0.75, so
    // 360 becomes 270 and 420 becomes 315.
    g.titleSize = static_cast<int>(g.titleSize * (0.9 * height) / needed);
    g.pieceSize = static_cast<int>(g.pieceSize * (0.9 * height) / needed);
  }
  ReleaseDC(nullptr, dc);
  return g;
}

bool IsInk(DWORD pixel, bool inverted) {
  // The threshold is about half of the largest sum, 765. A sum of exactly 384 is ink in neither
  // mode.
  const int sum = static_cast<int>((pixel >> 16) & 255) + ((pixel >> 8) & 255) + (pixel & 255);
  return inverted ? sum > 384 : sum < 384;
}

namespace {

// The share of the visible pixels of a column (or row) segment that are ink.
double ColumnInk(const View& v, int x, int y0, int y1) {
  int ink = 0, seen = 0;
  for (int y = y0; y < y1; ++y) {
    if (!v.Visible(x, y)) continue;
    ++seen;
    ink += v.Ink(x, y);
  }
  // With no visible pixel the result is -1, which fails a test for a solid line and passes one for
  // an empty column.
  return seen ? static_cast<double>(ink) / seen : -1;
}
double RowInk(const View& v, int y, int x0, int x1) {
  int ink = 0, seen = 0;
  for (int x = x0; x < x1; ++x) {
    if (!v.Visible(x, y)) continue;
    ++seen;
    ink += v.Ink(x, y);
  }
  return seen ? static_cast<double>(ink) / seen : -1;
}

}  // namespace

void CheckGrid(const View& v, const Geometry& g, const char* where) {
  const int left = g.boardLeft, top = g.boardTop;
  const int right = left + 9 * g.cellWidth, bottom = top + 9 * g.cellHeight;
  for (int i = 1; i <= 8; ++i) {
    const int x = left + i * g.cellWidth;
    // Lines cut off by the visible area are skipped; testing x + 1 makes sure the right neighbour
    // can be judged too.
    if (v.Visible(x + 1, top + 2)) {
      const double on = ColumnInk(v, x, top + 2, bottom - 1);
      const double before = ColumnInk(v, x - 1, top + 2, bottom - 1);
      const double after = ColumnInk(v, x + 1, top + 2, bottom - 1);
      // Neighbouring columns still cross the horizontal lines and the pieces, so they may hold
      // some ink. A line that is shifted or two pixels wide makes a neighbour solid and fails.
      Check(on > 0.97 && before < 0.6 && after < 0.6,
            "%s: vertical line %d is not at x %d alone (ink %.2f there, %.2f before, %.2f after)", where, i, x, on,
            before, after);
    }
    const int y = top + i * g.cellHeight;
    if (v.Visible(left + 2, y + 1)) {
      const double on = RowInk(v, y, left + 2, right - 1);
      const double before = RowInk(v, y - 1, left + 2, right - 1);
      const double after = RowInk(v, y + 1, left + 2, right - 1);
      Check(on > 0.97 && before < 0.6 && after < 0.6,
            "%s: horizontal line %d is not at y %d alone (ink %.2f there, %.2f before, %.2f after)", where, i, y, on,
            before, after);
    }
  }
  // The frame's pen is 2 pixels wide: some of the columns around each edge
  // are solid, and the ones a few pixels out and in are not.
  auto solidNear = [&](bool vertical, int at, int from, int to) {
    // One pixel of play either way, since the two-pixel pen may fall on either side of the edge.
    for (int d = -1; d <= 1; ++d)
      if ((vertical ? ColumnInk(v, at + d, from, to) : RowInk(v, at + d, from, to)) > 0.97) return true;
    return false;
  };
  auto emptyAt = [&](bool vertical, int at, int from, int to) {
    const double ink = vertical ? ColumnInk(v, at, from, to) : RowInk(v, at, from, to);
    return ink < 0.6;
  };
  Check(solidNear(true, left, top + 2, bottom), "%s: no frame at the left edge x %d", where, left);
  Check(emptyAt(true, left - 4, top + 2, bottom) && emptyAt(true, left + 4, top + 2, bottom),
        "%s: the left frame is wider than its pen", where);
  Check(solidNear(false, top, left + 2, right), "%s: no frame at the top edge y %d", where, top);
  Check(emptyAt(false, top - 4, left + 2, right) && emptyAt(false, top + 4, left + 2, right),
        "%s: the top frame is wider than its pen", where);
  // The right and bottom edges may lie outside a clipped area, so they are checked only when the
  // pixels just beyond them are visible.
  if (v.Visible(right + 3, top + 2))
    Check(solidNear(true, right + 1, top + 2, bottom) && emptyAt(true, right - 3, top + 2, bottom),
          "%s: no frame at the right edge x %d", where, right + 1);
  if (v.Visible(left + 2, bottom + 3))
    Check(solidNear(false, bottom + 1, left + 2, right) && emptyAt(false, bottom - 3, left + 2, right),
          "%s: no frame at the bottom edge y %d", where, bottom + 1);
}

// The title's own picture: its text drawn by us in the same font, to be found
// at its centred place in the title band.
void CheckTitle(const View& v, const Geometry& g, const std::u8string& title, const char* where) {
  const std::wstring text = Wide(title.c_str());
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  const SIZE size = Measure(screen, g.titleFont, text);
  void* bits = nullptr;
  HBITMAP bitmap = CreateImageBitmap(screen, size.cx, size.cy, &bits);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HFONT font = CreateFontIndirectW(&g.titleFont);
  HGDIOBJ oldFont = SelectObject(dc, font);
  // The same colours as the screen, so that one IsInk test serves both pictures.
  SetTextColor(dc, v.inverted ? RGB(255, 255, 255) : RGB(0, 0, 0));
  SetBkColor(dc, v.inverted ? RGB(0, 0, 0) : RGB(255, 255, 255));
  SetBkMode(dc, OPAQUE);
  TextOutW(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
  // GDI may batch drawing calls; without the flush the bits could be read before the text is in
  // them.
  GdiFlush();
  const DWORD* own = static_cast<const DWORD*>(bits);
  const int titleX = (g.width - size.cx) / 2;
  int ownInk = 0, differ = 0;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      const bool want = IsInk(own[y * size.cx + x], v.inverted);
      ownInk += want;
      // Counts missing and surplus ink alike.
      differ += want != v.Ink(titleX + x, g.titleY + y);
    }
  // Nothing but the title in the band: above it, and between it and the board.
  int stray = 0;
  // Stops two rows short of the board to leave out its frame.
  for (int y = 0; y < g.boardTop - 2; ++y)
    for (int x = 0; x < g.width; ++x) {
      const bool inTitle = x >= titleX && x < titleX + size.cx && y >= g.titleY && y < g.titleY + size.cy;
      if (!inTitle && v.Visible(x, y)) stray += v.Ink(x, y);
    }
  SelectObject(dc, oldFont);
  DeleteObject(font);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  // The minimum of 20 keeps a blank drawing from matching a blank screen. Up to 2% may differ: 100
  // pixels of 5000.
  Check(ownInk > 20 && differ <= ownInk / 50, "%s: the title \"%s\" is not at (%d, %d): %d of its %d ink pixels differ",
        where, reinterpret_cast<const char*>(title.c_str()), titleX, g.titleY, differ, ownInk);
  Check(stray == 0, "%s: %d ink pixels in the title band outside the title", where, stray);
}

bool Capture(Image& image) { return Check(CaptureScreen(nullptr, image), "cannot capture the screen"); }

bool CaptureSteady(Image& image) {
  Image again;
  for (int attempt = 0; attempt < 20; ++attempt) {
    // A failed first capture gives up at once, while a failed or different second one leads to
    // another attempt. On success the image is the earlier of the two equal captures.
    if (!CaptureScreen(nullptr, image)) break;
    PumpFor(40);
    if (CaptureScreen(nullptr, again) && again.pixels == image.pixels) return true;
  }
  return Check(false, "the screen does not hold still");
}

int Differ(const Image& a, const Image& b) {
  int differ = 0;
  // Only the length common to both images is compared, so an empty image gives 0.
  for (size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) differ += a.pixels[i] != b.pixels[i];
  return differ;
}

}  // namespace e2e
