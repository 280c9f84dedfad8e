// The problem model: piece codes, squares, the 148-byte Position, the 6-byte
// Move, the Problem on show, the piece names, and the operations on them.
//
// Board convention: Square = file * 10 + rank, each 1..9 (27 is file 2,
// rank 7). File 9 is the left-hand column on screen, rank 1 the top row.
// The attacker (攻方) sits below the board, the defender (受方) above it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace yaxo {

// bits 0-3 type, bit 4 promoted, bit 5 defender's.
using PieceCode = std::uint8_t;
using Square = std::uint8_t;

inline constexpr PieceCode TypeMask = 0x0F;
inline constexpr PieceCode PromotedBit = 0x10;
inline constexpr PieceCode DefenderBit = 0x20;
inline constexpr PieceCode OffBoard = 0x20;       // a board cell that is no square
inline constexpr PieceCode EndOfSolution = 0x20;  // a Move's piece that ends the list
inline constexpr std::uint8_t DefenderHandShown = 0x80;
inline constexpr int BoardSize = 9;
inline constexpr int KingType = 8;

// Piece types (bits 0-3 of a PieceCode).
enum PieceType : std::uint8_t {
  Pawn = 1,    // 歩, promoted と
  Lance = 2,   // 香, promoted 杏
  Knight = 3,  // 桂, promoted 圭
  Silver = 4,  // 銀, promoted 全
  Gold = 5,    // 金
  Bishop = 6,  // 角, promoted 馬
  Rook = 7,    // 飛, promoted 龍
  King = 8,    // 王/玉 or a royal fairy piece, promoted 宝
  Star = 15,   // ＊
};

// The side rule: a code is the attacker's when its type is not 0 and
// DefenderBit is clear; every other code counts as the defender's.
constexpr bool IsAttackerPiece(PieceCode c) { return (c & TypeMask) != 0 && (c & DefenderBit) == 0; }

struct Position {
  std::uint8_t flags;             // DefenderHandShown or 0
  std::uint8_t reserved[3];       // 0
  PieceCode board[112];           // cell i holds the piece on Square i; non-squares hold OffBoard
  std::uint8_t attackerHand[16];  // count per type; entry 0 stays 0
  std::uint8_t defenderHand[16];
};
// A Position is copied as one block of 148 bytes (the template into
// `initial`, `initial` into the current Position at each problem start and
// before a solution is parsed) and compared as one (the tests' memcmp): every
// byte is a field, `reserved` included, so the block holds no padding whose
// contents a copy or a comparison would depend on.
static_assert(sizeof(Position) == 148);
static_assert(offsetof(Position, flags) == 0);
static_assert(offsetof(Position, board) == 4);
static_assert(offsetof(Position, attackerHand) == 116);
static_assert(offsetof(Position, defenderHand) == 132);

struct Move {
  PieceCode piece;       // before the move; EndOfSolution ends the list
  Square from;           // 0 = a drop
  Square to;
  PieceCode captured;    // what was taken, 0 = none (read by the partial repaint only)
  PieceCode pieceAfter;  // what stands on `to` afterwards
  Square rebirth;        // where the captured piece is put back, 0 = none
  friend bool operator==(const Move&, const Move&) = default;
};
static_assert(sizeof(Move) == 6);

inline constexpr Move EndOfSolutionMove = {EndOfSolution, 0, 0, 0, EndOfSolution, 0};

struct Problem {
  std::int32_t moveCount;  // 0 = no problem loaded
  Position initial;
  Move* moves;     // moveCount + 2 entries: 0 is all zero, then the moves, then the end marker
  char title[257];  // CP932, NUL-terminated
  char author[129];  // CP932, NUL-terminated; empty when the record names none
};

// Process-wide records (position.cpp). The collection reader or the built-in
// problem fills `problem`; the notation parser and the playback move pieces
// on `currentPosition`.
extern Problem problem;
extern Position currentPosition;
extern const Position PositionTemplate;
// The record's own text of each move of `problem`, CP932, indexed as its
// moves (entry 0 unused), where the reader kept it: the caption shows it for
// a move that standard notation cannot write. Empty when the reader kept
// none, and cleared by ResetProblem.
extern std::vector<std::string> moveTokens;
extern const std::uint8_t FullSet[16];

// Names by PieceCode - 1 (codes 0x01..0x3F), each a NUL-terminated 2-byte CP932 string.
extern const char* const PieceNameTable[63];
extern char AttackerKingName[3];  // "王" at start; written by the board reader
extern char DefenderKingName[3];  // "玉" at start

inline const char* PieceName(PieceCode c) { return PieceNameTable[c - 1]; }
// 成香, 成桂 and 成銀: the two-character names that books and KIF's move lines
// print for the promoted lance, knight and silver (杏, 圭 and 全 on a board);
// null for every other piece.
const char* PromotedTwoCharacterName(PieceCode c);

void ResetProblem();
// The type code 0x01..0x1F of the piece name at text, or 0.
int RecognisePieceName(const char* text);
enum class MoveOutcome {
  Applied,
  Ended,     // the Move is the end marker: nothing changed
  Rejected,  // the Move's piece has become EndOfSolution
};
MoveOutcome ApplyMove(Move& move);

}  // namespace yaxo
