/*
 * Stands in for the saver window by recording calls. A region handle is the address of a Region
 * that regions_ owns. Deleting only clears its live flag, so the address is not reused and a later
 * use of the handle can be reported as a test failure.
 */
#include "fake_window_host.h"

#include <gtest/gtest.h>

namespace yaxo::test {

// A deleted region is reported but still returned, so the calling test goes on; only an unknown
// handle gives null.
FakeWindowHost::Region* FakeWindowHost::Get(RegionHandle handle) {
  for (auto& r : regions_)
    if (r.get() == handle) {
      EXPECT_TRUE(r->live) << "use of a deleted region";
      return r.get();
    }
  ADD_FAILURE() << "unknown region handle";
  return nullptr;
}

RegionHandle FakeWindowHost::CreateRectRegion(const Rect& rect) {
  regions_.push_back(std::make_unique<Region>());
  regions_.back()->rects.push_back(rect);
  return regions_.back().get();
}

bool FakeWindowHost::CombineRegions(RegionHandle dest, RegionHandle a, RegionHandle b) {
  if (failCombine) return false;
  Region* d = Get(dest);
  Region* ra = Get(a);
  Region* rb = Get(b);
  if (d == nullptr || ra == nullptr || rb == nullptr) return false;
  // dest starts as the placeholder 0,0,1,1 that CombineRgn overwrites.
  std::vector<Rect> rects = ra->rects;
  // The union is just both lists in a row, without merging overlaps. It is built in a copy first,
  // so dest may be the same region as a or b.
  rects.insert(rects.end(), rb->rects.begin(), rb->rects.end());
  d->rects = rects;
  return true;
}

void FakeWindowHost::DeleteRegion(RegionHandle region) {
  if (Region* r = Get(region)) r->live = false;
}

void FakeWindowHost::InvalidateRegion(RegionHandle region, bool erase) {
  // The rectangles are copied, so the record outlives the region's deletion.
  if (Region* r = Get(region)) invalidations.push_back({false, erase, r->rects});
}

void FakeWindowHost::InvalidateAll(bool erase) { invalidations.push_back({true, erase, {}}); }

int FakeWindowHost::ShowMessage(const char* cp932Text, unsigned flags, bool owned) {
  messages.push_back({cp932Text, flags, owned});
  return messageAnswer;
}

// Lets a test find regions that were created but not deleted.
int FakeWindowHost::LiveRegions() const {
  int n = 0;
  for (const auto& r : regions_) n += r->live ? 1 : 0;
  return n;
}

}  // namespace yaxo::test
