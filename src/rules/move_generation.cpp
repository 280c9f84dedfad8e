#include "rules/move_generation.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

namespace yaxo::rules {
namespace {

// The eight line directions in pairs, so that the opposite of i is i ^ 1:
// towards rank 1 and back, towards file 1 and back, and the two diagonals.
constexpr int Dir[8] = {-10, +10, -1, +1, -11, +11, -9, +9};
constexpr int Opposite(int i) { return i ^ 1; }
// A knight's two jumps, by side.
constexpr int KnightJump[2][2] = {{-21, -19}, {+19, +21}};

struct PieceTables {
  std::uint8_t step[128];   // the directions a piece steps one square in, as Dir bits
  std::uint8_t slide[128];  // the directions it slides along
  // The same, only for the pieces of one side: a lookup that is 0 for
  // Empty, Wall and the other side's pieces spares the owner test.
  std::uint8_t sideStep[2][128];
  std::uint8_t sideSlide[2][128];
  bool canLand[2][128];  // Empty or the other side's piece
  bool own[2][128];
};

constexpr std::uint8_t Bits(std::initializer_list<int> deltas, bool flip) {
  std::uint8_t bits = 0;
  for (int d : deltas)
    for (int i = 0; i < 8; ++i)
      if (Dir[i] == (flip ? -d : d)) bits = static_cast<std::uint8_t>(bits | (1u << i));
  return bits;
}

constexpr PieceTables MakeTables() {
  PieceTables t{};
  for (int side = 0; side < 2; ++side) {
    const bool flip = side == Gote;
    const PieceCode bit = side == Gote ? DefenderBit : 0;
    const std::uint8_t gold = Bits({-10, -11, -9, -1, +1, +10}, flip);
    const std::uint8_t orthogonal = Bits({-10, +10, -1, +1}, flip);
    const std::uint8_t diagonal = Bits({-11, +11, -9, +9}, flip);
    auto set = [&](int code, std::uint8_t step, std::uint8_t slide) {
      t.step[code | bit] = step;
      t.slide[code | bit] = slide;
    };
    set(Pawn, Bits({-10}, flip), 0);
    set(Lance, 0, Bits({-10}, flip));
    set(Knight, 0, 0);
    set(Silver, Bits({-10, -11, -9, +11, +9}, flip), 0);
    set(Gold, gold, 0);
    set(Bishop, 0, diagonal);
    set(Rook, 0, orthogonal);
    set(King, orthogonal | diagonal, 0);
    for (int code : {Pawn, Lance, Knight, Silver}) set(code | PromotedBit, gold, 0);
    set(Bishop | PromotedBit, orthogonal, diagonal);
    set(Rook | PromotedBit, diagonal, orthogonal);
  }
  for (int c = 0; c < 128; ++c) {
    const bool piece = c != Empty && c != Wall && (c & 0x80) == 0 && (c & TypeMask) != 0 && c < Wall;
    for (int side = 0; side < 2; ++side) {
      const bool mine = piece && ((c & DefenderBit) != 0) == (side == Gote);
      t.own[side][c] = mine;
      t.canLand[side][c] = c == Empty || (piece && !mine);
      t.sideStep[side][c] = mine ? t.step[c] : 0;
      t.sideSlide[side][c] = mine ? t.slide[c] : 0;
    }
  }
  return t;
}

constexpr PieceTables Tables = MakeTables();

// FileOf and RankOf by lookup, for the tests made for every piece.
struct CoordTable {
  std::int8_t file[CellCount];
  std::int8_t rank[CellCount];
};

constexpr CoordTable MakeCoordTable() {
  CoordTable t{};
  for (int c = 0; c < CellCount; ++c) {
    t.file[c] = static_cast<std::int8_t>(FileOf(c));
    t.rank[c] = static_cast<std::int8_t>(RankOf(c));
  }
  return t;
}

constexpr CoordTable Coords = MakeCoordTable();

// Ranks counted from the far edge a side moves towards: 1 is its last rank.
constexpr int Ahead(int cell, Side side) { return side == Sente ? RankOf(cell) : 10 - RankOf(cell); }

bool MustPromote(PieceCode piece, int to, Side side) {
  const int kind = piece & (TypeMask | PromotedBit);
  const int ahead = Ahead(to, side);
  return ((kind == Pawn || kind == Lance) && ahead == 1) || (kind == Knight && ahead <= 2);
}

// A drop where the piece could never move again is no move.
bool DeadDrop(int type, int to, Side side) {
  const int ahead = Ahead(to, side);
  return ((type == Pawn || type == Lance) && ahead == 1) || (type == Knight && ahead <= 2);
}

// Calls visit(cell) for every piece on the board, in cell order. A tsume
// board is mostly empty: eight cells of a rank are read as one word and
// skipped together when all are empty.
template <class Visit>
void ForEachPiece(const ShogiPosition& p, Visit&& visit) {
  for (int rank = 1; rank <= 9; ++rank) {
    const int first = CellOf(1, rank);
    if constexpr (std::endian::native == std::endian::little) {
      std::uint64_t word;
      std::memcpy(&word, &p.cell[first], sizeof word);
      while (word != 0) {
        const int at = std::countr_zero(word) / 8;
        visit(first + at);
        word &= ~(std::uint64_t{0xFF} << (8 * at));
      }
    } else {
      for (int file = 1; file <= 8; ++file)
        if (p.cell[first + file - 1] != Empty) visit(first + file - 1);
    }
    if (p.cell[first + 8] != Empty) visit(first + 8);
  }
}

// Whether a piece of side `by` attacks cell, with the cell `ignore` taken as
// empty: a king that steps away along a slider's line is still on it otherwise.
// The pieces next to cell and the knights come first, as they cost least.
bool AttackedIgnoring(const ShogiPosition& p, int cell, Side by, int ignore) {
  const std::uint8_t* step = Tables.sideStep[by];
  const std::uint8_t* slide = Tables.sideSlide[by];
  std::uint8_t walk = 0;
  for (int i = 0; i < 8; ++i) {
    const std::uint8_t towards = static_cast<std::uint8_t>(1u << Opposite(i));
    const int s = cell + Dir[i];
    const PieceCode x = s == ignore ? Empty : p.cell[s];
    if (((step[x] | slide[x]) & towards) != 0) return true;
    if (x == Empty) walk = static_cast<std::uint8_t>(walk | (1u << i));
  }
  const PieceCode knight = static_cast<PieceCode>(Knight | SideBit(by));
  if (p.cell[cell - KnightJump[by][0]] == knight || p.cell[cell - KnightJump[by][1]] == knight) return true;
  for (int i = 0; walk != 0; ++i, walk = static_cast<std::uint8_t>(walk >> 1)) {
    if ((walk & 1) == 0) continue;
    const int d = Dir[i];
    int s = cell + d + d;
    PieceCode x = s == ignore ? Empty : p.cell[s];
    while (x == Empty) {
      s += d;
      x = s == ignore ? Empty : p.cell[s];
    }
    if ((slide[x] & (1u << Opposite(i))) != 0) return true;
  }
  return false;
}

// The direction index of a line that leads from one cell to another, by the
// cells' difference, or -1. A difference of up to eight steps names one
// direction only (eight steps of 1 stay below 9, and no two of 9, 10 and 11
// share a multiple below 90); a difference that is no line on the board (it
// would cross the edge) meets a Wall on the way, so a walk along it stops.
struct DeltaTable {
  std::int8_t dir[2 * CellCount - 1];
};

constexpr DeltaTable MakeDeltaTable() {
  DeltaTable t{};
  for (std::int8_t& d : t.dir) d = -1;
  for (int i = 0; i < 8; ++i)
    for (int k = 1; k <= 8; ++k) t.dir[CellCount - 1 + k * Dir[i]] = static_cast<std::int8_t>(i);
  return t;
}

constexpr DeltaTable LineByDelta = MakeDeltaTable();

// The direction index from one cell to another on the same line, or -1.
int LineDirection(int from, int to) {
  const int df = FileOf(to) - FileOf(from), dr = RankOf(to) - RankOf(from);
  if (df == 0 && dr == 0) return -1;
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return -1;
  const int delta = (dr > 0 ? 10 : dr < 0 ? -10 : 0) + (df > 0 ? 1 : df < 0 ? -1 : 0);
  for (int i = 0; i < 8; ++i)
    if (Dir[i] == delta) return i;
  return -1;
}

// Where the opponent's king can be checked from: for each cell on one of its
// open lines (the empty cells up to and with the first piece) the line's
// direction from the king, whether it is next to the king, and the cells a
// knight of ours checks from. A piece of ours that is the first on a line is
// marked when leaving it may check otherwise than from its new cell.
class CheckMap {
 public:
  static constexpr std::uint8_t DirectionBits = 0x07, Line = 0x08, Next = 0x10, KnightCell = 0x20, Opener = 0x40;

