/*
 * Does the work common to the record formats: it cuts text into lines and words, completes hands
 * given as the rest, tests moves and converts the outcome to the problem model. The order of calls
 * is StartPlay, then FindLegalMove and Play for each move, then FinishRecord; FailRecord ends that
 * path early. RecordPlay carries the state between them: start stays as it was set, now advances,
 * and moves and captured grow in step, which FinishRecord relies on. ReadRecords picks the reader
 * by format and returns at least one record, a failed one if need be.
 */
#include "records/record_reading.h"

#include <cstring>

#include "records/record_readers.h"

namespace yaxo::records {

bool LineReader::Next(std::string_view& line) {
  // A line feed at the end of the text starts no further line: "a\nb\n" gives two lines, an empty
  // text none.
  if (offset >= text.size()) return false;
  const std::size_t end = text.find('\n', offset);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end;
  line = text.substr(offset, stop - offset);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  offset = end == std::string_view::npos ? text.size() : end + 1;
  ++number;
  return true;
}

bool Eat(std::string_view& s, std::string_view word) {
  // substr stops at the end of s, so an s shorter than word simply compares unequal and is left as
  // it was.
  if (s.substr(0, word.size()) != word) return false;
  s.remove_prefix(word.size());
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  // Forwards, character by character: read backwards, 0x81 0x40 could be the
  // trail byte of one character and the lead of the next.
  std::size_t first = std::string_view::npos, last = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // A lead byte that ends the text counts as one byte, so s[i + 1] is not read past the end.
    const std::size_t length = text::IsLeadByte(b) && i + 1 < s.size() ? 2 : 1;
    const bool blank = b == ' ' || b == '\t' || (length == 2 && b == 0x81 && s[i + 1] == 0x40);
    if (!blank) {
      if (first == std::string_view::npos) first = i;
      // Just past the latest character that is no blank, so blanks in the middle stay: " a b "
      // gives first 1, last 4 and the result "a b".
      last = i + length;
    }
    i += length;
  }
  if (first == std::string_view::npos) return s.substr(0, 0);
  return s.substr(first, last - first);
}

std::string_view TrimLeadingBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ' || s[i] == '\t') {
      ++i;
    } else if (i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x81 && s[i + 1] == 0x40) {
      i += 2;
    } else {
      break;
    }
  }
  return s.substr(i);
}

bool IsBlankLine(std::string_view s) { return TrimBlanks(s).empty(); }

// The masked type drops side and promotion, so a promoted pawn counts as one of the set's pawns.
// With 18 pawns in the set, 10 on the board and 3 in the other hand, side gets 5.
void GiveRest(ShogiPosition& position, Side side) {
  int count[HandTypes] = {};
  for (int cell = 0; cell < CellCount; ++cell) {
    const PieceCode c = position.cell[cell];
    if (c == Empty || c == Wall) continue;
    const int t = c & TypeMask;
    if (t < HandTypes) ++count[t];
  }
  for (int t = 1; t < HandTypes; ++t) {
    const int rest = SetCount[t] - count[t] - position.hand[Opponent(side)][t];
    // More pieces than the set holds would give a negative rest, which would wrap to a large
    // number in the unsigned byte.
    position.hand[side][t] = static_cast<std::uint8_t>(rest > 0 ? rest : 0);
  }
}

// Completes a copy and compares the bytes of the hand. Entry 0 is untouched by GiveRest, so it
// cannot make a difference.
bool HoldsTheRest(const ShogiPosition& position, Side side) {
  ShogiPosition completed = position;
  GiveRest(completed, side);
  return std::memcmp(completed.hand[side], position.hand[side], sizeof position.hand[side]) == 0;
}

namespace {

std::string DescribeCheck(const PositionCheck& check) {
  std::string s = "no shogi position: ";
  s += PositionFaultText(check.fault);
  // A square is file * 10 + rank, so its two digits print directly; 0 means that the fault names
  // no square.
  if (check.square != 0) {
    s += " (on ";
    s += static_cast<char>('0' + check.square / 10);
    s += static_cast<char>('0' + check.square % 10);
    s += ")";
  }
  return s;
}

// 180 degrees round the board's centre, the sides swapped.
int TurnedCell(int cell) { return CellOf(10 - FileOf(cell), 10 - RankOf(cell)); }
// The exclusive or flips the side and keeps kind and promotion. Empty is kept apart, as flipping
// it would make a code that is no longer Empty.
PieceCode TurnedPiece(PieceCode c) { return c == Empty ? c : static_cast<PieceCode>(c ^ DefenderBit); }
// 33 becomes 77 and 21 becomes 89. The 0 of a drop must not come here: it would give 110.
Square TurnedSquare(Square s) { return static_cast<Square>((10 - s / 10) * 10 + (10 - s % 10)); }

ShogiPosition Turned(const ShogiPosition& p) {
  ShogiPosition t = EmptyPosition();
  for (int file = 1; file <= 9; ++file)
    for (int rank = 1; rank <= 9; ++rank) {
      const int cell = CellOf(file, rank);
      if (p.cell[cell] != Empty) PutPiece(t, TurnedCell(cell), TurnedPiece(p.cell[cell]));
    }
  std::memcpy(t.hand[Sente], p.hand[Gote], sizeof t.hand[Sente]);
  std::memcpy(t.hand[Gote], p.hand[Sente], sizeof t.hand[Gote]);
  // The side to move changes with the pieces and hands, so Gote to move comes out as Sente to
  // move.
  t.toMove = Opponent(p.toMove);
  return t;
}

}  // namespace

