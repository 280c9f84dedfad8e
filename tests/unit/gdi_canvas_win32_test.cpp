// Paints the built-in problem's start position through the GDI canvas into a
// memory bitmap and checks where ink lands; the bitmap is also written beside
// the test binary (display_start_position.bmp) for a person to look at.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "display/gdi_canvas_win32.h"
#include "display/layout.h"
#include "display/painter.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "settings/settings.h"
#include "shell/window_host_win32.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

constexpr int Width = 1024, Height = 768;

class GdiBitmap {
 public:
  GdiBitmap() {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* data = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &data, nullptr, 0);
    bits = static_cast<const std::uint32_t*>(data);
    old = SelectObject(dc, bitmap);
  }
  ~GdiBitmap() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // 0xRRGGBB of a pixel.
  std::uint32_t At(int x, int y) const { return bits[y * Width + x] & 0xFFFFFF; }
  int InkIn(int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += At(x, y) != 0xFFFFFF ? 1 : 0;
    return n;
  }
  void Save(const std::wstring& path) const {
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = Width;
    header.biHeight = -Height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const DWORD size = Width * Height * 4;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + size;
    if (FILE* f = _wfopen(path.c_str(), L"wb")) {
      std::fwrite(&file, sizeof file, 1, f);
      std::fwrite(&header, sizeof header, 1, f);
      std::fwrite(bits, size, 1, f);
      std::fclose(f);
    }
  }

  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  const std::uint32_t* bits;
};

std::wstring BesideTheBinary(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L"\\/") + 1) + name;
}

// The current position through the GDI canvas at Width x Height, black on white.
void LayOutAndPaintBlackOnWhite(GdiBitmap& image) {
  colourScheme.fill = colourScheme.textBackground = 0xFFFFFF;
  colourScheme.line = colourScheme.text = 0x000000;
  layout.screenWidth = Width;
  layout.screenHeight = Height;
  {
    GdiCanvas canvas(image.dc);
    ComputeLayout(canvas);
    PaintBoard(canvas, {0, 0, Width, Height});
  }
  GdiFlush();
}

