// What the scenarios of the saver window share: starting it, the geometry
// the layout must arrive at (computed here from "龍" measured in the same
// logical fonts), and the checks of the grid and the title in a capture.
// Used by saver_scenarios.cpp (one monitor) and monitors_scenarios.cpp.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver.h"

namespace e2e {

inline constexpr DWORD StartTimeoutMs = 20000;
inline constexpr DWORD ExitTimeoutMs = 10000;

// The defaults of a run without a settings file.
inline const std::u8string DefaultFace = u8"HG正楷書体-PRO";
inline const std::u8string BuiltInTitle = u8"詰棋古典 『煙詰』";

// A settings file of the given lines, Shift-JIS, CR LF.
std::string SettingsFile(const std::vector<std::u8string>& lines);
// Starts yaxo.scr with the arguments and, when given, yaxo.ini beside it and
// p.ykz in its working folder, and waits for its full-screen window.
HWND StartSaver(Process& process, const std::string& arguments, const std::string& settingsFile = "",
                const std::string& collection = "");
void ExpectExitZero(Process& process, const char* after);
// The saver must still run; then a key ends it, which shows that it was alive.
void ExpectStillRunningThenEnd(Process& process, const char* after);
// Into the run's shots folder, as NAME.bmp.
void SaveShot(const Image& image, const char* name);

// The geometry the program must arrive at, computed the program's way from
// our own measurement of "龍".
struct Geometry {
  int width, height;
  int titleSize, pieceSize;
  SIZE title, piece;  // "龍" in the title and piece fonts
  int cellWidth, cellHeight, titleY, boardLeft, boardTop;
  LOGFONTW titleFont;
};

LOGFONTW LogicalFont(HDC dc, const std::u8string& face, int sizeInTenths);
SIZE Measure(HDC dc, const LOGFONTW& lf, const std::wstring& text);
// The layout of the default fonts for a drawing area of width x height.
Geometry ExpectedGeometry(int width, int height, int titleSize = 360, int pieceSize = 420);

// Ink is the text and line colour: dark on the normal white, light on the inverted black.
bool IsInk(DWORD pixel, bool inverted);

// A picture drawn with its drawing area's top-left at (originX, originY) of
// the image; only [0, visibleWidth) x [0, visibleHeight) of the area is shown.
struct View {
  const Image& image;
  int originX, originY;
  int visibleWidth, visibleHeight;
  bool inverted;
  bool Ink(int x, int y) const {
    const int ix = originX + x, iy = originY + y;
    if (x < 0 || y < 0 || x >= visibleWidth || y >= visibleHeight || ix >= image.width || iy >= image.height)
      return false;
    return IsInk(image.At(ix, iy), inverted);
  }
  bool Visible(int x, int y) const { return x >= 0 && y >= 0 && x < visibleWidth && y < visibleHeight; }
};

// The eight inner lines in each direction lie exactly where the layout puts
// them, one pixel wide; the 2-pixel frame lies on the board's edge.
void CheckGrid(const View& v, const Geometry& g, const char* where);
// The title drawn by us in the same font is found at its centred place in the
// title band, and nothing else is in the band.
void CheckTitle(const View& v, const Geometry& g, const std::u8string& title, const char* where);

bool Capture(Image& image);
// A picture between two paints: two captures a little apart that agree.
bool CaptureSteady(Image& image);
int Differ(const Image& a, const Image& b);

}  // namespace e2e
