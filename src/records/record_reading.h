// What the KIF/KI2, CSA and SFEN readers share: lines of the text, the
// position and moves of the record being read, the legal-move check of each
// move, and the record turned round into the problem model. Used only by
// kif_reader.cpp, csa_reader.cpp, sfen_reader.cpp and record_readers.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_formats.h"
#include "rules/move_generation.h"
#include "rules/shogi_position.h"
#include "text/cp932.h"

// A CP932 literal as a std::string_view of its bytes.
#define CP932_VIEW(s) (std::string_view(CP932_ARRAY(s).data(), sizeof(CP932_ARRAY(s)) - 1))

namespace yaxo::records {

// Records are read and written in the rules engine's vocabulary: positions,
// cells, pieces and legal moves.
using namespace rules;

// The lines of a text one by one, numbered from 1, each without its CR LF or
// LF (a CP932 trail byte is never 0x0A or 0x0D).
struct LineReader {
  std::string_view text;
  std::size_t offset = 0;
  int number = 0;
  bool Next(std::string_view& line);
};

// Whether s begins with word; on a match the word is taken off s.
bool Eat(std::string_view& s, std::string_view word);
// Blanks (ASCII spaces, tabs and the full-width space) taken off the front or the end.
std::string_view TrimBlanks(std::string_view s);
// Blanks taken off the front only: a reader stepping through the words of a
// long line calls this for each word, where TrimBlanks would scan the rest of
// the line to its end every time.
std::string_view TrimLeadingBlanks(std::string_view s);
bool IsBlankLine(std::string_view s);

// The record being read: the position before the first move, the position
// now, and the moves played so far (each legal).
struct RecordPlay {
  ShogiPosition start;
  ShogiPosition now;
  std::vector<ShogiMove> moves;
  std::vector<PieceCode> captured;    // what stood on each move's `to`
  bool restHand[2] = {false, false};  // a side's hand was given as the rest of the set
};

// Sets start and now from a position built by a reader: completes a hand
// given as the rest, then checks the rules of the position. On a fault,
// returns false and the reason ("no shogi position: two pawns of a side on
// one file (on 53)").
bool StartPlay(RecordPlay& play, const ShogiPosition& position, std::string& reason);

// The hand of side completed to every piece that is neither on the board nor
// in the other side's hand.
void GiveRest(ShogiPosition& position, Side side);

// Whether the hand of side is exactly what GiveRest would give it.
bool HoldsTheRest(const ShogiPosition& position, Side side);

// Plays move (legal on play.now) and records it.
void Play(RecordPlay& play, const ShogiMove& move);

// Whether move is legal on position, by the rules the move generator keeps
// (promotion zone and forced promotion, dead drops, 二歩, 打ち歩詰め, the
// mover's king left attacked), without generating every move: a defender
// holding the rest of the set has hundreds of drops.
bool IsLegal(const ShogiPosition& position, const ShogiMove& move);

// The legal move of position from `from` (a cell, 0 for a drop of piece) to
// `to`, promoting or not; false when there is none, with the reason.
bool FindLegalMove(const ShogiPosition& position, int from, int to, PieceCode piece, bool promote, ShogiMove& move,
                   std::string& reason);

// The record into the problem model (turned round when gote moved first);
// sets ok, or fails with "no moves" when there are none.
void FinishRecord(const RecordPlay& play, RecordText& record);

// Fails record: ok false, and where and why.
void FailRecord(RecordText& record, int line, std::string_view token, std::string reason);

// Before a record that begins on line: when the file has given
// MaxRecordsPerFile records already, adds the record that says the rest is
// not read and returns true.
bool RecordLimitReached(std::vector<RecordText>& records, int line);

// "77" for a cell, for reasons.
std::string SquareText(int cell);

// Readers by format (record_readers.cpp dispatches to them).
std::vector<RecordText> ReadKifRecords(std::string_view text);
std::vector<RecordText> ReadCsaRecords(std::string_view text);
std::vector<RecordText> ReadSfenRecords(std::string_view text);

}  // namespace yaxo::records
