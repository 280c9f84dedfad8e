/*
 * Checks how shogi positions and moves pass between text and memory. A text goes through ReadSfen
 * into a ShogiPosition and back out through WriteSfen, so the writer's one spelling is the
 * yardstick for what was read. Texts that fail are judged by the sentence DescribeSfenResult makes
 * of the result, place included. Moves go through ReadUsiMove together with a position, since the
 * same text can be legal in one and not in another.
 */
#include "rules/sfen.h"

#include <gtest/gtest.h>

#include <string>

namespace yaxo::rules {
namespace {

TEST(SfenTest, RoundTrips) {
  // These are already spelled as WriteSfen spells them, so input and output can be compared byte
  // for byte: a run of empty squares is one digit, hands run R B G S N L P with the uppercase side
  // first, and a count of one is left out.
  const char* const texts[] = {
      StartSfen,
      "8k/6G2/9/7N1/9/9/9/9/9 b P2r2b3g4s3n4l17p 1",
      "l3k3l/1P5s1/p1p1p1p1p/9/2B1r4/9/P1P1S1P1P/7R1/L3K3L b GNPp 1",
      "4k4/5g3/9/7+B1/4+R4/9/9/9/8K w Gsp 124",
      "+P+L+N+S4k/9/9/9/9/9/9/9/K8 b RBG2S2N2L17Prbgsnl 7",
  };
  for (const char* text : texts) {
    ShogiPosition position;
    const SfenResult read = ReadSfen(text, position);
    ASSERT_EQ(read.fault, SfenFault::None) << text << ": " << DescribeSfenResult(read);
    EXPECT_EQ(WriteSfen(position), text);
  }
}

TEST(SfenTest, ReadsTheOpeningAndItsVariants) {
  const std::string start = WriteSfen(StartPosition());
  EXPECT_EQ(start, StartSfen);
  // The third text has no move number and the fourth gives 1, yet both write as the opening does:
  // a missing number reads as 1. Outer blanks and a leading "sfen" leave no trace either.
  for (const char* text :
       {"startpos", "  startpos ", "sfen lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b -",
        "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1 "}) {
    ShogiPosition position;
    ASSERT_EQ(ReadSfen(text, position).fault, SfenFault::None) << text;
    EXPECT_EQ(WriteSfen(position), start) << text;
  }
  // Hands in any order and with two-digit counts read as the usual order writes them.
  ShogiPosition position;
  ASSERT_EQ(ReadSfen("4k4/9/9/9/9/9/9/9/9 b 10pR2bP 3", position).fault, SfenFault::None);
  EXPECT_EQ(WriteSfen(position), "4k4/9/9/9/9/9/9/9/9 b RP2b10p 3");
  EXPECT_EQ(position.kingCell[Gote], CellOf(5, 1));
  // The board has no uppercase K. A missing king is no fault, and its cell stays 0.
  EXPECT_EQ(position.kingCell[Sente], 0);
}

TEST(SfenTest, BadTextsSayWhy) {
  struct Case {
    const char* text;
    const char* why;
  };
  // Characters count from 1. Two ranks with their slashes take 16, so the tenth p of the overlong
  // rank is number 26; with eight pawns it is the slash, number 25, that comes too early. A bad
  // move number is reported where it starts, as in "1x". Texts that parse but break a rule of
  // shogi name a square instead, file before rank: P3k4 has its pawn on 91.
  const Case cases[] = {
      {"", "empty SFEN"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNX b - 1",
       "a character that is no piece, count or '/' in the board at character 57"},
      {"lnsgkgsnl/1r5b1/pppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1",
       "a rank of more than nine squares at character 26"},
      {"lnsgkgsnl/1r5b1/pppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1",
       "a rank of fewer than nine squares at character 25"},
      {"lnsgkgsnl/1r6b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1",
       "a rank of more than nine squares at character 15"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1 b - 1", "the board does not have nine ranks at character 48"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL/9 b - 1",
       "the board does not have nine ranks at character 58"},
      {"lnsg+kgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1",
       "'+' before a piece that cannot promote at character 6"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL", "no side to move after the board at character 58"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL x - 1", "bad side to move (b or w) at character 59"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b",
       "no hands after the side to move ('-' for none) at character 60"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b K 1",
       "bad hands (such as 2P3p, or '-') at character 61"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b 0P 1",
       "bad hands (such as 2P3p, or '-') at character 62"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b 2 1",
       "bad hands (such as 2P3p, or '-') at character 62"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 0", "bad move number at character 63"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1x", "bad move number at character 63"},
      {"lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1 moves",
       "text after the move number at character 65"},
      {"startpos moves 7g7f", "text after the move number at character 10"},
      {"4k4/9/9/9/9/9/9/9/9 b 19P 1", "no shogi position: more pieces of a kind than a set holds"},
      {"4k4/9/9/9/9/9/9/9/4K3K b - 1", "no shogi position: two kings of one side (on 59)"},
      {"P3k4/9/9/9/9/9/9/9/4K4 b - 1", "no shogi position: a piece that can never move (on 91)"},
      {"4k4/9/9/9/9/9/9/8n/4K4 b - 1", "no shogi position: a piece that can never move (on 18)"},
      {"4k4/9/P8/9/P8/9/9/9/4K4 b - 1", "no shogi position: two pawns of a side on one file (on 95)"},
      {"4k4/4R4/9/9/9/9/9/9/4K4 b - 1", "no shogi position: the side not to move is in check (on 51)"},
  };
  for (const Case& c : cases) {
    ShogiPosition position;
    EXPECT_EQ(DescribeSfenResult(ReadSfen(c.text, position)), c.why) << c.text;
  }
}

TEST(SfenTest, UsiMovesNameLegalMovesOnly) {
  const ShogiPosition start = StartPosition();
  ShogiMove m;
  // The digit is the file and the letter the rank, a being 1, so 7g is rank 7 and 7f rank 6.
  ASSERT_TRUE(ReadUsiMove(start, "7g7f", m));
  EXPECT_EQ(m,
            (ShogiMove{static_cast<std::uint8_t>(CellOf(7, 7)), static_cast<std::uint8_t>(CellOf(7, 6)), Pawn, false}));
  EXPECT_EQ(UsiMove(m), "7g7f");
  // Rank e is 5, two squares ahead, out of a pawn's reach.
  EXPECT_FALSE(ReadUsiMove(start, "7g7e", m));
  // Both hands are empty in the opening, so there is no pawn to drop.
  EXPECT_FALSE(ReadUsiMove(start, "P*5e", m));
  ShogiPosition position;
  ASSERT_EQ(ReadSfen("4k4/9/9/9/9/9/9/9/4K4 b P 1", position).fault, SfenFault::None);
  ASSERT_TRUE(ReadUsiMove(position, "P*5e", m));
  // A dropped piece comes from no square, which the move shows as 0.
  EXPECT_EQ(m.from, 0);
}

}  // namespace
}  // namespace yaxo::rules
