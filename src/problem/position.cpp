#include "problem/position.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "problem/move_list.h"
#include "text/cp932.h"
#include "text/cp932_string.h"

namespace yaxo {

Problem problem{};
Position currentPosition{};
std::vector<std::string> moveTokens;

namespace {

constexpr Position MakeTemplate() {
  Position p{};
  for (int i = 0; i < 112; ++i) {
    const int file = i / 10, rank = i % 10;
    p.board[i] = (file >= 1 && file <= 9 && rank >= 1 && rank <= 9) ? 0 : OffBoard;
  }
  const std::uint8_t full[8] = {0, 18, 4, 4, 4, 4, 2, 2};
  for (int t = 0; t < 8; ++t) p.defenderHand[t] = full[t];
  return p;
}

}  // namespace

const Position PositionTemplate = MakeTemplate();
const std::uint8_t FullSet[16] = {0, 18, 4, 4, 4, 4, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0};

char AttackerKingName[3] = {CP932("王")[0], CP932("王")[1], 0};
char DefenderKingName[3] = {CP932("玉")[0], CP932("玉")[1], 0};

// Indexed by PieceCode - 1. The defender's codes 0x21..0x3F repeat the
// attacker's names, except the king, which has a writable name of its own.
const char* const PieceNameTable[63] = {
    CP932("歩"), CP932("香"), CP932("桂"), CP932("銀"), CP932("金"), CP932("角"), CP932("飛"), AttackerKingName,
    CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("＊"), CP932("□"),
    CP932("と"), CP932("杏"), CP932("圭"), CP932("全"), CP932("□"), CP932("馬"), CP932("龍"), CP932("宝"),
    CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("＊"), CP932("●"),
    CP932("歩"), CP932("香"), CP932("桂"), CP932("銀"), CP932("金"), CP932("角"), CP932("飛"), DefenderKingName,
    CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("＊"), CP932("□"),
    CP932("と"), CP932("杏"), CP932("圭"), CP932("全"), CP932("□"), CP932("馬"), CP932("龍"), CP932("宝"),
    CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("□"), CP932("＊"),
};

MoveListAllocator moveListAllocator = [](std::size_t count, std::size_t size) { return std::calloc(count, size); };

Move* AllocateMoveList(std::int64_t entries) {
  if (entries <= 0 || entries > static_cast<std::int64_t>(SIZE_MAX / sizeof(Move))) return nullptr;
  return static_cast<Move*>(moveListAllocator(static_cast<std::size_t>(entries), sizeof(Move)));
}

void FreeMoveList(Move* moves) { std::free(moves); }

const char* PromotedTwoCharacterName(PieceCode c) {
  switch (c & (TypeMask | PromotedBit)) {
    case Lance | PromotedBit:
      return CP932("成香");
    case Knight | PromotedBit:
      return CP932("成桂");
    case Silver | PromotedBit:
      return CP932("成銀");
    default:
      return nullptr;
  }
}

void ResetProblem() {
  problem.moveCount = 0;
  std::memcpy(&problem.initial, &PositionTemplate, sizeof(Position));
  if (problem.moves != nullptr) {
    FreeMoveList(problem.moves);
    problem.moves = nullptr;
  }
  std::memset(problem.title, 0, sizeof problem.title);
  std::memset(problem.author, 0, sizeof problem.author);
  moveTokens.clear();
}

namespace {

struct NameCode {
  const std::array<char, 3>& name;
  std::uint8_t code;
};

// The names that RecognisePieceName knows, each one double-byte character,
// with the first code of PieceNameTable that carries it. The kings' names are
// always among the king-slot names, which no other piece shares, so a name
// stands for the same code whatever the kings are called now.
constexpr NameCode NameCodes[] = {
    {CP932_ARRAY("歩"), 0x01}, {CP932_ARRAY("香"), 0x02}, {CP932_ARRAY("桂"), 0x03}, {CP932_ARRAY("銀"), 0x04},
    {CP932_ARRAY("金"), 0x05}, {CP932_ARRAY("角"), 0x06}, {CP932_ARRAY("飛"), 0x07}, {CP932_ARRAY("□"), 0x09},
    {CP932_ARRAY("＊"), 0x0F}, {CP932_ARRAY("と"), 0x11}, {CP932_ARRAY("杏"), 0x12}, {CP932_ARRAY("圭"), 0x13},
    {CP932_ARRAY("全"), 0x14}, {CP932_ARRAY("馬"), 0x16}, {CP932_ARRAY("龍"), 0x17}, {CP932_ARRAY("宝"), 0x18},
    {CP932_ARRAY("王"), 8},    {CP932_ARRAY("玉"), 8},    {CP932_ARRAY("Ｑ"), 8},    {CP932_ARRAY("騎"), 8},
    {CP932_ARRAY("駱"), 8},    {CP932_ARRAY("縞"), 8},    {CP932_ARRAY("麒"), 8},    {CP932_ARRAY("鳳"), 8},
    {CP932_ARRAY("き"), 8},    {CP932_ARRAY("伍"), 8},    {CP932_ARRAY("梧"), 8},    {CP932_ARRAY("夜"), 8},
    {CP932_ARRAY("Ｇ"), 8},
};

// A lead byte's row: 0x81..0x9F, then 0xE0..0xFC.
constexpr int LeadRow(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F; }

// The code of each name by lead row and trail byte, 0 for no name: the
// reader asks for every entry of every placement and hand line.
constexpr auto NameCodeByBytes = [] {
  std::array<std::uint8_t, 60 * 256> table{};
  for (const NameCode& n : NameCodes)
    table[LeadRow(static_cast<unsigned char>(n.name[0])) * 256 + static_cast<unsigned char>(n.name[1])] = n.code;
  return table;
}();

}  // namespace

int RecognisePieceName(const char* text) {
  // Most bytes tried here are digits, blanks or marks, which begin no name.
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  if (!text::IsLeadByte(lead)) return 0;
  return NameCodeByBytes[LeadRow(lead) * 256 + static_cast<unsigned char>(text[1])];
}

MoveOutcome ApplyMove(Move& move) {
  if (move.piece == EndOfSolution) return MoveOutcome::Ended;
  const bool attacker = IsAttackerPiece(move.piece);
  std::uint8_t* hand = attacker ? currentPosition.attackerHand : currentPosition.defenderHand;
  PieceCode* board = currentPosition.board;

  if (move.from == 0) {
    const int type = move.piece & TypeMask;
    if (hand[type] == 0) {
      move.piece = EndOfSolution;
      return MoveOutcome::Rejected;
    }
    --hand[type];
  } else {
    if (board[move.from] != move.piece) {
      move.piece = EndOfSolution;
      return MoveOutcome::Rejected;
    }
    board[move.from] = 0;
    // Made whatever stands on `to`: an empty `to` empties the rebirth square.
    if (move.rebirth != 0) board[move.rebirth] = board[move.to] & static_cast<PieceCode>(~PromotedBit);
  }

  const PieceCode target = board[move.to];
  const int targetType = target & TypeMask;
  if (targetType != 0) {
    const bool ownPiece = attacker ? (target & DefenderBit) == 0 : (target & DefenderBit) != 0;
    if (ownPiece) {
      move.piece = EndOfSolution;
      return MoveOutcome::Rejected;
    }
    if (move.rebirth == 0) ++hand[targetType];
  }
  board[move.to] = move.pieceAfter;
  return MoveOutcome::Applied;
}

}  // namespace yaxo
