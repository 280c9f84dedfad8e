/*
 * Converts positions and moves between SFEN or USI text and the rules engine's structures. Reading
 * goes through a Reader that walks one pointer over the text: board, side, hands and move number
 * in that order, each step starting where the last one stopped. The first fault ends the walk, and
 * the pointer's place then becomes the offset in the result. Only a text read in full is put to
 * CheckPosition. Writing scans the same squares in the same order, and a USI move is read by
 * writing out the legal moves and comparing.
 */
#include "rules/sfen.h"

#include <cstring>

namespace yaxo::rules {
namespace {

// SFEN letters by piece type 1..8.
constexpr char Letters[] = " PLNSGBRK";

// The type a letter names, either case, or 0.
int TypeOfLetter(char c) {
  // Only a to z is shifted, so digits, '+' and the closing NUL pass through unchanged and match no
  // piece.
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  // Letters[0] is padding that makes index equal type. The loop ends at KingType, before the
  // array's own NUL, so an ended text yields 0 and not a match.
  for (int t = Pawn; t <= KingType; ++t)
    if (Letters[t] == upper) return t;
  return 0;
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Holds the text and the output by pointer and reference, so both must outlive it, and the text
// must end in NUL. A step that fails has to leave p_ on the character to report, because Fail
// computes the offset from it.
class Reader {
 public:
  Reader(const char* text, ShogiPosition& out) : text_(text), p_(text), out_(out) {}

  SfenResult Read() {
    // Clears whatever the caller had in out; it also sets move number 1, which stays when the text
    // gives none.
    out_ = EmptyPosition();
    SkipSpaces();
    if (*p_ == '\0') return Fail(SfenFault::Empty);
    // The word must end here: "startposx" goes on to ReadBoard, where 's' is taken as a silver and
    // 't' fails at offset 1.
    if (std::strncmp(p_, "startpos", 8) == 0 && (p_[8] == '\0' || p_[8] == ' ')) {
      p_ += 8;
      out_ = StartPosition();
      SkipSpaces();
      return *p_ == '\0' ? Done() : Fail(SfenFault::TrailingText);
    }
    if (std::strncmp(p_, "sfen ", 5) == 0) p_ += 5;
    SfenFault fault = ReadBoard();
    if (fault == SfenFault::None) fault = ReadSide();
    if (fault == SfenFault::None) fault = ReadHands();
    if (fault == SfenFault::None) fault = ReadMoveNumber();
    if (fault != SfenFault::None) return Fail(fault);
    // Rules of the game come last, so a fault of the text is reported before a fault of the
    // position. The latter has a square instead of an offset, hence the 0.
    const PositionCheck check = CheckPosition(out_);
    if (check.fault != PositionFault::None) return {SfenFault::BadPosition, 0, check};
    return Done();
  }

 private:
  SfenResult Done() const { return {SfenFault::None, 0, {PositionFault::None, 0, 0}}; }
  SfenResult Fail(SfenFault fault) const {
    return {fault, static_cast<std::size_t>(p_ - text_), {PositionFault::None, 0, 0}};
  }
  void SkipSpaces() {
    while (*p_ == ' ') ++p_;
  }

  // Counts file down from 9 as squares are filled. For "1r5b1": 1 leaves file 8, the rook goes
  // there, 5 leads from 7 to 2, the bishop goes there, and the last 1 brings file to 0, a full
  // rank.
  SfenFault ReadBoard() {
    int file = 9;  // the next square's file
    for (rank_ = 1;; ++p_) {
      const char c = *p_;
      if (c == '/' || c == ' ' || c == '\0') {
        // Length is tested before the number of ranks, so a short last rank is RankTooShort even
        // when ranks are missing too. On success p_ stays on the space, or the end, that closed
        // the board.
        if (file != 0) return SfenFault::RankTooShort;
        if (c != '/') return rank_ == 9 ? SfenFault::None : SfenFault::WrongRankCount;
        // A tenth rank is refused at its '/', before a piece could be put on a row below the
        // board.
        if (++rank_ > 9) return SfenFault::WrongRankCount;
        file = 9;
      } else if (c >= '1' && c <= '9') {
        file -= c - '0';
        if (file < 0) return SfenFault::RankTooLong;
      } else {
        const bool promoted = c == '+';
        if (promoted) ++p_;
        const int type = TypeOfLetter(*p_);
        // '+' before a character that names no piece is BadPromotion, but '+' as the very end of
        // the text is BadBoardChar.
        if (type == 0) return promoted && *p_ != '\0' ? SfenFault::BadPromotion : SfenFault::BadBoardChar;
        PieceCode piece = static_cast<PieceCode>(type | (IsLower(*p_) ? DefenderBit : 0));
        if (promoted) {
          if (!CanPromoteKind(piece)) return SfenFault::BadPromotion;
          piece = static_cast<PieceCode>(piece | PromotedBit);
        }
        // Must precede PutPiece: file 0 is the Wall column, and a piece there would break the
        // border that stops moves.
        if (file == 0) return SfenFault::RankTooLong;
        PutPiece(out_, CellOf(file, rank_), piece);
        --file;
      }
    }
  }

  SfenFault ReadSide() {
    SkipSpaces();
    if (*p_ == '\0') return SfenFault::NoSide;
    // The letter has to stand alone, so "bw" is refused. The second character is looked at only
    // after a 'b' or 'w', never past the NUL.
    if ((*p_ != 'b' && *p_ != 'w') || (p_[1] != ' ' && p_[1] != '\0')) return SfenFault::BadSide;
    out_.toMove = *p_ == 'b' ? Sente : Gote;
    ++p_;
    return SfenFault::None;
  }

  // Adds up counts and letters until a space or the end. A letter without a count is one piece,
  // and repeated letters add: "2PP" gives three pawns. Whether a set holds that many is left to
  // CheckPosition.
  SfenFault ReadHands() {
    SkipSpaces();
    if (*p_ == '\0') return SfenFault::NoHands;
    if (*p_ == '-') {
      ++p_;
      return *p_ == ' ' || *p_ == '\0' ? SfenFault::None : SfenFault::BadHand;
    }
    while (*p_ != ' ' && *p_ != '\0') {
      int count = 1;
      if (IsDigit(*p_)) {
        count = 0;
        while (IsDigit(*p_) && count <= 99) count = count * 10 + (*p_++ - '0');
        if (count == 0 || count > 99) return SfenFault::BadHand;
      }
      const int type = TypeOfLetter(*p_);
      if (type == 0 || type == KingType) return SfenFault::BadHand;
      std::uint8_t& entry = out_.hand[IsLower(*p_) ? Gote : Sente][type];
      // Bounds the sum of repeated entries as well, which keeps it within the eight bits of the
      // hand entry.
      if (entry + count > 99) return SfenFault::BadHand;
      entry = static_cast<std::uint8_t>(entry + count);
      ++p_;
    }
    return SfenFault::None;
  }

  SfenFault ReadMoveNumber() {
    SkipSpaces();
    if (*p_ == '\0') return SfenFault::None;
    long number = 0;
    const char* start = p_;
    while (IsDigit(*p_) && number <= 0x7FFFFFFF) number = number * 10 + (*p_++ - '0');
    if (p_ == start || number == 0 || number > 0x7FFFFFFF || (*p_ != ' ' && *p_ != '\0')) {
      // Back to the first character of the number, so the message points at its start and not at
      // the digit where reading stopped.
      p_ = start;
      return SfenFault::BadMoveNumber;
    }
    out_.moveNumber = static_cast<int>(number);
    SkipSpaces();
    return *p_ == '\0' ? SfenFault::None : SfenFault::TrailingText;
  }

  const char* text_;
  const char* p_;
  ShogiPosition& out_;
  int rank_ = 1;
};

// Each fault's words; the rank or the character is added after it.
const char* FaultWords(SfenFault fault) {
  // There is no default: a new SfenFault needs its own case, or its message is the empty string.
  switch (fault) {
    case SfenFault::None:
      return "good";
    case SfenFault::Empty:
      return "empty SFEN";
    case SfenFault::BadBoardChar:
      return "a character that is no piece, count or '/' in the board";
    case SfenFault::BadPromotion:
      return "'+' before a piece that cannot promote";
    case SfenFault::RankTooLong:
      return "a rank of more than nine squares";
    case SfenFault::RankTooShort:
      return "a rank of fewer than nine squares";
    case SfenFault::WrongRankCount:
      return "the board does not have nine ranks";
    case SfenFault::NoSide:
      return "no side to move after the board";
    case SfenFault::BadSide:
      return "bad side to move (b or w)";
    case SfenFault::NoHands:
      return "no hands after the side to move ('-' for none)";
    case SfenFault::BadHand:
      return "bad hands (such as 2P3p, or '-')";
    case SfenFault::BadMoveNumber:
      return "bad move number";
    case SfenFault::TrailingText:
      return "text after the move number";
    case SfenFault::BadPosition:
      return "no shogi position";
  }
  return "";
}

}  // namespace

SfenResult ReadSfen(const char* text, ShogiPosition& out) { return Reader(text, out).Read(); }

std::string DescribeSfenResult(const SfenResult& result) {
  std::string s = FaultWords(result.fault);
  // These two have no place in the text worth naming, so the words stand alone.
  if (result.fault == SfenFault::None || result.fault == SfenFault::Empty) return s;
  if (result.fault == SfenFault::BadPosition) {
    s += ": ";
    s += PositionFaultText(result.position.fault);
    if (result.position.square != 0) {
      s += " (on ";
      // The square is file * 10 + rank, so 53 prints as '5' and '3'.
      s += static_cast<char>('0' + result.position.square / 10);
      s += static_cast<char>('0' + result.position.square % 10);
      s += ")";
    }
    return s;
  }
  // Offsets count from 0, messages from 1: offset 39 is "character 40".
  s += " at character " + std::to_string(result.offset + 1);
  return s;
}

std::string WriteSfen(const ShogiPosition& position) {
  std::string s;
  for (int rank = 1; rank <= 9; ++rank) {
    if (rank > 1) s += '/';
    int empty = 0;
    for (int file = 9; file >= 1; --file) {
      const PieceCode c = position.cell[CellOf(file, rank)];
      if (c == Empty) {
        ++empty;
        continue;
      }
      // A run of empty squares is written only when a piece or the end of the rank closes it; the
      // reset keeps it from being counted again.
      if (empty > 0) s += static_cast<char>('0' + empty);
      empty = 0;
      if ((c & PromotedBit) != 0) s += '+';
      const char letter = Letters[c & TypeMask];
      s += (c & DefenderBit) != 0 ? static_cast<char>(letter - 'A' + 'a') : letter;
    }
    if (empty > 0) s += static_cast<char>('0' + empty);
  }
  s += position.toMove == Sente ? " b " : " w ";
  // Remembers where the hands begin; if nothing was added by the end of the loop, both hands are
  // empty and '-' is written.
  const std::size_t handsAt = s.size();
  for (int side = 0; side < 2; ++side)
    for (int t = Rook; t >= Pawn; --t) {
      const int n = position.hand[side][t];
      if (n == 0) continue;
      if (n > 1) s += std::to_string(n);
      s += side == Sente ? Letters[t] : static_cast<char>(Letters[t] - 'A' + 'a');
    }
  if (s.size() == handsAt) s += '-';
  s += ' ' + std::to_string(position.moveNumber);
  return s;
}

namespace {

// Inverse of CellOf: cell 87 has file 7 and rank 8 - 1 = 7, giving "7g".
void AppendUsiSquare(std::string& s, int cell) {
  s += static_cast<char>('0' + FileOf(cell));
  s += static_cast<char>('a' + RankOf(cell) - 1);
}

}  // namespace

std::string UsiMove(const ShogiMove& move) {
  std::string s;
  // A from of 0 marks a drop, written with an uppercase letter for either side.
  if (move.from == 0) {
    s += Letters[move.piece & TypeMask];
    s += '*';
  } else {
    AppendUsiSquare(s, move.from);
  }
  AppendUsiSquare(s, move.to);
  if (move.promote) s += '+';
  return s;
}

// Needs no parser of its own: text must equal the written form of a legal move exactly, so case
// and a missing or extra '+' matter. When nothing matches, move is left as it was.
bool ReadUsiMove(const ShogiPosition& position, const char* text, ShogiMove& move) {
  MoveList list;
  GenerateLegalMoves(position, list);
  for (const ShogiMove& m : list)
    if (UsiMove(m) == text) {
      move = m;
      return true;
    }
  return false;
}

}  // namespace yaxo::rules
