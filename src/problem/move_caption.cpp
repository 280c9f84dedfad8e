#include "problem/move_caption.h"

#include <cstring>

#include "problem/position.h"
#include "text/cp932.h"
#include "text/cp932_string.h"

namespace yaxo {

namespace {

constexpr const char* AttackerMark = CP932("▲");
constexpr const char* DefenderMark = CP932("△");

// Full-width digits and kanji numerals, by value 1..9.
constexpr const char* FullWidthDigits[] = {"",          CP932("１"), CP932("２"), CP932("３"), CP932("４"),
                                           CP932("５"), CP932("６"), CP932("７"), CP932("８"), CP932("９")};
constexpr const char* KanjiNumerals[] = {"",          CP932("一"), CP932("二"), CP932("三"), CP932("四"),
                                         CP932("五"), CP932("六"), CP932("七"), CP932("八"), CP932("九")};

bool IsDefenders(PieceCode c) { return (c & DefenderBit) != 0; }

bool CanPromote(PieceCode c) {
  const int type = c & TypeMask;
  return (c & PromotedBit) == 0 && type >= Pawn && type <= Rook && type != Gold;
}

// The promotion zone: the three ranks farthest from the mover.
bool InZone(Square square, PieceCode mover) {
  const int rank = square % 10;
  return IsDefenders(mover) ? rank >= 7 : rank <= 3;
}

// The name a collection prints: one character, or 成香, 成桂 and 成銀 for the
// promoted pieces whose one-character names books do not use. Null for a
// piece that standard shogi does not have.
const char* StandardName(PieceCode c) {
  if (const char* name = PromotedTwoCharacterName(c)) return name;
  const int code = c & (TypeMask | PromotedBit);
  if (code == King) {
    const char* name = PieceName(c);
    return std::strcmp(name, CP932("王")) == 0 || std::strcmp(name, CP932("玉")) == 0 ? name : nullptr;
  }
  const int type = code & TypeMask;
  if (type < Pawn || type > Rook) return nullptr;
  if ((code & PromotedBit) != 0 && !(type == Pawn || type == Bishop || type == Rook)) return nullptr;
  return PieceName(c);
}

// Whether the notation can write the move: standard pieces, no rebirth, and
// a piece that either stays or promotes.
bool Writable(const Move& m) {
  if (m.rebirth != 0 || StandardName(m.piece) == nullptr) return false;
  if (m.from == 0 && (m.piece & PromotedBit) != 0) return false;  // a promoted piece is never dropped
  if (m.pieceAfter == m.piece) return true;
  return CanPromote(m.piece) && m.pieceAfter == (m.piece | PromotedBit) && m.from != 0;
}

std::string Destination(int k) {
  const Move& m = problem.moves[k];
  if (k > 1 && problem.moves[k - 1].to == m.to) return CP932("同　");
  const int file = m.to / 10, rank = m.to % 10;
  if (file < 1 || file > 9 || rank < 1 || rank > 9) return CP932("同　");
  return std::string(FullWidthDigits[file]) + KanjiNumerals[rank];
}

// The words that tell two pieces apart, as KIF/KI2 and the .ykz traditional
// form write them after the piece's name.
constexpr const char* Modifiers[] = {CP932("右"), CP932("左"), CP932("上"), CP932("引"), CP932("寄"),
                                     CP932("直"), CP932("行"), CP932("入"), CP932("跳")};

// Past one digit of a square as records write it (ASCII, full-width or a
// kanji numeral), or null.
const char* SkipDigit(const char* p) {
  if (*p >= '1' && *p <= '9') return p + 1;
  for (int d = 1; d <= 9; ++d)
    if (text::StartsWith(p, FullWidthDigits[d]) || text::StartsWith(p, KanjiNumerals[d])) return p + 2;
  return nullptr;
}

const char* SkipMarks(const char* p) {
  while (text::StartsWith(p, AttackerMark) || text::StartsWith(p, DefenderMark) || text::StartsWith(p, CP932("▽")))
    p += 2;
  return p;
}

// Past the destination of a token in traditional notation ("23", "２三" or
// "同" with its blanks); null for a token of another form (from-to, a fairy token).
const char* SkipDestination(const char* p) {
  if (text::StartsWith(p, CP932("同"))) {
    for (p += 2; *p == ' ' || text::StartsWith(p, CP932("　"));) p += *p == ' ' ? 1 : 2;
    return p;
  }
  p = SkipDigit(p);
  return p != nullptr ? SkipDigit(p) : nullptr;
}

// The modifiers a token in traditional notation carries after its piece's
// name ("右" of "▲２二金右", "左上" of "△同　銀左上"); empty when it has none.
std::string RecordModifiers(const std::string& token) {
  const char* p = SkipDestination(SkipMarks(token.c_str()));
  if (p == nullptr || !text::IsLeadByte(static_cast<unsigned char>(p[0])) || p[1] == '\0') return std::string();
  // The name: 成香, 成桂 and 成銀 are two characters, every other one is one.
  const bool twoCharacters = text::StartsWith(p, CP932("成")) &&
                             (text::StartsWith(p + 2, CP932("香")) || text::StartsWith(p + 2, CP932("桂")) ||
                              text::StartsWith(p + 2, CP932("銀")));
  p += twoCharacters ? 4 : 2;
  std::string out;
  for (bool found = true; found;) {
    found = false;
    for (const char* modifier : Modifiers)
      if (text::StartsWith(p, modifier)) {
        out.append(p, 2);
        p += 2;
        found = true;
      }
  }
  return out;
}

std::string BuiltMove(int k, const std::string& modifiers) {
  const Move& m = problem.moves[k];
  std::string out = IsDefenders(m.piece) ? DefenderMark : AttackerMark;
  out += Destination(k);
  const char* name = StandardName(m.piece);
  out += name != nullptr ? name : PieceName(m.piece);
  if (m.from == 0) {
    out += CP932("打");
    return out;
  }
  out += modifiers;  // a drop has none: 打 tells it apart
  if (m.pieceAfter == (m.piece | PromotedBit) && CanPromote(m.piece)) {
    out += CP932("成");
  } else if (CanPromote(m.piece) && (InZone(m.from, m.piece) || InZone(m.to, m.piece))) {
    out += CP932("不成");
  }
  return out;
}

std::string RecordToken(int k) {
  const std::string& token = moveTokens[static_cast<std::size_t>(k)];
  if (text::StartsWith(token.c_str(), AttackerMark) || text::StartsWith(token.c_str(), DefenderMark)) return token;
  return (IsDefenders(problem.moves[k].piece) ? DefenderMark : AttackerMark) + token;
}

std::string Number(int n) { return std::to_string(n); }

}  // namespace

const char* FileInWords(int file) { return FullWidthDigits[file]; }

const char* RankInWords(int rank) { return KanjiNumerals[rank]; }

std::string MoveInWords(int k) {
  if (k < 1 || k > problem.moveCount || problem.moves == nullptr) return std::string();
  const bool hasToken = static_cast<std::size_t>(k) < moveTokens.size() && !moveTokens[k].empty();
  if (!hasToken) return BuiltMove(k, std::string());
  if (!Writable(problem.moves[k])) return RecordToken(k);
  return BuiltMove(k, RecordModifiers(moveTokens[static_cast<std::size_t>(k)]));
}

std::string LengthInWords() { return Number(problem.moveCount) + CP932("手詰"); }

std::string CaptionLine(int k) {
  const std::string total = Number(problem.moveCount) + CP932("手");
  if (k <= 0) return CP932("初形／") + total;
  std::string out = Number(k) + CP932("手目／") + total + CP932("　") + MoveInWords(k);
  if (k >= problem.moveCount) out += CP932("　まで") + LengthInWords();
  return out;
}

}  // namespace yaxo