TEST(GdiCanvasTest, PaintsTheBuiltInStartPosition) {
  ResetSettings();
  ResetProblem();
  LoadBuiltInProblem();
  std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
  GdiBitmap image;
  LayOutAndPaintBlackOnWhite(image);
  image.Save(BesideTheBinary(L"display_start_position.bmp"));
  EXPECT_EQ(GetCurrentObject(image.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));

  const Layout& l = layout;
  ASSERT_GT(l.pieceGlyph.cx, 20);
  const int right = l.boardLeft + 9 * l.cellWidth, bottom = l.boardTop + 9 * l.cellHeight;
  // The 2-pixel frame, centred on the outline of Rectangle(boardLeft, boardTop,
  // right + 2, bottom + 2): the pixel before the corner and the corner itself on
  // the left and top, the last two columns and rows of the rectangle on the
  // right and bottom.
  for (int y = l.boardTop + 2; y < bottom; y += 7) {
    SCOPED_TRACE(y);
    EXPECT_EQ(image.At(l.boardLeft - 2, y), 0xFFFFFFu);
    EXPECT_EQ(image.At(l.boardLeft - 1, y), 0u);
    EXPECT_EQ(image.At(l.boardLeft, y), 0u);
    EXPECT_EQ(image.At(right, y), 0u);
    EXPECT_EQ(image.At(right + 1, y), 0u);
    EXPECT_EQ(image.At(right + 2, y), 0xFFFFFFu);
  }
  for (int x = l.boardLeft + 2; x < right; x += 7) {
    SCOPED_TRACE(x);
    EXPECT_EQ(image.At(x, l.boardTop - 2), 0xFFFFFFu);
    EXPECT_EQ(image.At(x, l.boardTop - 1), 0u);
    EXPECT_EQ(image.At(x, l.boardTop), 0u);
    EXPECT_EQ(image.At(x, bottom), 0u);
    EXPECT_EQ(image.At(x, bottom + 1), 0u);
    EXPECT_EQ(image.At(x, bottom + 2), 0xFFFFFFu);
  }
  // The grid lines, one pixel wide.
  for (int i = 1; i <= 8; ++i) {
    const int x = l.boardLeft + i * l.cellWidth, y = l.boardTop + i * l.cellHeight;
    EXPECT_EQ(image.At(x, l.boardTop + l.cellHeight / 2), 0u) << i;
    EXPECT_EQ(image.At(x + 1, l.boardTop + l.cellHeight / 2), 0xFFFFFFu) << i;
    EXPECT_EQ(image.At(l.boardLeft + l.cellWidth / 2, y), 0u) << i;
    EXPECT_EQ(image.At(l.boardLeft + l.cellWidth / 2, y + 1), 0xFFFFFFu) << i;
  }

  // Ink inside the cells that hold a piece, none inside the empty ones.
  for (int file = 1; file <= 9; ++file)
    for (int rank = 1; rank <= 9; ++rank) {
      const int left = l.boardLeft + (9 - file) * l.cellWidth, top = l.boardTop + (rank - 1) * l.cellHeight;
      const int ink = image.InkIn(left + 2, top + 2, left + l.cellWidth - 1, top + l.cellHeight - 1);
      const PieceCode c = currentPosition.board[file * 10 + rank];
      if (c == 0)
        EXPECT_EQ(ink, 0) << "square " << file * 10 + rank;
      else
        EXPECT_GT(ink, 40) << "square " << file * 10 + rank;
    }

  // A defender's piece is the attacker's glyph turned by 180 degrees about the
  // cell's centre: 銀 on 65 against 87 and 88, 歩 on 45 against 84, 香 on 72 against 54.
  auto overlap = [&](int upright, int rotated, bool turn) {
    auto origin = [&](int square) {
      return std::pair{l.boardLeft + (9 - square / 10) * l.cellWidth, l.boardTop + (square % 10 - 1) * l.cellHeight};
    };
    const auto [ax, ay] = origin(upright);
    const auto [bx, by] = origin(rotated);
    int ink = 0, same = 0;
    for (int dy = 2; dy < l.cellHeight - 1; ++dy)
      for (int dx = 2; dx < l.cellWidth - 1; ++dx) {
        if (image.At(ax + dx, ay + dy) == 0xFFFFFF) continue;
        ++ink;
        const int tx = turn ? bx + l.cellWidth - 1 - dx : bx + dx, ty = turn ? by + l.cellHeight - 1 - dy : by + dy;
        same += image.At(tx, ty) != 0xFFFFFF ? 1 : 0;
      }
    return static_cast<double>(same) / ink;
  };
  for (auto [upright, rotated] : {std::pair{65, 87}, std::pair{65, 88}, std::pair{45, 84}, std::pair{72, 54}}) {
    SCOPED_TRACE(std::to_string(upright) + " " + std::to_string(rotated));
    EXPECT_GE(overlap(upright, rotated, true), 0.95);
    EXPECT_LE(overlap(upright, rotated, false), 0.8);
  }

  // Title, the attacker's labels and "な" "し", nothing where the defender's hand would be.
  EXPECT_GT(image.InkIn(0, l.titleY, Width, l.boardTop - 2), 200);
  EXPECT_GT(image.InkIn(l.attackerLabelX, l.attackerLabelY, l.attackerLabelX + l.titleGlyph.cx,
                        l.attackerLabelY + 2 * l.pieceGlyph.cy),
            100);
  EXPECT_GT(image.InkIn(l.attackerHandX, l.attackerHandY, l.attackerHandX + l.pieceGlyph.cx,
                        l.attackerHandY + 2 * l.pieceGlyph.cy),
            100);
  EXPECT_EQ(image.InkIn(0, l.boardTop, l.boardLeft - 1, bottom), 0);
}

