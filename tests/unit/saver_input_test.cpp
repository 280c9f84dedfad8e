// The saver's input rules, which both front ends translate their events into:
// which keys, buttons and pointer jumps end it, and the exit question.
#include "display/saver_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_window_host.h"
#include "text/cp932.h"

namespace yaxo {
namespace {

// The second argument is escOnly. Without it a key or one of the buttons 1 to 3 ends the saver at
// once; with it only KeyEvent(true) still counts, and that leads to the question, not straight to
// the end.
TEST(SaverInput, KeysAndButtons) {
  ResetSaverInput();
  EXPECT_EQ(ReactionTo(KeyEvent(false), false), SaverReaction::End);
  EXPECT_EQ(ReactionTo(KeyEvent(true), false), SaverReaction::End);
  EXPECT_EQ(ReactionTo(KeyEvent(false), true), SaverReaction::Ignore);
  EXPECT_EQ(ReactionTo(KeyEvent(true), true), SaverReaction::AskToEnd);
  for (unsigned b : {1u, 2u, 3u}) {
    EXPECT_EQ(ReactionTo(ButtonEvent(b), false), SaverReaction::End) << b;
    EXPECT_EQ(ReactionTo(ButtonEvent(b), true), SaverReaction::Ignore) << b;
  }
  for (unsigned b : {4u, 5u, 6u, 7u, 8u, 9u})
    EXPECT_EQ(ReactionTo(ButtonEvent(b), false), SaverReaction::Ignore) << "wheel or extra " << b;
}

struct MotionCase {
  const char* name;
  int x0, y0, x1, y1;
  SaverReaction second;
};

// Each axis is measured on its own: 29 both ways is about 41 pixels along the diagonal and is
// still ignored. The record holds the position plus one (100 is kept as 101), so 0,0 counts as a
// record, while -1,-1 comes to 0 and the next motion is taken as a first one.
TEST(SaverInput, PointerJumpsOfThirtyPixels) {
  const MotionCase cases[] = {
      {"29 right", 100, 100, 129, 100, SaverReaction::Ignore}, {"30 right", 100, 100, 130, 100, SaverReaction::End},
      {"30 left", 100, 100, 70, 100, SaverReaction::End},      {"29 up", 100, 100, 100, 71, SaverReaction::Ignore},
      {"30 down", 100, 100, 100, 130, SaverReaction::End},     {"29 both", 100, 100, 129, 129, SaverReaction::Ignore},
      {"from the corner", 0, 0, 30, 0, SaverReaction::End},    {"from -1,-1", -1, -1, 500, 500, SaverReaction::Ignore},
  };
  for (const MotionCase& c : cases) {
    // The recorded position is shared state. Left over from "29 both", it would make the first
    // motion of "from the corner" a jump from 129,129 to 0,0.
    ResetSaverInput();
    EXPECT_EQ(ReactionTo(MotionEvent(c.x0, c.y0), false), SaverReaction::Ignore)
        << c.name << ": the first motion only records";
    EXPECT_EQ(ReactionTo(MotionEvent(c.x1, c.y1), false), c.second) << c.name;
  }
}

TEST(SaverInput, SlowDriftNeverEndsAndAJumpKeepsTheRecord) {
  ResetSaverInput();
  // A step is 29 across and 14 or 15 down, so it stays under the limit though x goes from 0 to
  // 2987. This works only because an ignored motion moves the record along.
  for (int x = 0; x <= 3000; x += 29) EXPECT_EQ(ReactionTo(MotionEvent(x, x / 2), false), SaverReaction::Ignore) << x;
  ResetSaverInput();
  ReactionTo(MotionEvent(100, 100), true);
  EXPECT_EQ(ReactionTo(MotionEvent(200, 100), true), SaverReaction::Ignore);  // escOnly: a jump does nothing
  EXPECT_EQ(saverInput.lastMouseX, 101);                                       // and the recorded position stays
  EXPECT_EQ(ReactionTo(MotionEvent(200, 100), false), SaverReaction::End);    // still 99 away from the record
}

// Records the front end's part of the question, with what the host was asked
// before it, so that the order shows.
class RecordingPause final : public SaverPause {
 public:
  explicit RecordingPause(const test::FakeWindowHost& host) : host_(host) {}
  void Pause() override { calls.push_back("pause after " + std::to_string(host_.messages.size()) + " messages"); }
  // The flag goes into the text because its value at this moment matters: 0 shows that the
  // question was marked as over before the playback resumed.
  void Resume() override { calls.push_back("resume, confirming " + std::to_string(saverInput.confirmingExit)); }
  std::vector<std::string> calls;

 private:
  const test::FakeWindowHost& host_;
};

TEST(SaverInput, EscAsksWithThePlaybackPausedAndCancelResumes) {
  ResetSaverInput();
  test::FakeWindowHost host;
  RecordingPause pause(host);
  host.messageAnswer = 2;  // IDCANCEL
  EXPECT_FALSE(HandleSaverEvent(KeyEvent(true), true, host, pause));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, CP932("終了しますか？"));
  EXPECT_EQ(host.messages[0].flags, MbIconQuestion | MbOkCancel);
  EXPECT_TRUE(host.messages[0].owned);
  EXPECT_FALSE(host.destroyed);
  EXPECT_EQ(pause.calls, (std::vector<std::string>{"pause after 0 messages", "resume, confirming 0"}));

  // The same recorder goes on, so the two calls of the cancelled round and one more pause make the
  // three expected below.
  host.messageAnswer = IdOk;
  EXPECT_TRUE(HandleSaverEvent(KeyEvent(true), true, host, pause));
  EXPECT_TRUE(host.destroyed);
  EXPECT_EQ(pause.calls.size(), 3u) << "OK ends without resuming";
}

TEST(SaverInput, NoSecondQuestionWhileOneIsShown) {
  ResetSaverInput();
  // Set by hand to stand for a question that is still open when the next event arrives.
  saverInput.confirmingExit = -1;
  test::FakeWindowHost host;
  RecordingPause pause(host);
  EXPECT_FALSE(HandleSaverEvent(KeyEvent(true), true, host, pause));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(pause.calls.empty());
  // Without escOnly any input ends, question or not.
  EXPECT_TRUE(HandleSaverEvent(ButtonEvent(1), false, host, pause));
  EXPECT_TRUE(host.destroyed);
  EXPECT_TRUE(host.messages.empty());
  // The flag is shared: left at -1, it would keep a later test from getting its question.
  ResetSaverInput();
}

}  // namespace
}  // namespace yaxo