bool StartPlay(RecordPlay& play, const ShogiPosition& position, std::string& reason) {
  play.start = position;
  // Sente is completed against Gote's hand as given, then Gote against Sente's new one. With both
  // flags set and both hands empty, Sente gets every free piece and Gote none.
  for (Side side : {Sente, Gote})
    if (play.restHand[side]) GiveRest(play.start, side);
  const PositionCheck check = CheckPosition(play.start);
  if (check.fault != PositionFault::None) {
    reason = DescribeCheck(check);
    // now, moves and captured are not yet set here, so the play must not go on after a fault.
    return false;
  }
  play.now = play.start;
  play.moves.clear();
  play.captured.clear();
  return true;
}

void Play(RecordPlay& play, const ShogiMove& move) {
  play.moves.push_back(move);
  // Read before MakeMove, which puts the moved piece on this cell; Empty when nothing is taken.
  play.captured.push_back(play.now.cell[move.to]);
  MakeMove(play.now, move);
}

std::string SquareText(int cell) {
  std::string s;
  s += static_cast<char>('0' + FileOf(cell));
  s += static_cast<char>('0' + RankOf(cell));
  return s;
}

namespace {

// Ranks counted from the far edge the side moves towards: 1 is its last rank.
int Ahead(int cell, Side side) { return side == Sente ? RankOf(cell) : 10 - RankOf(cell); }

// Expects the kind of an unpromoted piece. For Gote, rank 9 counts as 1 and rank 8 as 2, so a
// knight is stuck on both and a pawn on rank 9 only.
bool CouldNeverMove(int kind, int to, Side side) {
  const int ahead = Ahead(to, side);
  return ((kind == Pawn || kind == Lance) && ahead == 1) || (kind == Knight && ahead <= 2);
}

bool PawnOnFile(const ShogiPosition& p, int file, Side side) {
  // The whole code is compared, so a promoted pawn or one of the other side does not count.
  const PieceCode pawn = static_cast<PieceCode>(Pawn | SideBit(side));
  for (int rank = 1; rank <= 9; ++rank)
    if (p.cell[CellOf(file, rank)] == pawn) return true;
  return false;
}

}  // namespace

// The shape of the move is tested first, with ranges checked before they index an array, and the
// move is played on a copy only once it has passed.
bool IsLegal(const ShogiPosition& p, const ShogiMove& m) {
  const Side us = p.toMove;
  if (m.to >= CellCount || p.cell[m.to] == Wall) return false;
  if (m.from == 0) {
    const int type = m.piece & TypeMask;
    // The piece must be the bare type with the mover's side: a promoted piece is never dropped.
    // The bounds on type also guard the index into the hand.
    if (m.promote || type < 1 || type >= HandTypes || m.piece != (type | SideBit(us))) return false;
    if (p.hand[us][type] == 0 || p.cell[m.to] != Empty || CouldNeverMove(type, m.to, us)) return false;
    if (type == Pawn && PawnOnFile(p, FileOf(m.to), us)) return false;
  } else {
    if (m.from >= CellCount) return false;
    const PieceCode c = p.cell[m.from];
    if (c == Empty || c == Wall || SideOf(c) != us || c != m.piece) return false;
    const PieceCode target = p.cell[m.to];
    if (target != Empty && SideOf(target) == us) return false;
    if (!Reaches(p, m.from, m.to)) return false;
    if (m.promote) {
      // One end in the furthest three ranks is enough: Sente may promote from rank 3 to rank 4,
      // but not from 4 to 5.
      if (!CanPromoteKind(c) || (Ahead(m.from, us) > 3 && Ahead(m.to, us) > 3)) return false;
    } else if ((c & PromotedBit) == 0 && CouldNeverMove(c & TypeMask, m.to, us)) {
      // Here promotion is forced. A piece that is already promoted is exempt, as it can still move
      // from the last ranks.
      return false;
    }
  }
  ShogiPosition next = p;
  MakeMove(next, m);
  // Testing after the move covers a pinned piece, a king stepping into attack and a check left
  // unanswered alike. A kingCell of 0 means that the side has no king, and there is nothing to
  // test.
  if (next.kingCell[us] != 0 && IsAttacked(next, next.kingCell[us], Opponent(us))) return false;
  // 打ち歩詰め: a pawn dropped to mate.
  if (m.from == 0 && (m.piece & TypeMask) == Pawn && InCheck(next) && !HasLegalMove(next)) return false;
  return true;
}