TEST(GdiCanvasTest, PaintsBothHandsAndTheDefendersLabels) {
  ResetSettings();
  ResetProblem();
  LoadBuiltInProblem();
  problem.initial.flags = DefenderHandShown;
  std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
  std::memset(currentPosition.attackerHand, 0, sizeof currentPosition.attackerHand);
  std::memset(currentPosition.defenderHand, 0, sizeof currentPosition.defenderHand);
  currentPosition.attackerHand[7] = 1;
  currentPosition.attackerHand[1] = 7;
  currentPosition.defenderHand[6] = 1;
  currentPosition.defenderHand[1] = 2;
  GdiBitmap image;
  LayOutAndPaintBlackOnWhite(image);
  image.Save(BesideTheBinary(L"display_both_hands.bmp"));

  const Layout& l = layout;
  const int h = l.pieceGlyph.cy, w = 3 * l.pieceGlyph.cx;
  // "飛", "歩7", then the blank closing line and nothing below it.
  auto attackerLine = [&](int n) {
    return image.InkIn(l.attackerHandX, l.attackerHandY + (n - 1) * h, l.attackerHandX + w, l.attackerHandY + n * h);
  };
  EXPECT_GT(attackerLine(1), 50);
  EXPECT_GT(attackerLine(2), 50);
  EXPECT_EQ(attackerLine(3), 0);
  // The defender's list grows upward from defenderHandY: 角, 歩, 歩, blank.
  auto defenderLine = [&](int n) {
    return image.InkIn(l.defenderHandX - w, l.defenderHandY - n * h, l.defenderHandX, l.defenderHandY - (n - 1) * h);
  };
  EXPECT_GT(defenderLine(1), 50);
  EXPECT_GT(defenderLine(2), 50);
  EXPECT_GT(defenderLine(3), 50);
  EXPECT_EQ(defenderLine(4), 0);
  // The rotated "持" and "駒" above and to the left of their origins.
  EXPECT_GT(image.InkIn(l.defenderLabelX - l.titleGlyph.cx, l.defenderLabelY - l.titleGlyph.cy, l.defenderLabelX,
                        l.defenderLabelY),
            50);
  EXPECT_GT(image.InkIn(l.defenderLabelX - l.titleGlyph.cx, l.defenderLabelY - h - l.titleGlyph.cy, l.defenderLabelX,
                        l.defenderLabelY - h),
            50);
}

