// A WindowHost that records what the playback and the built-in problem ask
// of the saver window, for the unit tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "display/window_host.h"

namespace yaxo::test {

class FakeWindowHost final : public WindowHost {
 public:
  struct Message {
    std::string text;  // CP932
    unsigned flags;
    bool owned;
  };
  // One InvalidateRegion or InvalidateAll call; all == true for the whole window.
  struct Invalidation {
    bool all;
    bool erase;
    std::vector<Rect> rects;  // the rectangles the region was built from
  };

  RegionHandle CreateRectRegion(const Rect& rect) override;
  bool CombineRegions(RegionHandle dest, RegionHandle a, RegionHandle b) override;
  void DeleteRegion(RegionHandle region) override;
  void InvalidateRegion(RegionHandle region, bool erase) override;
  void InvalidateAll(bool erase) override;
  int ShowMessage(const char* cp932Text, unsigned flags, bool owned) override;
  void Destroy() override { destroyed = true; }
  void SetClassBackground(Colour colour) override { classBackgrounds.push_back(colour); }
  Rect ClientRect() override { return client; }

  int LiveRegions() const;

  Rect client{0, 0, 1024, 768};
  bool failCombine = false;  // makes CombineRegions fail
  int messageAnswer = IdOk;
  bool destroyed = false;
  std::vector<Message> messages;
  std::vector<Invalidation> invalidations;
  std::vector<Colour> classBackgrounds;

 private:
  struct Region {
    std::vector<Rect> rects;
    bool live = true;
  };
  Region* Get(RegionHandle handle);
  std::vector<std::unique_ptr<Region>> regions_;
};

}  // namespace yaxo::test