  CheckMap(const ShogiPosition& p, Side us, int king) : us_(us) {
    for (std::uint8_t& a : at_) a = 0;
    for (int i = 0; i < 8; ++i) {
      const int d = Dir[i];
      const std::uint8_t towards = static_cast<std::uint8_t>(1u << Opposite(i));
      int s = king + d;
      at_[s] = static_cast<std::uint8_t>(i | Line | Next);
      while (p.cell[s] == Empty) {
        MarkDropCell(s);
        s += d;
        at_[s] = static_cast<std::uint8_t>(i | Line);
      }
      const PieceCode first = p.cell[s];
      if (!Tables.own[us][first]) continue;
      // A slider of ours beyond it checks once it leaves; one that checks
      // already (no legal position) is left to the exact test too.
      bool opens = (Tables.slide[first] & towards) != 0;
      int beyond = s + d;
      while (p.cell[beyond] == Empty) beyond += d;
      opens = opens || (Tables.sideSlide[us][p.cell[beyond]] & towards) != 0;
      if (opens) at_[s] = static_cast<std::uint8_t>(at_[s] | Opener);
    }
    for (int jump : KnightJump[us]) {
      at_[king - jump] = static_cast<std::uint8_t>(at_[king - jump] | KnightCell);
      if (p.cell[king - jump] == Empty) MarkDropCell(king - jump);
    }
  }

