#include "problem/position.h"

#include <cstdlib>
#include <cstring>

#include "problem/move_list.h"
#include "text/cp932.h"
#include "text/cp932_string.h"

namespace yaxo {

Problem problem{};
Position currentPosition{};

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

const char* const KingSlotNames[13] = {
    CP932("王"), CP932("玉"), CP932("Ｑ"), CP932("騎"), CP932("駱"), CP932("縞"), CP932("麒"),
    CP932("鳳"), CP932("き"), CP932("伍"), CP932("梧"), CP932("夜"), CP932("Ｇ"),
};

MoveListAllocator moveListAllocator = [](std::size_t count, std::size_t size) { return std::calloc(count, size); };

Move* AllocateMoveList(std::int64_t entries) {
  if (entries <= 0 || entries > static_cast<std::int64_t>(SIZE_MAX / sizeof(Move))) return nullptr;
  return static_cast<Move*>(moveListAllocator(static_cast<std::size_t>(entries), sizeof(Move)));
}

void FreeMoveList(Move* moves) { std::free(moves); }

void ResetProblem() {
  problem.moveCount = 0;
  std::memcpy(&problem.initial, &PositionTemplate, sizeof(Position));
  if (problem.moves != nullptr) {
    FreeMoveList(problem.moves);
    problem.moves = nullptr;
  }
  std::memset(problem.title, 0, sizeof problem.title);
}

// Every name is one double-byte character.
using text::StartsWith;

int RecognisePieceName(const char* text) {
  // Most bytes tried here are digits, blanks or marks, which begin no name.
  if (!text::IsLeadByte(static_cast<unsigned char>(text[0]))) return 0;
  for (int code = 0x01; code <= 0x1F; ++code)
    if (StartsWith(text, PieceNameTable[code - 1])) return code;
  if (StartsWith(text, DefenderKingName)) return KingType;
  for (const char* name : KingSlotNames)
    if (StartsWith(text, name)) return KingType;
  return 0;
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
