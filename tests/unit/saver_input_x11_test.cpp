// The native saver's input rules: which keys, buttons and pointer jumps end it.
#include "shell/saver_input_x11.h"

#include <gtest/gtest.h>

namespace yaxo {
namespace {

// escOnly is passed as 0 or -1 here. No reset is needed, as the expected reactions follow from the
// arguments alone and not from the recorded position.
TEST(SaverInputX11, KeysAndButtons) {
  EXPECT_EQ(KeyReaction(false, 0), ReactEnd);
  EXPECT_EQ(KeyReaction(true, 0), ReactEnd);
  EXPECT_EQ(KeyReaction(false, -1), ReactIgnore);
  EXPECT_EQ(KeyReaction(true, -1), ReactAskEnd);
  for (unsigned b : {1u, 2u, 3u}) {
    EXPECT_EQ(ButtonReaction(b, 0), ReactEnd) << b;
    EXPECT_EQ(ButtonReaction(b, -1), ReactIgnore) << b;
  }
  for (unsigned b : {4u, 5u, 6u, 7u, 8u, 9u}) EXPECT_EQ(ButtonReaction(b, 0), ReactIgnore) << "wheel or extra " << b;
}

struct MotionCase {
  const char* name;
  int x0, y0, x1, y1;
  SaverReaction second;
};

// The limit holds for each axis alone, so 29,29 is ignored though the diagonal is about 41. A
// first motion to -1,-1 leaves no usable record: kept plus one it is 0, so the jump to 500,500
// counts as a first motion again.
TEST(SaverInputX11, PointerJumpsOfThirtyPixels) {
  const MotionCase cases[] = {
      {"29 right", 100, 100, 129, 100, ReactIgnore}, {"30 right", 100, 100, 130, 100, ReactEnd},
      {"30 left", 100, 100, 70, 100, ReactEnd},      {"29 up", 100, 100, 100, 71, ReactIgnore},
      {"30 down", 100, 100, 100, 130, ReactEnd},     {"29 both", 100, 100, 129, 129, ReactIgnore},
      {"from the corner", 0, 0, 30, 0, ReactEnd},    {"from -1,-1", -1, -1, 500, 500, ReactIgnore},
  };
  for (const MotionCase& c : cases) {
    ResetSaverInput();
    EXPECT_EQ(MotionReaction(c.x0, c.y0, 0), ReactIgnore) << c.name << ": the first motion only records";
    EXPECT_EQ(MotionReaction(c.x1, c.y1, 0), c.second) << c.name;
  }
}

TEST(SaverInputX11, SlowDriftNeverEndsAndAJumpKeepsTheRecord) {
  ResetSaverInput();
  // An ignored motion becomes the new record, so a comparison sees a step of 29 across and at most
  // 15 down, not the whole way from the start.
  for (int x = 0; x <= 3000; x += 29) EXPECT_EQ(MotionReaction(x, x / 2, 0), ReactIgnore) << x;
  ResetSaverInput();
  MotionReaction(100, 100, -1);
  EXPECT_EQ(MotionReaction(200, 100, -1), ReactIgnore);  // escOnly: a jump does nothing
  EXPECT_EQ(saverInput.lastMouseX, 101);                 // and the recorded position stays
  EXPECT_EQ(MotionReaction(200, 100, 0), ReactEnd);      // still 99 away from the record
}

}  // namespace
}  // namespace yaxo