  // Calls visit(cell) for each empty cell that a drop may check from, in cell
  // order: a few of the board's cells, which the drops need not look for.
  template <class Visit>
  void ForEachDropCell(Visit&& visit) const {
    for (int w = 0; w < 2; ++w)
      for (std::uint64_t bits = dropCells_[w]; bits != 0; bits &= bits - 1) visit(64 * w + std::countr_zero(bits));
  }

  bool Opens(int from) const { return (at_[from] & Opener) != 0; }
  // Whether a drop or a move of a piece that opens no line to `to`, leaving
  // `after` there, checks: the map's lines are those of the board before it.
  bool Checks(PieceCode after, int to) const {
    const std::uint8_t a = at_[to];
    if ((a & Line) != 0) {
      const std::uint8_t towards = static_cast<std::uint8_t>(1u << Opposite(a & DirectionBits));
      return (Tables.slide[after] & towards) != 0 || ((a & Next) != 0 && (Tables.step[after] & towards) != 0);
    }
    return (a & KnightCell) != 0 && after == (Knight | SideBit(us_));
  }
  bool MayCheckFrom(int to) const { return (at_[to] & (Line | KnightCell)) != 0; }

 private:
  // Empty cells are on the board, below 128.
  void MarkDropCell(int cell) { dropCells_[cell / 64] |= std::uint64_t{1} << (cell % 64); }

  Side us_;
  std::uint8_t at_[CellCount];
  std::uint64_t dropCells_[2] = {0, 0};
};

// Which moves of the side to move the generator keeps.
enum class Keep : std::uint8_t {
  All,
  Checks,  // those that check the opponent's king
};

template <Keep keep>
class Generator {
 public:
  Generator(const ShogiPosition& p, MoveList& out) : p_(p), out_(out), us_(p.toMove), them_(Opponent(p.toMove)) {
    out_.count = 0;
    king_ = p.kingCell[us_];
    FindPieces();
    if (king_ != 0) FindPinsAndCheckers();
    theirKing_ = p.kingCell[them_];
    if constexpr (keep == Keep::Checks) checkMap_.emplace(p, us_, theirKing_);
  }

