#include "records/ykz_writer.h"

#include <cstring>

#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "text/cp932.h"
#include "text/cp932_string.h"
#include "text/skip_blanks.h"

namespace yaxo {

namespace {

constexpr std::size_t TitleValueMax = 128;
// A placement line reaches the reader whole only within 256 bytes: the
// keyword and entries of five bytes ("13歩 "), the last without its blank.
constexpr int PlacementsPerLine = (256 - 6 + 1) / 5;
// The solution's lines stay well inside the 256 bytes a line is read in.
constexpr std::size_t SolutionLineMax = 200;

constexpr std::uint8_t HandTypes[] = {Rook, Bishop, Gold, Silver, Knight, Lance, Pawn};

bool IsSquare(int s) { return s / 10 >= 1 && s / 10 <= 9 && s % 10 >= 1; }

bool CanPromote(PieceCode c) {
  const int t = c & TypeMask;
  return (c & PromotedBit) == 0 && t >= Pawn && t <= Rook && t != Gold;
}

// Types 1-8, the promoted ones but gold and king, of either side.
bool IsStandardCode(PieceCode c) {
  if ((c & ~(TypeMask | PromotedBit | DefenderBit)) != 0) return false;
  const int t = c & TypeMask;
  if (t < Pawn || t > King) return false;
  return (c & PromotedBit) == 0 || CanPromote(static_cast<PieceCode>(c & ~PromotedBit));
}

bool IsStandardKingName(const char* name) {
  return std::strcmp(name, CP932("王")) == 0 || std::strcmp(name, CP932("玉")) == 0;
}

struct Names {
  const char* attackerKing;
  const char* defenderKing;
  // The name the reader turns back into c without its side.
  const char* Of(PieceCode c) const {
    if ((c & 0x1F) == King) return (c & DefenderBit) != 0 ? defenderKing : attackerKing;
    return PieceNameTable[(c & 0x1F) - 1];
  }
};

// What the reader gives a defender's hand that is not stated: every piece of
// types 1-7 neither on the board nor in the attacker's hand.
void CompletedHand(const Position& p, std::uint8_t (&hand)[16]) {
  int inPlay[16] = {};
  for (int s = 11; s <= 99; ++s)
    if (IsSquare(s)) ++inPlay[p.board[s] & TypeMask];
  std::memset(hand, 0, sizeof hand);
  for (int t = Pawn; t <= Rook; ++t) {
    const int rest = FullSet[t] - p.attackerHand[t] - inPlay[t];
    hand[t] = static_cast<std::uint8_t>(rest > 0 ? rest : 0);
  }
}

// A title (or an author) as the reader reads its value back: without the
// blanks that SkipBlanks passes and the trailing spaces it drops.
YkzRefusal TitleValue(const char* title, std::string& value) {
  const char* p = text::SkipBlanks(title);
  std::size_t length = std::strlen(p);
  while (length > 0 && p[length - 1] == ' ') --length;
  for (std::size_t i = 0; i < length;) {
    const unsigned char b = static_cast<unsigned char>(p[i]);
    if (text::IsLeadByte(b)) {
      const unsigned char trail = i + 1 < length ? static_cast<unsigned char>(p[i + 1]) : 0;
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return YkzRefusal::TitleBadText;
      i += 2;
    } else {
      if ((b < 0x20 && b != '\t') || b == 0x7F) return YkzRefusal::TitleBadText;
      ++i;
    }
  }
  if (length > TitleValueMax) return YkzRefusal::TitleTooLong;
  value.assign(p, length);
  return YkzRefusal::None;
}

YkzRefusal CheckPosition(const Position& p, const Names& names) {
  for (int s = 11; s <= 99; ++s) {
    if (!IsSquare(s) || p.board[s] == 0) continue;
    const PieceCode c = p.board[s];
    if (!IsStandardCode(c)) return YkzRefusal::FairyPiece;
    if ((c & 0x1F) == King && !IsStandardKingName(names.Of(c))) return YkzRefusal::FairyPiece;
  }
  for (int t = 0; t < 16; ++t) {
    const bool handType = t >= Pawn && t <= Rook;
    if (!handType && (p.attackerHand[t] != 0 || p.defenderHand[t] != 0)) return YkzRefusal::FairyPiece;
    if (p.attackerHand[t] > 99 || p.defenderHand[t] > 99) return YkzRefusal::HandTooLarge;
  }
  int perSide[2] = {};
  for (int s = 11; s <= 99; ++s)
    if (IsSquare(s) && p.board[s] != 0) ++perSide[(p.board[s] & DefenderBit) != 0 ? 1 : 0];
  if (perSide[0] > PlacementsPerLine || perSide[1] > PlacementsPerLine) return YkzRefusal::TooManyPieces;
  return YkzRefusal::None;
}

void AppendSquare(std::string& out, int square) {
  out += static_cast<char>('0' + square / 10);
  out += static_cast<char>('0' + square % 10);
}

void AppendPlacements(std::string& out, const Position& p, PieceCode side, const Names& names) {
  out += side == 0 ? CP932("攻方：") : CP932("受方：");
  bool first = true;
  for (int rank = 1; rank <= 9; ++rank)
    for (int file = 9; file >= 1; --file) {
      const PieceCode c = p.board[file * 10 + rank];
      if (c == 0 || (c & DefenderBit) != side) continue;
      if (!first) out += ' ';
      first = false;
      AppendSquare(out, file * 10 + rank);
      out += names.Of(c);
    }
  out += "\r\n";
}

void AppendHand(std::string& out, const char* keyword, const std::uint8_t* hand) {
  out += keyword;
  bool empty = true;
  for (std::uint8_t t : HandTypes) {
    if (hand[t] == 0) continue;
    if (!empty) out += ' ';
    empty = false;
    out += PieceNameTable[t - 1];
    if (hand[t] > 1) out += std::to_string(hand[t]);
  }
  if (empty) out += CP932("なし");
  out += "\r\n";
}

// One move as a token that the notation parser turns back into the same
// Move, played on p: the traditional form where the capture is what stands
// on the destination (the parser takes it from the board), else the from-to
// form, which states the capture, or its absence, itself.
YkzRefusal MoveToken(const Move& m, const Move& previous, bool firstMove, Position& p, const Names& names,
                     std::string& token) {
  if (m.rebirth != 0) return YkzRefusal::RebirthSquare;
  if (!IsStandardCode(m.piece) || !IsStandardCode(m.pieceAfter) || (m.captured != 0 && !IsStandardCode(m.captured)))
    return YkzRefusal::FairyPiece;
  if (!IsSquare(m.to) || (m.from != 0 && !IsSquare(m.from))) return YkzRefusal::BadMove;
  const PieceCode side = m.piece & DefenderBit;
  if ((m.pieceAfter & DefenderBit) != side) return YkzRefusal::BadMove;
  const bool promotes = m.pieceAfter != m.piece;
  if (promotes && !(CanPromote(m.piece) && m.pieceAfter == (m.piece | PromotedBit))) return YkzRefusal::BadMove;
  std::uint8_t* hand = side == 0 ? p.attackerHand : p.defenderHand;
  const PieceCode target = p.board[m.to];
  if (target != 0 && (target & DefenderBit) == side) return YkzRefusal::BadMove;

  token = side == 0 ? CP932("▲") : CP932("△");
  if (m.from == 0) {
    // The parser gives a drop no capture, and a drop lands on an empty square.
    if (promotes || m.captured != 0 || target != 0 || hand[m.piece & TypeMask] == 0) return YkzRefusal::BadMove;
    --hand[m.piece & TypeMask];
    AppendSquare(token, m.to);
    token += names.Of(m.piece);
    token += CP932("打");
  } else {
    if (p.board[m.from] != m.piece) return YkzRefusal::BadMove;
    if (m.captured == target) {
      if (!firstMove && m.to == previous.to) {
        token += CP932("同");
      } else {
        AppendSquare(token, m.to);
      }
      token += names.Of(m.piece);
      if (promotes) token += CP932("成");
      token += '(';
      AppendSquare(token, m.from);
      token += ')';
    } else {
      if (m.captured != 0 && (m.captured & DefenderBit) == side) return YkzRefusal::BadMove;
      token += names.Of(m.piece);
      AppendSquare(token, m.from);
      if (m.captured == 0) {
        token += '-';
      } else {
        token += 'x';
        token += names.Of(m.captured);
      }
      AppendSquare(token, m.to);
      if (promotes) {
        token += '=';
        token += names.Of(m.pieceAfter);
      }
    }
    p.board[m.from] = 0;
    if (target != 0) ++hand[target & TypeMask];
  }
  p.board[m.to] = m.pieceAfter;
  return YkzRefusal::None;
}

YkzWriteResult AppendSolution(std::string& out, const Problem& problem, const Names& names) {
  Position p = problem.initial;
  std::string line, token;
  for (std::int32_t i = 1; i <= problem.moveCount; ++i) {
    const YkzRefusal refusal = MoveToken(problem.moves[i], problem.moves[i - 1], i == 1, p, names, token);
    if (refusal != YkzRefusal::None) return {refusal, i};
    if (!line.empty() && line.size() + 1 + token.size() > SolutionLineMax) {
      out += line;
      out += "\r\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += token;
  }
  if (line.size() + 1 + 4 > SolutionLineMax) {
    out += line;
    out += "\r\n";
    line.clear();
  }
  if (!line.empty()) line += ' ';
  line += CP932("まで");
  out += line;
  out += "\r\n";
  return {YkzRefusal::None, 0};
}

bool collectionEnded = false;
bool collectionUnread = false;  // a read error cut the walk short

void NoteCollectionEnd(const ReaderReport& report) {
  if (report.event == ReportEvent::FileEnd) collectionEnded = true;
  if (report.event == ReportEvent::ReadError || report.event == ReportEvent::FileUnreadable) {
    collectionUnread = true;
    collectionEnded = true;
  }
}

}  // namespace

const char* YkzRefusalText(YkzRefusal refusal) {
  switch (refusal) {
    case YkzRefusal::None:
      break;
    case YkzRefusal::NoMoves:
      return "it has no moves";
    case YkzRefusal::FairyPiece:
      return "fairy pieces (only the standard pieces, and kings named 王 or 玉, are written)";
    case YkzRefusal::RebirthSquare:
      return "a move puts its capture back on the board (a rebirth square)";
    case YkzRefusal::BadMove:
      return "a move that the reader would refuse or read otherwise";
    case YkzRefusal::TitleTooLong:
      return "the title is longer than the 128 bytes a record's title holds";
    case YkzRefusal::TitleBadText:
      return "the title holds a control character or a broken double-byte character";
    case YkzRefusal::TooManyPieces:
      return "more pieces of one side than one placement line holds (50)";
    case YkzRefusal::HandTooLarge:
      return "more than 99 pieces of a kind in a hand";
    case YkzRefusal::FullSetHand:
      return "the defender's hand is the whole set, which the reader takes for a hand not given";
  }
  return "";
}

YkzWriteResult WriteYkzRecord(const Problem& problem, long number, std::string& out, const char* attackerKingName,
                              const char* defenderKingName) {
  const Names names{attackerKingName, defenderKingName};
  if (problem.moveCount <= 0 || problem.moves == nullptr) return {YkzRefusal::NoMoves, 0};
  std::string title;
  if (const YkzRefusal r = TitleValue(problem.title, title); r != YkzRefusal::None) return {r, 0};
  // An author that a value cannot carry is left out: the problem matters more.
  std::string author;
  if (TitleValue(problem.author, author) != YkzRefusal::None) author.clear();
  const Position& p = problem.initial;
  if (const YkzRefusal r = CheckPosition(p, names); r != YkzRefusal::None) return {r, 0};

  std::uint8_t completed[16];
  CompletedHand(p, completed);
  const bool shown = (p.flags & DefenderHandShown) != 0;
  const bool wholeSet = std::memcmp(p.defenderHand, FullSet, sizeof FullSet) == 0;
  const bool isRest = std::memcmp(completed, p.defenderHand, sizeof completed) == 0;
  // A written hand of the whole set is completed again, as if none were given:
  // a shown one cannot be written, and an unshown one (the built-in problem's)
  // is what the reader's completion then makes of it.
  if (shown && wholeSet && !isRest) return {YkzRefusal::FullSetHand, 0};
  const bool writeDefenderHand = shown || !(isRest || wholeSet);

  std::string record = CP932("詰将棋：第");
  record += std::to_string(number);
  record += CP932("番");
  record += "\r\n";
  if (!title.empty()) {
    record += CP932("ＳＳタイトル：");
    record += title;
    record += "\r\n";
  }
  if (!author.empty()) {
    record += CP932("作者：");
    record += author;
    record += "\r\n";
  }
  AppendPlacements(record, p, 0, names);
  AppendPlacements(record, p, DefenderBit, names);
  AppendHand(record, CP932("攻方持駒："), p.attackerHand);
  if (writeDefenderHand) AppendHand(record, CP932("受方持駒："), p.defenderHand);
  record += CP932("作意：");
  record += "\r\n";
  if (const YkzWriteResult r = AppendSolution(record, problem, names); r.refusal != YkzRefusal::None) return r;
  record += CP932("／詰将棋終了");
  record += "\r\n";
  out += record;
  return {YkzRefusal::None, 0};
}

long WriteCollectionAsYkz(const char* path, std::string& out) {
  collectionUnread = false;
  const ReaderReportHook callersHook = readerReportHook;
  readerReportHook = NoteCollectionEnd;
  collectionEnded = false;
  ResetReader();
  long written = 0;
  for (;;) {
    LoadNextProblem(path);
    // Past the end of the file the reader wraps to the first record again.
    if (problem.moveCount == 0 || collectionEnded) break;
    if (WriteYkzRecord(problem, written + 1, out).refusal == YkzRefusal::None) ++written;
  }
  ResetReader();
  ResetProblem();
  readerReportHook = callersHook;
  return collectionUnread ? -1 : written;
}

}  // namespace yaxo
