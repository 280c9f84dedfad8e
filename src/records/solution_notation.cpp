#include "records/solution_notation.h"

#include <cstdint>
#include <cstring>

#include "problem/move_list.h"
#include "problem/position.h"
#include "records/collection_lines.h"
#include "records/reader_report.h"
#include "text/cp932.h"
#include "text/cp932_string.h"

namespace yaxo {

namespace {

// Traditional notation's modifiers: they say which of several pieces moves,
// which the move's origin square already tells.
const char* const Modifiers[] = {CP932("上"), CP932("直"), CP932("行"), CP932("右"),
                                 CP932("左"), CP932("寄"), CP932("引"), CP932("跳")};

bool IsSquareDigit(char c) { return c >= '1' && c <= '9'; }

// Two digits 1-9 not followed by a third: file * 10 + rank.
bool ReadDigitPair(const char* p, Square& square) {
  if (!IsSquareDigit(p[0]) || !IsSquareDigit(p[1]) || IsSquareDigit(p[2])) return false;
  square = static_cast<Square>((p[0] - '0') * 10 + (p[1] - '0'));
  return true;
}

bool IsSolutionEnd(const char* token, std::size_t length) {
  static constexpr auto EndToken = CP932_ARRAY("まで");
  return length == sizeof EndToken - 1 && std::memcmp(token, EndToken.data(), length) == 0;
}

// Character by character, so that a match never straddles a double-byte character.
bool ContainsWord(const char* line, const char* word) {
  for (const char* p = line; *p != '\0'; p += text::CharLength(p))
    if (text::StartsWith(p, word)) return true;
  return false;
}

// The rebirth square, after the mark that opens it in either notation ("(" or
// "/"): two digits and the name of the piece that is put back there.
RejectReason ReadRebirth(const char* p, Move& m) {
  Square square = 0;
  if (!ReadDigitPair(p, square)) return RejectReason::NoSquare;
  if (RecognisePieceName(p + 2) == 0) return RejectReason::NoPieceName;
  m.rebirth = square;
  return RejectReason::NoReason;
}

// Calls visit(token, length) for each token of the line until it returns false.
template <typename Visit>
bool ForEachToken(const char* line, Visit visit) {
  const char* p = line;
  for (;;) {
    while (*p != '\0' && IsTokenBlank(*p)) ++p;
    if (*p == '\0') return true;
    const char* start = p;
    while (!IsTokenBlank(*p)) ++p;
    if (!visit(start, static_cast<std::size_t>(p - start))) return false;
  }
}

RejectReason ParseFromTo(const char* p, PieceCode side, Move& m) {
  Square square = 0;
  m.piece = static_cast<PieceCode>(RecognisePieceName(p) | side);
  p += 2;
  if (*p == '-') {
    m.from = 0;
    ++p;
  } else if (ReadDigitPair(p, square)) {
    m.from = square;
    p += 2;
    if (*p == '-') {
      ++p;
    } else if (*p == 'x') {
      ++p;
      const int taken = RecognisePieceName(p);
      if (taken == 0) return RejectReason::NoPieceName;
      m.captured = static_cast<PieceCode>(taken | (side ^ DefenderBit));
      p += 2;
    } else {
      return RejectReason::BadOrigin;
    }
  } else {
    return RejectReason::NoSquare;
  }
  if (!ReadDigitPair(p, square)) return RejectReason::NoSquare;
  m.to = square;
  p += 2;
  if (*p == '=') {
    ++p;
    const int after = RecognisePieceName(p);
    if (after == 0) return RejectReason::NoPieceName;
    m.pieceAfter = static_cast<PieceCode>(after | side);
    p += 2;
  } else {
    m.pieceAfter = m.piece;
  }
  if (*p == '(') return ReadRebirth(p + 1, m);
  return RejectReason::NoReason;
}

RejectReason ParseTraditional(const char* p, PieceCode side, const Move& previous, bool firstMove, Move& m) {
  Square square = 0;
  if (ReadDigitPair(p, square)) {
    m.to = square;
  } else {
    // "同": the previous move's destination; move 1 has none.
    if (firstMove) return RejectReason::SameInFirstMove;
    m.to = previous.to;
  }
  p += 2;
  const int code = RecognisePieceName(p);
  if (code == 0) return RejectReason::NoPieceName;
  m.piece = static_cast<PieceCode>(code | side);
  p += 2;
  for (bool skipped = true; skipped;) {
    skipped = false;
    for (const char* modifier : Modifiers)
      if (text::StartsWith(p, modifier)) {
        p += 2;
        skipped = true;
      }
  }
  m.pieceAfter = m.piece;
  if (text::StartsWith(p, CP932("成"))) {
    m.pieceAfter = static_cast<PieceCode>(m.piece | PromotedBit);
    p += 2;
  }
  if (text::StartsWith(p, CP932("打"))) {
    m.from = 0;
  } else if (*p == '(') {
    ++p;
    if (!ReadDigitPair(p, square)) return RejectReason::NoSquare;
    m.from = square;
    m.captured = currentPosition.board[m.to];
    p += 2;
    if (*p == 'x') {
      ++p;
      if (RecognisePieceName(p) == 0) return RejectReason::NoPieceName;
      p += 2;
    }
    if (*p != ')') return RejectReason::NoCloseParenthesis;
    ++p;
    if (*p == '/') return ReadRebirth(p + 1, m);
  }
  // Anything else leaves `from` at 0: the move is read as a drop.
  return RejectReason::NoReason;
}

// Parses one token into moves[entry] and applies it; side is the side of an
// unmarked token and becomes the side of the next one.
RejectReason ParseToken(const char* token, std::int32_t entry, PieceCode& side) {
  const char* p = token;
  PieceCode tokenSide = side;
  for (;;) {
    if (text::StartsWith(p, CP932("▲"))) {
      tokenSide = 0;
    } else if (text::StartsWith(p, CP932("△"))) {
      tokenSide = DefenderBit;
    } else {
      break;
    }
    p += 2;
  }
  Move& m = problem.moves[entry];
  Square square = 0;
  RejectReason reason;
  if (RecognisePieceName(p) != 0) {
    reason = ParseFromTo(p, tokenSide, m);
  } else if (ReadDigitPair(p, square) || text::StartsWith(p, CP932("同"))) {
    reason = ParseTraditional(p, tokenSide, problem.moves[entry - 1], entry == 1, m);
  } else {
    reason = RejectReason::NoNotation;
  }
  if (reason != RejectReason::NoReason) return reason;
  if (readerReportHook != nullptr) reason = ExplainRejection(m);
  if (ApplyMove(m) == MoveOutcome::Rejected)
    return reason != RejectReason::NoReason ? reason : RejectReason::NotOnOrigin;
  side = tokenSide ^ DefenderBit;
  return RejectReason::NoReason;
}

void DropMoveList() {
  problem.moveCount = 0;
  FreeMoveList(problem.moves);
  problem.moves = nullptr;
  moveTokens.clear();
}

// The caption shows a record's own token where notation cannot write the
// move; a solution longer than any real problem keeps none, so that a huge
// one costs its move list only.
constexpr std::int64_t MaxTokenMoves = 1 << 16;

// Whether the line holds the token "まで" standing alone.
bool HoldsSolutionEnd(const char* line) {
  return !ForEachToken(line, [](const char* token, std::size_t length) { return !IsSolutionEnd(token, length); });
}

struct FirstPass {
  SolutionEnd end;
  std::int64_t count;  // the tokens before "まで"
  long pieces;         // the pieces read
};

// First pass: the number of tokens before "まで". The record's end line can
// never be a move, so counting stops there.
FirstPass CountMoves() {
  std::int64_t count = 0;
  long pieces = 0;
  bool found = false;
  while (!found) {
    if (!ReadCollectionLine()) {
      Report(ReportEvent::NoSolutionEnd);
      return {SolutionEnd::AtFileEnd, 0, pieces};
    }
    ++pieces;
    if (recordEndMarker[0] != '\0' && text::StartsWith(lineBuffer, recordEndMarker)) {
      Report(ReportEvent::NoSolutionEnd, CollectionLineNumber(), lineBuffer);
      return {SolutionEnd::AtEndLine, 0, pieces};
    }
    ForEachToken(lineBuffer, [&](const char* token, std::size_t length) {
      if (IsSolutionEnd(token, length)) {
        found = true;
        return false;
      }
      ++count;
      return true;
    });
  }
  return {SolutionEnd::Found, count, pieces};
}

// What one token of the second pass did to the parse.
enum class TokenStep { Next, Ended, Failed };

// Both passes read the same tokens unless the file changed in between: the
// entry after the last counted move must be "まで", and only that one.
bool OutOfStep(std::int32_t entry, const char* token, std::size_t length) {
  return entry > problem.moveCount + 1 || (IsSolutionEnd(token, length) && entry != problem.moveCount + 1);
}

// Parses and applies one move token as the given entry; a rejected token is
// reported with its reason.
bool TakeMoveToken(const char* token, std::size_t length, std::int32_t entry, PieceCode& side) {
  char text[LineBufferSize];
  std::memcpy(text, token, length);
  text[length] = '\0';
  RejectReason reason = ParseToken(text, entry, side);
  if (reason == RejectReason::NoReason) {
    if (!moveTokens.empty()) moveTokens.emplace_back(text, length);
    Report(ReportEvent::MoveRead, CollectionLineNumber(), text);
    return true;
  }
  // The half's own fault says little: a long line was cut into pieces.
  if (readerReportHook != nullptr && TokenSplitByCut(token, length)) reason = RejectReason::SplitByCut;
  Report(ReportEvent::TokenRejected, CollectionLineNumber(), text, reason);
  return false;
}

TokenStep TakeToken(const char* token, std::size_t length, std::int32_t& entry, PieceCode& side) {
  ++entry;
  if (OutOfStep(entry, token, length)) {
    Report(ReportEvent::TokenRejected, CollectionLineNumber(), "", RejectReason::FileEnded);
    return TokenStep::Failed;
  }
  if (IsSolutionEnd(token, length)) {
    problem.moves[entry] = EndOfSolutionMove;
    return TokenStep::Ended;
  }
  return TakeMoveToken(token, length, entry, side) ? TokenStep::Next : TokenStep::Failed;
}

// Second pass: every token up to "まで" becomes the next entry and is applied
// at once; false when one failed (and was reported) or the file ended first.
// With lineRead, the section's first piece is already in lineBuffer.
bool ParseMoves(PieceCode side, bool lineRead) {
  std::int32_t entry = 0;
  TokenStep step = TokenStep::Next;
  for (; step == TokenStep::Next; lineRead = false) {
    if (!lineRead && !ReadCollectionLine()) {
      Report(ReportEvent::TokenRejected, CollectionLineNumber(), "", RejectReason::FileEnded);
      return false;
    }
    ForEachToken(lineBuffer, [&](const char* token, std::size_t length) {
      step = TakeToken(token, length, entry, side);
      return step == TokenStep::Next;
    });
  }
  return step == TokenStep::Ended;
}

}  // namespace

SolutionEnd ParseSolution(const char* rule) {
  DropMoveList();
  LineMark sectionStart;
  if (!MarkCollectionLine(sectionStart)) return SolutionEnd::AtFileEnd;

  const FirstPass pass = CountMoves();
  if (pass.end != SolutionEnd::Found) return pass.end;
  const std::int64_t count = pass.count;
  if (count > INT32_MAX - 2) {
    Report(ReportEvent::AllocationFailed);
    return pass.end;
  }
  problem.moves = AllocateMoveList(count + 2);
  if (problem.moves == nullptr) {
    Report(ReportEvent::AllocationFailed);
    return pass.end;
  }
  problem.moveCount = static_cast<std::int32_t>(count);
  if (count <= MaxTokenMoves) {
    moveTokens.reserve(static_cast<std::size_t>(count) + 1);
    moveTokens.emplace_back();  // entry 0, as the move list's
  }
  // A section of one piece is still in lineBuffer, with the reader just
  // after it, as reading it again would leave both.
  const bool onePiece = pass.pieces == 1;
  if (!onePiece && !SeekCollectionLine(sectionStart)) {
    DropMoveList();
    return pass.end;
  }

  // A self-mate or a repetition problem with an odd number of moves starts with the defender.
  const bool oddStart = (ContainsWord(rule, CP932("自殺")) || ContainsWord(rule, CP932("千日手"))) && count % 2 == 1;
  const PieceCode side = oddStart ? DefenderBit : 0;
  std::memcpy(&currentPosition, &problem.initial, sizeof(Position));

  if (!ParseMoves(side, onePiece)) {
    DropMoveList();
    return pass.end;
  }
  if (problem.moveCount == 0) Report(ReportEvent::EmptySolution, CollectionLineNumber());
  return pass.end;
}

bool ReadOnToSolutionEnd() {
  while (!HoldsSolutionEnd(lineBuffer))
    if (!ReadCollectionLine()) return false;
  return true;
}

}  // namespace yaxo