  void Generate() {
    std::uint16_t pawnFiles = 0;
    const PieceCode pawn = static_cast<PieceCode>(Pawn | SideBit(us_));
    for (int k = 0; k < ownCount_; ++k) {
      const int from = own_[k];
      const PieceCode c = p_.cell[from];
      if (c == pawn) pawnFiles = static_cast<std::uint16_t>(pawnFiles | (1u << FileOf(from)));
      if constexpr (keep == Keep::Checks)
        if (!ChooseFilter(from, c)) continue;
      if ((c & TypeMask) == KingType) {
        KingMoves(from);
      } else if (checkers_ == 0 || (checkers_ == 1 && MayAnswer(from, c))) {
        PieceMoves(from, c);
      }
    }
    if (checkers_ < 2) Drops(pawnFiles);
  }

  // Whether there is any legal move, the king's tried first as the likeliest.
  bool Any() {
    if (king_ != 0) {
      KingMoves(king_);
      if (out_.count != 0 || checkers_ >= 2) return out_.count != 0;
    }
    std::uint16_t pawnFiles = 0;
    const PieceCode pawn = static_cast<PieceCode>(Pawn | SideBit(us_));
    for (int k = 0; k < ownCount_; ++k) {
      const int from = own_[k];
      const PieceCode c = p_.cell[from];
      if (from == king_) continue;
      if (c == pawn) pawnFiles = static_cast<std::uint16_t>(pawnFiles | (1u << FileOf(from)));
      if (checkers_ == 1 && !MayAnswer(from, c)) continue;
      PieceMoves(from, c);
      if (out_.count != 0) return true;
    }
    Drops(pawnFiles);
    return out_.count != 0;
  }

 private:
  // How the moves of the piece on from are kept when only checks are wanted;
  // false when none of them can check.
  bool ChooseFilter(int from, PieceCode c) {
    if (checkMap_->Opens(from)) {
      filter_ = Filter::Exact;
      return true;
    }
    filter_ = Filter::Direct;
    if ((c & TypeMask) == KingType) return false;  // a king never checks a king by its own step
    if (Tables.slide[c] != 0) return true;
    // A stepping piece checks from next to the king or a knight's jump from
    // it, so it stands within two files and four ranks of the king.
    return std::abs(Coords.file[from] - Coords.file[theirKing_]) <= 2 &&
           std::abs(Coords.rank[from] - Coords.rank[theirKing_]) <= 4;
  }

  // The mover's pieces, in cell order, and the opponent's sliders, which the
  // king's moves are tested against.
  void FindPieces() {
    const bool* own = Tables.own[us_];
    const std::uint8_t* theirSlide = Tables.sideSlide[them_];
    ForEachPiece(p_, [&](int s) {
      const PieceCode c = p_.cell[s];
      if (own[c])
        own_[ownCount_++] = static_cast<std::uint8_t>(s);
      else if (theirSlide[c] != 0)
        sliders_[sliderCount_++] = static_cast<std::uint8_t>(s);
    });
  }

  // The checks by a step come from the king's neighbours; those from afar and
  // the pins, from the sliders found that are on a line to the king: the
  // cells between, walked from the king, hold nothing (a check) or one piece
  // of ours and nothing else (a pin).
  void FindPinsAndCheckers() {
    const std::uint8_t* theirStep = Tables.sideStep[them_];
    const std::uint8_t* theirSlide = Tables.sideSlide[them_];
    for (int i = 0; i < 8; ++i)
      if ((theirStep[p_.cell[king_ + Dir[i]]] & (1u << Opposite(i))) != 0) AddChecker(king_ + Dir[i], 0);
    for (int k = 0; k < sliderCount_; ++k) {
      const int slider = sliders_[k];
      const int i = LineByDelta.dir[CellCount - 1 + king_ - slider];
      if (i < 0 || (theirSlide[p_.cell[slider]] & (1u << i)) == 0) continue;
      const int d = -Dir[i];
      int s = king_ + d;
      while (p_.cell[s] == Empty) s += d;
      if (s == slider) {
        AddChecker(s, d);
      } else if (Tables.own[us_][p_.cell[s]]) {
        const int pinned = s;
        do s += d;
        while (p_.cell[s] == Empty);
        if (s == slider) {
          pinCell_[pins_] = pinned;
          pinDir_[pins_] = d;
          ++pins_;
        }
      }
    }
    const PieceCode knight = static_cast<PieceCode>(Knight | SideBit(them_));
    for (int jump : KnightJump[them_])
      if (p_.cell[king_ - jump] == knight) AddChecker(king_ - jump, 0);
    if (checkers_ == 1) {
      // A single check is answered on the checker's square or, against a
      // slider, on the squares between; drops go to those between, by cell.
      for (bool& t : target_) t = false;
      target_[checker_] = true;
      for (int s = king_ + checkLine_; checkLine_ != 0 && s != checker_; s += checkLine_) {
        target_[s] = true;
        between_[betweenCount_++] = static_cast<std::uint8_t>(s);
      }
      if (checkLine_ < 0)
        for (int a = 0, b = betweenCount_ - 1; a < b; ++a, --b) std::swap(between_[a], between_[b]);
    }
  }

