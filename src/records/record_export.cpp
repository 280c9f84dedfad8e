/*
 * Turns a loaded problem into a checked start position with a list of legal moves, then writes
 * that as KIF text or as one SFEN line. ExportProblem has to succeed first: it judges the moves
 * one after another on a running position and stops at the first fault with a reason. The two text
 * writers take its result as it stands and judge nothing again. KIF text is built in CP932 with CR
 * LF line ends.
 */
#include "records/record_export.h"

#include <cstdio>
#include <cstring>

#include "problem/move_caption.h"
#include "rules/move_judgement.h"
#include "rules/sfen.h"
#include "text/cp932.h"

namespace yaxo::records {
namespace {

// Indexed by the number of pieces held. Entry 1 is empty because a single piece is written by its
// name alone; HandText takes counts of 19 and more as digits instead.
constexpr const char* CountNumerals[19] = {"",
                                           "",
                                           CP932("二"),
                                           CP932("三"),
                                           CP932("四"),
                                           CP932("五"),
                                           CP932("六"),
                                           CP932("七"),
                                           CP932("八"),
                                           CP932("九"),
                                           CP932("十"),
                                           CP932("十一"),
                                           CP932("十二"),
                                           CP932("十三"),
                                           CP932("十四"),
                                           CP932("十五"),
                                           CP932("十六"),
                                           CP932("十七"),
                                           CP932("十八")};
constexpr std::uint8_t HandOrder[] = {Rook, Bishop, Gold, Silver, Knight, Lance, Pawn};

// The names of a moving piece in KIF's move lines: the promoted lance,
// knight and silver take two characters there, one on the diagram.
const char* MovingPieceName(PieceCode piece) {
  if (const char* name = PromotedTwoCharacterName(piece)) return name;
  if ((piece & (TypeMask | PromotedBit)) == King) return CP932("玉");
  return PieceName(static_cast<PieceCode>(piece & (TypeMask | PromotedBit)));
}

const char* DiagramPieceName(PieceCode piece) {
  if ((piece & (TypeMask | PromotedBit)) == King) return CP932("玉");
  return PieceName(static_cast<PieceCode>(piece & (TypeMask | PromotedBit)));
}

void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

std::string HandText(const ShogiPosition& p, Side side, bool rest) {
  if (rest) return CP932("残りすべて");
  std::string s;
  for (std::uint8_t t : HandOrder) {
    const int n = p.hand[side][t];
    if (n == 0) continue;
    s += PieceName(t);
    s += n < 19 ? CountNumerals[n] : std::to_string(n);
    s += CP932("　");
  }
  return s.empty() ? CP932("なし") : s;
}

void AppendDiagram(std::string& out, const ShogiPosition& p) {
  Line(out, CP932("  ９ ８ ７ ６ ５ ４ ３ ２ １"));
  Line(out, "+---------------------------+");
  for (int rank = 1; rank <= 9; ++rank) {
    std::string row = "|";
    for (int file = 9; file >= 1; --file) {
      const PieceCode c = p.cell[CellOf(file, rank)];
      if (c == Empty) {
        row += CP932(" ・");
      } else {
        // The side marker is one byte and the piece name one double-byte character, the same width
        // as an empty cell, so the columns stay aligned.
        row += SideOf(c) == Gote ? "v" : " ";
        row += DiagramPieceName(c);
      }
    }
    row += "|";
    row += RankInWords(rank);
    Line(out, row);
  }
  Line(out, "+---------------------------+");
}

// "２二角成(33)", "同　玉(11)", "２三金打", "３三銀不成(44)".
std::string KifMove(const ShogiMove& m, int previousTo) {
  std::string s;
  if (m.to == previousTo) {
    s = CP932("同　");
  } else {
    s = FileInWords(FileOf(m.to));
    s += RankInWords(RankOf(m.to));
  }
  s += MovingPieceName(m.piece);
  // A drop has no origin, so it ends here, before the promotion words and the origin in
  // parentheses.
  if (m.from == 0) return s + CP932("打");
  if (m.promote) {
    s += CP932("成");
  } else if (CanPromoteKind(m.piece)) {
    const bool sente = SideOf(m.piece) == Sente;
    // Promotion is a choice when the move starts or ends in the mover's far three ranks, and only
    // then is declining it written out. A Sente silver going from rank 4 to rank 3 gets the
    // suffix; from rank 4 to rank 5 it gets none.
    const auto inZone = [sente](int cell) { return sente ? RankOf(cell) <= 3 : RankOf(cell) >= 7; };
    if (inZone(m.from) || inZone(m.to)) s += CP932("不成");
  }
  return s + "(" + SquareDigits(SquareOf(m.from)) + ")";
}

void AppendMoveLine(std::string& out, int number, const std::string& move) {
  char head[16];
  std::snprintf(head, sizeof head, "%4d ", number);
  Line(out, head + move + "   ( 0:00/00:00:00)");
}

}  // namespace

// Moves are numbered from 1 to moveCount. On false, why holds the reason and out may be partly
// filled, so use out only after true.
bool ExportProblem(const Problem& problem, ExportedProblem& out, std::string& why, const char* attackerKingName,
                   const char* defenderKingName) {
  if (problem.moveCount <= 0 || problem.moves == nullptr) {
    why = "it has no moves";
    return false;
  }
  if (const PositionFault f = ProblemStandardness(problem.initial, problem.moves, problem.moveCount);
      f != PositionFault::None) {
    why = PositionFaultText(f);
    return false;
  }
  // Work on a copy, since the hand may be trimmed below and the problem is const.
  Position initial = problem.initial;
  out.defenderHandIsRest = (initial.flags & DefenderHandShown) == 0;
  if (out.defenderHandIsRest) TrimDefenderHandToRemainder(initial);
  // The side to move is taken from the first move's piece; moveCount is at least 1 here.
  const Side first = SideOf(problem.moves[1].piece);
  const PositionCheck check = FromProblemPosition(initial, first, out.start, attackerKingName, defenderKingName);
  if (check.fault != PositionFault::None) {
    why = PositionFaultText(check.fault);
    if (check.square != 0) why += " (on " + SquareDigits(check.square) + ")";
    return false;
  }
  out.moves.clear();
  ShogiPosition p = out.start;
  for (std::int32_t i = 1; i <= problem.moveCount; ++i) {
    const Move& m = problem.moves[i];
    // Each move is judged on the position left by those before it, so MakeMove must follow the
    // judgement; a fault is described on the position before the move.
    const MoveJudgement j = JudgeMove(p, m);
    if (j.fault != MoveFault::None) {
      why = "move " + std::to_string(i) + ": " + DescribeMoveFault(p, m, j.fault);
      return false;
    }
    out.moves.push_back(j.move);
    MakeMove(p, j.move);
  }
  return true;
}

namespace {

// "key：value", the value's control characters as spaces so that it stays
// one line; nothing for an empty value.
void AppendHeader(std::string& out, const char* key, const char* value) {
  // The value is read at once, so it must not be null.
  if (value[0] == '\0') return;
  std::string v = value;
  for (char& c : v)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  Line(out, key + v);
}

}  // namespace

std::string KifText(const ExportedProblem& problem, const char* title, const char* author) {
  std::string out;
  Line(out, CP932("# ---- yaxo 棋譜ファイル ----"));
  AppendHeader(out, CP932("表題："), title);
  AppendHeader(out, CP932("作者："), author);
  Line(out, CP932("手合割：平手"));
  const ShogiPosition& p = problem.start;
  Line(out, std::string(CP932("後手の持駒：")) + HandText(p, Gote, problem.defenderHandIsRest));
  AppendDiagram(out, p);
  Line(out, std::string(CP932("先手の持駒：")) + HandText(p, Sente, false));
  if (p.toMove == Gote) Line(out, CP932("後手番"));
  Line(out, CP932("手数----指手---------消費時間--"));
  ShogiPosition now = p;
  // No move precedes the first, so 0 makes KifMove write its square in full.
  int previousTo = 0;
  int number = 0;
  for (const ShogiMove& m : problem.moves) {
    AppendMoveLine(out, ++number, KifMove(m, previousTo));
    previousTo = m.to;
    MakeMove(now, m);
  }
  // The closing lines appear only if the replayed moves end in mate. After three moves the mate
  // line is numbered 4, while the last line still counts 3.
  if (IsCheckmate(now)) {
    AppendMoveLine(out, number + 1, CP932("詰み"));
    Line(out, std::string(CP932("まで")) + std::to_string(number) + CP932("手で詰み"));
  }
  return out;
}

// The result has no line end; the caller adds one if needed.
std::string SfenLine(const ExportedProblem& problem) {
  std::string line = "sfen ";
  line += WriteSfen(problem.start);
  if (!problem.moves.empty()) line += " moves";
  for (const ShogiMove& m : problem.moves) {
    line += ' ';
    line += UsiMove(m);
  }
  return line;
}

}  // namespace yaxo::records
