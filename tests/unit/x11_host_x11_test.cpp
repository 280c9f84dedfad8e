// The X11 window host without a display: regions, damage, the timer loop
// and its stop pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include "shell/x11_host_x11.h"

namespace yaxo {
namespace {

bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The first paint empties the damage list, so the rectangles counted below come from the
// invalidations alone.
TEST(X11Host, RegionsUniteAndDamageIsClippedToTheClient) {
  X11Host host;
  host.AttachHeadless(200, 100, X11HostHooks{});
  host.PaintDamage();  // the first whole paint
  EXPECT_TRUE(host.Damage().empty());

  RegionHandle a = host.CreateRectRegion({10, 10, 20, 20});
  RegionHandle b = host.CreateRectRegion({190, 90, 250, 150});  // sticks out of the client
  // The union replaces u's own 1 by 1 rectangle: the damage later holds two rectangles, neither at
  // 0,0.
  RegionHandle u = host.CreateRectRegion({0, 0, 1, 1});
  ASSERT_TRUE(host.CombineRegions(u, a, b));
  host.DeleteRegion(a);
  host.DeleteRegion(b);
  EXPECT_EQ(host.LiveRegions(), 1);
  host.InvalidateRegion(u, true);
  // The damage is read after this, so it must hold its own rectangles and not depend on the
  // handle.
  host.DeleteRegion(u);
  EXPECT_EQ(host.LiveRegions(), 0);
  ASSERT_EQ(host.Damage().size(), 2u);
  EXPECT_TRUE(host.Damage()[0] == (Rect{10, 10, 20, 20}));
  EXPECT_TRUE(host.Damage()[1] == (Rect{190, 90, 200, 100}));

  RegionHandle outside = host.CreateRectRegion({300, 300, 310, 310});
  host.InvalidateRegion(outside, true);
  host.DeleteRegion(outside);
  EXPECT_EQ(host.Damage().size(), 2u) << "a rectangle outside the client adds nothing";

  host.InvalidateAll(true);
  ASSERT_EQ(host.Damage().size(), 1u);
  EXPECT_TRUE(host.Damage()[0] == (Rect{0, 0, 200, 100}));
}

TEST(X11Host, ManyDamageRectanglesMergeIntoTheirBoundingBox) {
  X11Host host;
  host.AttachHeadless(400, 400, X11HostHooks{});
  host.PaintDamage();
  // Rectangle i spans 5i to 5i+2, so 3 pixels separate neighbours and no two touch; 70 of them
  // exceed the 64 entries allowed below.
  for (int i = 0; i < 70; ++i) {
    RegionHandle r = host.CreateRectRegion({i * 5, 3, i * 5 + 2, 9 + i});
    host.InvalidateRegion(r, true);
    host.DeleteRegion(r);
  }
  ASSERT_LE(host.Damage().size(), 64u);
  // How the entries are merged is left open; only their union is checked. The top needs no
  // folding, as each rectangle starts at 3.
  Rect box = host.Damage()[0];
  for (const Rect& r : host.Damage()) {
    box.left = std::min(box.left, r.left);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  EXPECT_TRUE(box == (Rect{0, 3, 69 * 5 + 2, 9 + 69}));
}

// At namespace scope because the tick lambda captures nothing; the test sets it to 0 before Run.
int ticks = 0;

TEST(X11Host, TheLoopTicksUntilDestroyedOrStopped) {
  X11HostHooks hooks;
  hooks.tick = [](X11Host& h) {
    // Destroying the window from inside its own tick must end Run before a sixth tick.
    if (++ticks == 5) h.Destroy();
  };
  X11Host host;
  host.AttachHeadless(50, 50, hooks);
  ticks = 0;
  host.StartTimer(0);  // runs at 10 ms, as SetTimer does
  host.Run(-1);
  EXPECT_EQ(ticks, 5);
  EXPECT_TRUE(host.Destroyed());

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  X11Host stopped;
  stopped.AttachHeadless(50, 50, X11HostHooks{});
  // With 10 s to the first tick, a prompt return can come only from the byte waiting in the pipe,
  // which stops the loop without destroying the window.
  stopped.StartTimer(10000);
  ASSERT_EQ(write(pipeFds[1], "x", 1), 1);  // what the SIGTERM handler writes
  stopped.Run(pipeFds[0]);
  EXPECT_FALSE(stopped.Destroyed());
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST(X11Host, WithoutADisplayMessagesGoToTheTerminal) {
  X11Host host;
  host.AttachHeadless(50, 50, X11HostHooks{});
  testing::internal::CaptureStderr();
  EXPECT_EQ(host.ShowMessage("CombineRgn()", MbIconWarning, false), IdOk);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "yaxo: CombineRgn()\n");
}

}  // namespace
}  // namespace yaxo