  // Whether the piece on from may reach the checker or a cell between: a
  // slider on a line with one of them, another piece a step or a jump away.
  bool MayAnswer(int from, PieceCode c) const {
    const bool slides = Tables.slide[c] != 0;
    const int file = Coords.file[from], rank = Coords.rank[from];
    for (int k = -1; k < betweenCount_; ++k) {
      const int t = k < 0 ? checker_ : between_[k];
      const int df = std::abs(Coords.file[t] - file), dr = std::abs(Coords.rank[t] - rank);
      if ((df <= 1 && dr <= 2) || (slides && (df == 0 || dr == 0 || df == dr))) return true;
    }
    return false;
  }

  void AddChecker(int cell, int line) {
    ++checkers_;
    checker_ = cell;
    checkLine_ = line;
  }

  // 0, or the line a pinned piece must stay on.
  int PinLine(int from) const {
    for (int k = 0; k < pins_; ++k)
      if (pinCell_[k] == from) return pinDir_[k];
    return 0;
  }

  void Push(int from, int to, PieceCode piece, bool promote) {
    const ShogiMove m{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), piece, promote};
    if constexpr (keep == Keep::Checks)
      if (!(filter_ == Filter::Direct ? checkMap_->Checks(PieceAfter(m), to) : GivesCheck(p_, m))) return;
    out_.moves[out_.count++] = m;
  }

  void Add(int from, int to, PieceCode c) {
    if (checkers_ == 1 && !target_[to]) return;
    if (CanPromoteKind(c) && (Ahead(from, us_) <= 3 || Ahead(to, us_) <= 3)) Push(from, to, c, true);
    if (!MustPromote(c, to, us_)) Push(from, to, c, false);
  }

  void PieceMoves(int from, PieceCode c) {
    const int pin = PinLine(from);
    const std::uint8_t step = Tables.step[c], slide = Tables.slide[c];
    const bool* canLand = Tables.canLand[us_];
    for (int i = 0; i < 8; ++i) {
      const int d = Dir[i];
      if (pin != 0 && d != pin && d != -pin) continue;
      if ((step & (1u << i)) != 0) {
        if (canLand[p_.cell[from + d]]) Add(from, from + d, c);
      } else if ((slide & (1u << i)) != 0) {
        int to = from + d;
        for (; p_.cell[to] == Empty; to += d) Add(from, to, c);
        if (canLand[p_.cell[to]]) Add(from, to, c);
      }
    }
    if (c == (Knight | SideBit(us_)) && pin == 0)
      for (int jump : KnightJump[us_])
        if (canLand[p_.cell[from + jump]]) Add(from, from + jump, c);
  }

  // The king's destinations are tested against the opponent's sliders, found
  // once, rather than by walking eight rays from each destination: in a tsume
  // the attacker has few sliders and the board is open, so the rays are long.
  void KingMoves(int from) {
    const PieceCode king = p_.cell[from];
    for (int d : Dir) {
      const int to = from + d;
      if (Tables.canLand[us_][p_.cell[to]] && !KingWouldBeAttacked(to, from)) Push(from, to, king, false);
    }
  }