// from must be a valid cell index, as it is used before IsLegal tests the range. A piece of 0 with
// an origin accepts whatever the mover has there; move is written only on success.
bool FindLegalMove(const ShogiPosition& position, int from, int to, PieceCode piece, bool promote, ShogiMove& move,
                   std::string& reason) {
  const PieceCode side = SideBit(position.toMove);
  if (from != 0) {
    const PieceCode c = position.cell[from];
    if (c == Empty || c == Wall || SideOf(c) != position.toMove) {
      reason = "no piece of the side to move on " + SquareText(from);
      return false;
    }
    if (piece != 0 && c != (piece | side)) {
      reason = "the piece on " + SquareText(from) + " is another one";
      return false;
    }
    // The full code, with side and promotion, since IsLegal demands the exact piece on the origin.
    piece = c;
  } else if ((piece & TypeMask) >= HandTypes || position.hand[position.toMove][piece & TypeMask] == 0) {
    reason = "no such piece in hand";
    return false;
  } else {
    piece = static_cast<PieceCode>((piece & TypeMask) | side);
  }
  const ShogiMove m{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), piece, promote};
  if (!IsLegal(position, m)) {
    reason = "not a legal move";
    return false;
  }
  move = m;
  return true;
}

// record.line must be set before, because a record without moves is reported on it.
void FinishRecord(const RecordPlay& play, RecordText& record) {
  const bool turn = play.start.toMove == Gote;
  record.turned = turn;
  record.initial = ToProblemPosition(turn ? Turned(play.start) : play.start);
  const Side defender = turn ? Sente : Gote;  // in the record's own orientation
  record.initial.flags = play.restHand[defender] ? 0 : DefenderHandShown;
  if (play.moves.empty()) {
    FailRecord(record, record.line, "", "no moves");
    // Set after FailRecord, which clears it; initial and turned, filled above, survive that call.
    record.positionOnly = true;
    return;
  }
  record.moves.clear();
  record.moves.reserve(play.moves.size());
  for (std::size_t i = 0; i < play.moves.size(); ++i) {
    const ShogiMove& m = play.moves[i];
    Move out{};
    out.piece = m.piece;
    out.from = m.from == 0 ? 0 : SquareOf(m.from);
    out.to = SquareOf(m.to);
    out.captured = play.captured[i];
    out.pieceAfter = PieceAfter(m);
    if (turn) {
      out.piece = TurnedPiece(out.piece);
      // A drop keeps its 0. In a turned record a move from 33 to 22 becomes one from 77 to 88.
      if (out.from != 0) out.from = TurnedSquare(out.from);
      out.to = TurnedSquare(out.to);
      out.captured = TurnedPiece(out.captured);
      out.pieceAfter = TurnedPiece(out.pieceAfter);
    }
    record.moves.push_back(out);
  }
  // Grown move by move: trimmed, since every record of the file stays in memory.
  record.moveTexts.shrink_to_fit();
  record.moveTextEnds.shrink_to_fit();
  record.ok = true;
}

// Clears the moves and their texts together but keeps line, title, author and position. The token
// is copied, so the record does not depend on the text it was cut from.
void FailRecord(RecordText& record, int line, std::string_view token, std::string reason) {
  record.ok = false;
  record.positionOnly = false;
  record.moves.clear();
  record.moveTexts.clear();
  record.moveTextEnds.clear();
  record.faultLine = line;
  record.faultToken = std::string(token);
  record.faultReason = std::move(reason);
}

bool RecordLimitReached(std::vector<RecordText>& records, int line) {
  // The notice comes on top of the limit, as record 10001. The caller must stop on true, since
  // another call would add another notice.
  if (records.size() < MaxRecordsPerFile) return false;
  RecordText rest;
  rest.line = line;
  FailRecord(rest, line, "",
             "more than " + std::to_string(MaxRecordsPerFile) + " records: the rest of the file is not read");
  records.push_back(std::move(rest));
  return true;
}

std::vector<RecordText> ReadRecords(RecordFormat format, std::string_view cp932Text) {
  std::vector<RecordText> records;
  switch (format) {
    case RecordFormat::Kif:
    case RecordFormat::Ki2:
      records = ReadKifRecords(cp932Text);
      break;
    case RecordFormat::Csa:
      records = ReadCsaRecords(cp932Text);
      break;
    case RecordFormat::Sfen:
      records = ReadSfenRecords(cp932Text);
      break;
    case RecordFormat::Ykz:
      break;
  }
  if (records.empty()) {
    RecordText none;
    FailRecord(
        none, 0, "",
        format == RecordFormat::Ykz ? "a .ykz collection is read by the collection reader" : "no record in the file");
    records.push_back(std::move(none));
  }
  return records;
}

}  // namespace yaxo::records