// A LOGFONT of any height or width reaches GDI bounded, and measures soundly.
TEST(GdiCanvasTest, AbsurdFontHeightsAreBounded) {
  GdiBitmap image;
  GdiCanvas canvas(image.dc);
  LogicalFont font{};
  font.lfCharSet = ShiftJisCharset;
  std::strcpy(font.lfFaceName, CP932("ＭＳ 明朝"));
  for (std::int32_t h : {-133333333, -2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(h);
    font.lfHeight = h;
    font.lfWidth = h < 0 ? 0 : h;
    canvas.SelectFont(font);
    const Extent e = canvas.MeasureText(CP932("龍"), 2);
    EXPECT_GE(e.cy, 1000);
    EXPECT_LE(e.cy, 2 * MaxFontPixels);
    EXPECT_GE(e.cx, 1);
    EXPECT_LE(e.cx, 2 * MaxFontPixels);
  }
}

// Sizes as the settings file may hold them still give a picture with its
// title and every piece.
TEST(GdiCanvasTest, AbsurdFontSizesStillShowTitleAndPieces) {
  for (auto [title, piece] :
       {std::pair{1000000000, 420}, std::pair{1000000000, 1000000000}, std::pair{2147483647, -2147483647 - 1}}) {
    SCOPED_TRACE(std::to_string(title) + " " + std::to_string(piece));
    ResetSettings();
    ResetProblem();
    LoadBuiltInProblem();
    std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
    settings.titleFontSize = title;
    settings.pieceFontSize = piece;
    GdiBitmap image;
    LayOutAndPaintBlackOnWhite(image);
    const Layout& l = layout;
    ASSERT_GE(l.titleY, 5);
    ASSERT_LE(l.boardTop + 9 * l.cellHeight, Height - 5);
    EXPECT_GT(image.InkIn(0, l.titleY, Width, l.boardTop - 2), 50);
    for (int file = 1; file <= 9; ++file)
      for (int rank = 1; rank <= 9; ++rank) {
        if ((currentPosition.board[file * 10 + rank] & TypeMask) == 0) continue;
        const int left = l.boardLeft + (9 - file) * l.cellWidth, top = l.boardTop + (rank - 1) * l.cellHeight;
        EXPECT_GT(image.InkIn(left + 2, top + 2, left + l.cellWidth - 1, top + l.cellHeight - 1), 10)
            << file * 10 + rank;
      }
  }
}

TEST(GdiCanvasTest, FontBuilderLeavesTheDeviceStateAsItWas) {
  GdiBitmap image;
  SetViewportOrgEx(image.dc, 7, 9, nullptr);
  GdiCanvas canvas(image.dc);
  const LogicalFont font = BuildLogicalFont(canvas, CP932("ＭＳ 明朝"), 360, 180, 0);
  EXPECT_EQ(font.lfHeight, -(360 * GetDeviceCaps(image.dc, LOGPIXELSY) / 72 + 5) / 10);
  POINT origin{};
  GetViewportOrgEx(image.dc, &origin);
  EXPECT_EQ(origin.x, 7);
  EXPECT_EQ(origin.y, 9);
  EXPECT_EQ(GetGraphicsMode(image.dc), GM_COMPATIBLE);
}

// A monitor's own DPI, given to the canvas, sizes the fonts of its layout;
// without one the device's LOGPIXELSY does.
TEST(GdiCanvasTest, AGivenDpiSizesTheFonts) {
  GdiBitmap image;
  const int deviceDpi = GetDeviceCaps(image.dc, LOGPIXELSY);
  GdiCanvas device(image.dc);
  GdiCanvas monitor(image.dc, 2 * deviceDpi);
  EXPECT_EQ(device.DpiY(), deviceDpi);
  EXPECT_EQ(monitor.DpiY(), 2 * deviceDpi);
  EXPECT_EQ(BuildLogicalFont(monitor, CP932("ＭＳ 明朝"), 360, 0, 0).lfHeight, -(360 * 2 * deviceDpi / 72 + 5) / 10);
  EXPECT_EQ(BuildLogicalFont(device, CP932("ＭＳ 明朝"), 360, 0, 0).lfHeight, -(360 * deviceDpi / 72 + 5) / 10);
}

TEST(Win32WindowHostTest, RegionsAndTheClassBackground) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"yaxo-host-test";
  wc.hbrBackground = CreateSolidBrush(0x00FF00);
  ASSERT_NE(RegisterClassW(&wc), 0);
  // A message-only window: the unit tests run without a display.
  HWND window =
      CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 200, 100, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  Win32WindowHost host(window);

  const Rect client = host.ClientRect();
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 100);

  RegionHandle a = host.CreateRectRegion({10, 10, 20, 20});
  RegionHandle b = host.CreateRectRegion({30, 5, 40, 15});
  RegionHandle both = host.CreateRectRegion({0, 0, 1, 1});
  ASSERT_TRUE(host.CombineRegions(both, a, b));
  RECT box{};
  GetRgnBox(static_cast<HRGN>(both), &box);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.right, 40);
  EXPECT_EQ(box.bottom, 20);
  for (RegionHandle r : {a, b, both}) host.DeleteRegion(r);

  host.SetClassBackground(0x123456);
  auto classBrush = [&] { return reinterpret_cast<HBRUSH>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)); };
  LOGBRUSH brush{};
  ASSERT_EQ(GetObjectW(classBrush(), sizeof brush, &brush), static_cast<int>(sizeof brush));
  EXPECT_EQ(brush.lbColor, 0x123456u);
  EXPECT_EQ(GetObjectType(wc.hbrBackground), 0u);  // the replaced brush is deleted
  HBRUSH first = classBrush();
  host.SetClassBackground(0xEDCBA9);
  EXPECT_EQ(GetObjectType(first), 0u);

  host.Destroy();
  EXPECT_FALSE(IsWindow(window));
  DeleteObject(classBrush());
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

}  // namespace
}  // namespace yaxo