  // AttackedIgnoring(to, them, from) for the king that steps from `from` to
  // `to`: the neighbours and knights of `to`, then a walk from each slider
  // found that is on a line to `to` and slides along it.
  bool KingWouldBeAttacked(int to, int from) const {
    const std::uint8_t* step = Tables.sideStep[them_];
    const std::uint8_t* slide = Tables.sideSlide[them_];
    for (int i = 0; i < 8; ++i) {
      const PieceCode x = p_.cell[to + Dir[i]];  // on `from` stands our king, which attacks nothing here
      if (((step[x] | slide[x]) & (1u << Opposite(i))) != 0) return true;
    }
    const PieceCode knight = static_cast<PieceCode>(Knight | SideBit(them_));
    if (p_.cell[to - KnightJump[them_][0]] == knight || p_.cell[to - KnightJump[them_][1]] == knight) return true;
    for (int k = 0; k < sliderCount_; ++k) {
      const int s = sliders_[k];
      const int i = LineByDelta.dir[CellCount - 1 + to - s];
      if (i < 0 || (slide[p_.cell[s]] & (1u << i)) == 0) continue;
      const int d = Dir[i];
      int x = s + d;
      while (x != to && (p_.cell[x] == Empty || x == from)) x += d;
      if (x == to) return true;
    }
    return false;
  }

  void Drops(std::uint16_t pawnFiles) {
    int types[7];
    int n = 0;
    for (int t = Rook; t >= Pawn; --t)
      if (p_.hand[us_][t] != 0) types[n++] = t;
    if (n == 0) return;
    filter_ = Filter::Direct;
    if (checkers_ == 1) {
      for (int k = 0; k < betweenCount_; ++k) DropsOn(between_[k], types, n, pawnFiles);
    } else if constexpr (keep == Keep::Checks) {
      checkMap_->ForEachDropCell([&](int to) { DropsOn(to, types, n, pawnFiles); });
    } else {
      for (int to = CellOf(1, 1); to <= CellOf(9, 9); ++to)
        if (p_.cell[to] == Empty) DropsOn(to, types, n, pawnFiles);
    }
  }

  void DropsOn(int to, const int* types, int n, std::uint16_t pawnFiles) {
    if constexpr (keep == Keep::Checks)
      if (!checkMap_->MayCheckFrom(to)) return;
    const PieceCode bit = SideBit(us_);
    for (int k = 0; k < n; ++k) {
      const int t = types[k];
      if (DeadDrop(t, to, us_)) continue;
      if (t == Pawn) {
        if ((pawnFiles & (1u << FileOf(to))) != 0) continue;
        if (PawnDropChecks(to) && PawnDropMates(to)) continue;
      }
      Push(0, to, static_cast<PieceCode>(t | bit), false);
    }
  }

  bool PawnDropChecks(int to) const { return theirKing_ != 0 && to == theirKing_ - Dir[us_ == Sente ? 0 : 1]; }

  // 打ち歩詰め: the pawn dropped on to checks; it is illegal when the opponent has no reply.
  bool PawnDropMates(int to) const {
    ShogiPosition next = p_;
    MakeMove(next, {0, static_cast<std::uint8_t>(to), static_cast<PieceCode>(Pawn | SideBit(us_)), false});
    return !HasLegalMove(next);
  }

  enum class Filter : std::uint8_t { Direct, Exact };

  const ShogiPosition& p_;
  MoveList& out_;
  Side us_, them_;
  int king_ = 0;
  int checkers_ = 0;
  int checker_ = 0;
  int checkLine_ = 0;  // the checker's direction from the king when it slides from afar, else 0
  int pins_ = 0;
  int pinCell_[8] = {};
  int pinDir_[8] = {};
  int betweenCount_ = 0;
  std::uint8_t between_[8];
  bool target_[CellCount];  // set only in single check
  int ownCount_ = 0;
  std::uint8_t own_[81];
  int sliderCount_ = 0;
  std::uint8_t sliders_[81];  // the opponent's sliders on the board: the checks from afar, the pins, the king's moves
  int theirKing_ = 0;
  std::optional<CheckMap> checkMap_;  // set when only checks are kept, the king they check on the board
  Filter filter_ = Filter::Direct;
};

}  // namespace

bool Reaches(const ShogiPosition& p, int from, int to) {
  const PieceCode c = p.cell[from];
  if (c == Empty || c == Wall) return false;
  const Side side = SideOf(c);
  if (c == (Knight | SideBit(side))) return to - from == KnightJump[side][0] || to - from == KnightJump[side][1];
  const int line = LineDirection(from, to);
  if (line < 0) return false;
  const int d = Dir[line];
  if ((Tables.step[c] & (1u << line)) != 0) return from + d == to;
  if ((Tables.slide[c] & (1u << line)) == 0) return false;
  int s = from + d;
  while (s != to && p.cell[s] == Empty) s += d;
  return s == to;
}

