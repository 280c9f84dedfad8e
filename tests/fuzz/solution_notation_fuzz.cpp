// Arbitrary bytes as a solution section, parsed on a position with pieces of
// both sides on the board and in hand.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "problem/position.h"
#include "records/collection_lines.h"
#include "records/solution_notation.h"
#include "text/cp932.h"
#include "text/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yaxo;
  if (size == 0) return 0;
  ResetProblem();
  const PieceCode pieces[][2] = {{33, 0x06}, {11, 0x28}, {22, 0x25}, {55, 0x08}, {69, 0x36}, {13, 0x11}, {91, 0x27}};
  for (const auto& p : pieces) problem.initial.board[p[0]] = p[1];
  for (int t = 1; t <= 8; ++t) problem.initial.attackerHand[t] = 2;

  // The first byte picks the rule and whether a record's end line bounds the section.
  const char* rules[] = {"", CP932("自殺"), CP932("千日手"), CP932("打歩詰")};
  const char* rule = rules[data[0] & 3];
  std::strcpy(recordEndMarker, (data[0] & 4) != 0 ? CP932("／詰将棋終了") : "");

  // Read from memory: no file is written per input.
  text::ServeFromMemory("section.ykz", reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!OpenCollectionFile("section.ykz")) std::abort();
  ParseSolution(rule);
  CloseCollectionFile();
  text::ServeFromMemory(nullptr, nullptr, 0);
  if (problem.moveCount < 0) std::abort();
  if (problem.moveCount > 0 && !(problem.moves[problem.moveCount + 1] == EndOfSolutionMove)) std::abort();
  recordEndMarker[0] = '\0';
  ResetProblem();
  return 0;
}