bool IsAttacked(const ShogiPosition& position, int cell, Side by) { return AttackedIgnoring(position, cell, by, -1); }

bool InCheck(const ShogiPosition& position) {
  const int king = position.kingCell[position.toMove];
  return king != 0 && IsAttacked(position, king, Opponent(position.toMove));
}

void GenerateLegalMoves(const ShogiPosition& position, MoveList& list) {
  Generator<Keep::All>(position, list).Generate();
}

// In check the generator keeps to the checker's square and the squares
// between already: the evasions are its moves there.
void GenerateEvasions(const ShogiPosition& position, MoveList& list) {
  Generator<Keep::All>(position, list).Generate();
}

void GenerateChecks(const ShogiPosition& position, MoveList& list) {
  list.count = 0;
  if (position.kingCell[Opponent(position.toMove)] != 0) Generator<Keep::Checks>(position, list).Generate();
}

bool FindLegalMove(const ShogiPosition& position, ShogiMove& move) {
  MoveList list;
  GenerateLegalMoves(position, list);
  if (list.count == 0) return false;
  move = list.moves[0];
  return true;
}

bool HasLegalMove(const ShogiPosition& position) {
  MoveList list;
  return Generator<Keep::All>(position, list).Any();
}

bool IsCheckmate(const ShogiPosition& position) { return InCheck(position) && !HasLegalMove(position); }

void MakeMove(ShogiPosition& p, const ShogiMove& m) {
  const Side us = p.toMove;
  if (m.from == 0) {
    --p.hand[us][m.piece & TypeMask];
    p.cell[m.to] = m.piece;
  } else {
    const int taken = p.cell[m.to] & TypeMask;
    if (taken != 0 && taken < HandTypes) ++p.hand[us][taken];
    p.cell[m.from] = Empty;
    p.cell[m.to] = PieceAfter(m);
    if ((m.piece & TypeMask) == KingType) p.kingCell[us] = m.to;
  }
  p.toMove = Opponent(us);
  ++p.moveNumber;
}

bool GivesCheck(const ShogiPosition& p, const ShogiMove& m) {
  const Side us = p.toMove;
  const int king = p.kingCell[Opponent(us)];
  if (king == 0) return false;
  const PieceCode after = PieceAfter(m);
  // Direct: the piece on its new square attacks the king; `from` is empty by then.
  const int line = LineDirection(m.to, king);
  if (line >= 0) {
    const int d = Dir[line];
    if ((Tables.step[after] & (1u << line)) != 0 && m.to + d == king) return true;
    if ((Tables.slide[after] & (1u << line)) != 0) {
      int s = m.to + d;
      while (s != king && (p.cell[s] == Empty || s == m.from)) s += d;
      if (s == king) return true;
    }
  }
  if (after == (Knight | SideBit(us)) && (king - m.to == KnightJump[us][0] || king - m.to == KnightJump[us][1]))
    return true;
  // Discovered: `from` was the only piece between the king and a slider of ours.
  if (m.from == 0) return false;
  const int open = LineDirection(king, m.from);
  if (open < 0 || LineDirection(king, m.to) == open) return false;
  const int d = Dir[open];
  int s = king + d;
  while (p.cell[s] == Empty) s += d;
  if (s != m.from) return false;
  do s += d;
  while (p.cell[s] == Empty);
  return (Tables.sideSlide[us][p.cell[s]] & (1u << Opposite(open))) != 0;
}

std::uint64_t Perft(const ShogiPosition& position, int depth) {
  if (depth <= 0) return 1;
  MoveList list;
  GenerateLegalMoves(position, list);
  if (depth == 1) return static_cast<std::uint64_t>(list.count);
  std::uint64_t leaves = 0;
  for (const ShogiMove& m : list) {
    ShogiPosition next = position;
    MakeMove(next, m);
    leaves += Perft(next, depth - 1);
  }
  return leaves;
}

}  // namespace yaxo::rules
