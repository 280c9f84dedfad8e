// KIF and KI2 records, which share their header lines and board diagram.
// A KIF move line is numbered and names its origin ("   3 ２二角成(88)"); a
// KI2 line holds moves marked ▲ or △ without origins ("▲２二角成　△同　銀"),
// each found among the legal moves by its piece and modifiers. Either kind of
// move line is read in either file, since writers mix them up.
#include <algorithm>
#include <iterator>
#include <string>

#include "records/record_reading.h"

namespace yaxo::records {

namespace {

// A double-byte character as one number, for table look-ups that cost a
// compare each instead of a memcmp.
constexpr std::uint16_t CharCode(const char* c) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(c[0]) << 8 | static_cast<unsigned char>(c[1]));
}
std::uint16_t FirstChar(std::string_view s) { return s.size() < 2 ? 0 : CharCode(s.data()); }

struct Name {
  std::uint16_t character;
  PieceCode code;  // type and PromotedBit
};

const Name PieceNames[] = {
    {CharCode(CP932("歩")), Pawn},
    {CharCode(CP932("銀")), Silver},
    {CharCode(CP932("金")), Gold},
    {CharCode(CP932("玉")), King},
    {CharCode(CP932("角")), Bishop},
    {CharCode(CP932("飛")), Rook},
    {CharCode(CP932("香")), Lance},
    {CharCode(CP932("桂")), Knight},
    {CharCode(CP932("王")), King},
    {CharCode(CP932("と")), Pawn | PromotedBit},
    {CharCode(CP932("馬")), Bishop | PromotedBit},
    {CharCode(CP932("龍")), Rook | PromotedBit},
    {CharCode(CP932("竜")), Rook | PromotedBit},
    {CharCode(CP932("杏")), Lance | PromotedBit},
    {CharCode(CP932("圭")), Knight | PromotedBit},
    {CharCode(CP932("全")), Silver | PromotedBit},
};

PieceCode PieceOfChar(std::uint16_t c) {
  for (const Name& n : PieceNames)
    if (n.character == c) return n.code;
  return 0;
}

// A piece name: one character, or 成香, 成桂 or 成銀.
PieceCode EatPieceName(std::string_view& s) {
  const std::uint16_t c = FirstChar(s);
  if (c == 0) return 0;
  if (c == CharCode(CP932("成"))) {
    const PieceCode base = PieceOfChar(FirstChar(s.substr(2)));
    if (base != Lance && base != Knight && base != Silver) return 0;
    s.remove_prefix(4);
    return static_cast<PieceCode>(base | PromotedBit);
  }
  const PieceCode code = PieceOfChar(c);
  if (code != 0) s.remove_prefix(2);
  return code;
}

const std::uint16_t KanjiDigits[] = {CharCode(CP932("一")), CharCode(CP932("二")), CharCode(CP932("三")),
                                     CharCode(CP932("四")), CharCode(CP932("五")), CharCode(CP932("六")),
                                     CharCode(CP932("七")), CharCode(CP932("八")), CharCode(CP932("九"))};

int KanjiDigit(std::uint16_t c) {
  for (int d = 0; d < 9; ++d)
    if (KanjiDigits[d] == c) return d + 1;
  return 0;
}

// A digit 1-9 written in kanji, full width (０ is 0x824F) or ASCII; 0 when none.
int EatDigit(std::string_view& s) {
  if (!s.empty() && s[0] >= '1' && s[0] <= '9') {
    const int d = s[0] - '0';
    s.remove_prefix(1);
    return d;
  }
  const std::uint16_t c = FirstChar(s);
  const int wide = c - CharCode(CP932("０"));
  const int d = wide >= 1 && wide <= 9 ? wide : KanjiDigit(c);
  if (d != 0) s.remove_prefix(2);
  return d;
}

// A hand count: 二..九, 十, 十一..十八 (or ASCII digits); 1 when none is written.
int EatCount(std::string_view& s) {
  if (!s.empty() && s[0] >= '0' && s[0] <= '9') {
    int n = 0;
    while (!s.empty() && s[0] >= '0' && s[0] <= '9' && n < 100) {
      n = n * 10 + (s[0] - '0');
      s.remove_prefix(1);
    }
    return n;
  }
  int n = 0;
  if (Eat(s, CP932_VIEW("十"))) n = 10;
  const int d = KanjiDigit(FirstChar(s));
  if (d != 0) {
    s.remove_prefix(2);
    return n + d;
  }
  return n == 0 ? 1 : n;
}

enum Modifier : unsigned {
  Right = 1,      // 右
  Left = 2,       // 左
  Straight = 4,   // 直
  Up = 8,         // 上, and 行 and 入 which say the same
  Back = 16,      // 引
  Sideways = 32,  // 寄
};

struct ModifierName {
  std::string_view text;
  unsigned bit;
};

const ModifierName Modifiers[] = {
    {CP932_VIEW("右"), Right}, {CP932_VIEW("左"), Left}, {CP932_VIEW("直"), Straight}, {CP932_VIEW("上"), Up},
    {CP932_VIEW("行"), Up},    {CP932_VIEW("入"), Up},   {CP932_VIEW("引"), Back},     {CP932_VIEW("寄"), Sideways},
};

// The words that end a game's moves in a move line.
const std::string_view Terminators[] = {
    CP932_VIEW("中断"),     CP932_VIEW("投了"),     CP932_VIEW("持将棋"),   CP932_VIEW("千日手"),
    CP932_VIEW("詰み"),     CP932_VIEW("不詰"),     CP932_VIEW("切れ負け"), CP932_VIEW("反則勝ち"),
    CP932_VIEW("反則負け"), CP932_VIEW("入玉勝ち"), CP932_VIEW("宣言勝ち"), CP932_VIEW("不戦勝"),
    CP932_VIEW("不戦敗"),   CP932_VIEW("封じ手"),
};

bool IsTerminator(std::string_view s) {
  for (std::string_view t : Terminators)
    if (s.substr(0, t.size()) == t) return true;
  return false;
}

// A move as written, before it is found on the board.
struct WrittenMove {
  bool same = false;  // 同: the previous move's destination
  int to = 0;         // cell
  PieceCode piece = 0;
  unsigned modifiers = 0;
  bool promote = false;
  bool drop = false;  // 打
  int from = 0;       // cell of the origin "(77)"; 0 when none is written
};

// 成, or 不成 or 生 for no promotion; false when neither is written.
bool EatPromotion(std::string_view& s, bool& promote) {
  if (Eat(s, CP932_VIEW("不成")) || Eat(s, CP932_VIEW("生"))) {
    promote = false;
    return true;
  }
  if (!Eat(s, CP932_VIEW("成"))) return false;
  promote = true;
  return true;
}

// Reads the move at the front of s and leaves the rest; false when s holds no move.
bool EatMove(std::string_view& s, WrittenMove& m) {
  if (Eat(s, CP932_VIEW("同"))) {
    m.same = true;
    s = TrimBlanks(s);
  } else {
    const int file = EatDigit(s);
    const int rank = file == 0 ? 0 : EatDigit(s);
    if (rank == 0) return false;
    m.to = CellOf(file, rank);
  }
  m.piece = EatPieceName(s);
  if (m.piece == 0) return false;
  for (bool more = true; more;) {
    more = false;
    for (const ModifierName& mod : Modifiers)
      if (Eat(s, mod.text)) {
        m.modifiers |= mod.bit;
        more = true;
      }
  }
  const bool promotionWritten = EatPromotion(s, m.promote);
  if (Eat(s, CP932_VIEW("打"))) m.drop = true;
  if (!m.drop && s.size() >= 4 && s[0] == '(' && s[3] == ')') {
    const int file = s[1] - '0', rank = s[2] - '0';
    if (file < 1 || file > 9 || rank < 1 || rank > 9) return false;
    m.from = CellOf(file, rank);
    s.remove_prefix(4);
    // Some writers put 成 or 不成 after the origin: "２二銀(31)不成".
    if (!promotionWritten) EatPromotion(s, m.promote);
  }
  return true;
}

// Squares ahead of the mover: positive forward, from its own side's view.
int Forward(const ShogiMove& m, Side side) {
  const int dy = RankOf(m.from) - RankOf(m.to);
  return side == Sente ? dy : -dy;
}

// The move among the legal ones that a written move without an origin
// names: by piece, destination, promotion and drop, then by the modifiers.
bool ResolveMove(const ShogiPosition& position, const WrittenMove& w, ShogiMove& move, std::string& reason) {
  const Side side = position.toMove;
  // The candidates: every piece of the kind named that may go there, and the drop.
  ShogiMove found[2 * BoardSize * BoardSize];
  int count = 0;
  bool anyBoardMove = false;
  if (!w.drop) {
    const PieceCode piece = static_cast<PieceCode>(w.piece | SideBit(side));
    for (int file = 1; file <= 9; ++file)
      for (int rank = 1; rank <= 9; ++rank) {
        const int from = CellOf(file, rank);
        if (position.cell[from] != piece) continue;
        const ShogiMove m{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(w.to), piece, w.promote};
        if (IsLegal(position, m)) {
          found[count++] = m;
          anyBoardMove = true;
        }
      }
  }
  if ((w.piece & PromotedBit) == 0 && w.piece != King && !w.promote) {
    const ShogiMove m{0, static_cast<std::uint8_t>(w.to), static_cast<PieceCode>(w.piece | SideBit(side)), false};
    if (IsLegal(position, m)) found[count++] = m;
  }
  // Without 打, a piece on the board that can go there moves; a drop only when none can.
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (w.drop || !anyBoardMove || found[i].from != 0) found[kept++] = found[i];
  count = kept;

  kept = 0;
  for (int i = 0; i < count; ++i) {
    const ShogiMove& m = found[i];
    if (m.from == 0) {
      if (w.modifiers == 0) found[kept++] = m;
      continue;
    }
    const int ahead = Forward(m, side);
    if ((w.modifiers & Up) != 0 && ahead <= 0) continue;
    if ((w.modifiers & Back) != 0 && ahead >= 0) continue;
    if ((w.modifiers & Sideways) != 0 && ahead != 0) continue;
    if ((w.modifiers & Straight) != 0 && (ahead != 1 || FileOf(m.from) != FileOf(m.to))) continue;
    found[kept++] = m;
  }
  count = kept;

  if ((w.modifiers & (Right | Left)) != 0 && count > 1) {
    // Right from the mover's view: the lower files for sente, the higher for gote.
    const bool lowFiles = ((w.modifiers & Right) != 0) == (side == Sente);
    int best = lowFiles ? 10 : 0;
    for (int i = 0; i < count; ++i) {
      const int f = FileOf(found[i].from);
      best = lowFiles ? std::min(best, f) : std::max(best, f);
    }
    kept = 0;
    for (int i = 0; i < count; ++i)
      if (FileOf(found[i].from) == best) found[kept++] = found[i];
    count = kept;
  }

  if (count == 1) {
    move = found[0];
    return true;
  }
  reason =
      count == 0 ? "no such move: no piece can make it" : "ambiguous: " + std::to_string(count) + " pieces can make it";
  return false;
}

struct Handicap {
  std::string_view name;
  const char* squares;  // the squares of 上手's pieces taken off, as "82 22"
};

const Handicap Handicaps[] = {
    {CP932_VIEW("香落ち"), "11"},
    {CP932_VIEW("右香落ち"), "91"},
    {CP932_VIEW("角落ち"), "22"},
    {CP932_VIEW("飛車落ち"), "82"},
    {CP932_VIEW("飛落ち"), "82"},
    {CP932_VIEW("飛香落ち"), "82 11"},
    {CP932_VIEW("二枚落ち"), "82 22"},
    {CP932_VIEW("三枚落ち"), "82 22 11"},
    {CP932_VIEW("四枚落ち"), "82 22 11 91"},
    {CP932_VIEW("五枚落ち"), "82 22 11 91 21"},
    {CP932_VIEW("左五枚落ち"), "82 22 11 91 81"},
    {CP932_VIEW("六枚落ち"), "82 22 11 91 21 81"},
    {CP932_VIEW("左七枚落ち"), "82 22 11 91 21 81 31"},
    {CP932_VIEW("右七枚落ち"), "82 22 11 91 21 81 71"},
    {CP932_VIEW("八枚落ち"), "82 22 11 91 21 81 31 71"},
    {CP932_VIEW("十枚落ち"), "82 22 11 91 21 81 31 71 41 61"},
};

struct HandLine {
  bool seen = false;
  bool rest = false;
  std::uint8_t count[HandTypes] = {};
};

// One record as it is read.
struct KifRecord {
  RecordText record;
  bool begun = false;  // a line of this record was read
  std::string title, name;
  bool handicap = false;  // 手合割 names a handicap: 上手 (gote) moves first
  ShogiPosition handicapPosition{};
  // 手合割 names no handicap known here (詰将棋, say): a board diagram decides
  // the position, and without one the record fails on that line.
  int unknownHandicapLine = 0;
  std::string unknownHandicap;
  int boardRanks = 0;  // board rows read
  ShogiPosition board = EmptyPosition();
  HandLine hands[2];
  bool sideGiven = false;
  Side firstSide = Sente;
  bool started = false;
  bool moved = false;      // a move or terminator was read
  bool lineEnded = false;  // a terminator, まで or a variation: the main line is over
  bool failed = false;
  int lastTo = 0;
  RecordPlay play;

  void Fail(int line, std::string_view token, std::string reason) {
    if (!failed) FailRecord(record, line, token, std::move(reason));
    failed = true;
  }
};

bool ReadHandLine(std::string_view value, HandLine& hand) {
  hand = HandLine{};
  hand.seen = true;
  value = TrimBlanks(value);
  if (value.empty() || Eat(value, CP932_VIEW("なし"))) return TrimBlanks(value).empty();
  if (Eat(value, CP932_VIEW("残りすべて")) || Eat(value, CP932_VIEW("残り全部"))) {
    hand.rest = true;
    return TrimBlanks(value).empty();
  }
  while (!(value = TrimBlanks(value)).empty()) {
    const PieceCode piece = EatPieceName(value);
    if (piece == 0 || (piece & PromotedBit) != 0 || piece == King) return false;
    const int n = EatCount(value);
    if (n + hand.count[piece] > 18) return false;
    hand.count[piece] = static_cast<std::uint8_t>(hand.count[piece] + n);
  }
  return true;
}

// The nine squares of a diagram row from file 9, each `marks` ASCII
// characters (blanks, or one "v" for gote) and a piece or "・"; false
// unless the row is exactly that, closed by "|".
bool ReadCells(std::string_view row, int marks, PieceCode (&cells)[9]) {
  for (PieceCode& cell : cells) {
    if (row.size() < static_cast<std::size_t>(marks)) return false;
    bool gote = false, marked = true;
    for (int i = 0; i < marks; ++i) {
      const char mark = row[static_cast<std::size_t>(i)];
      if (mark == 'v' && !gote) {
        gote = true;
      } else if (mark != ' ' && mark != '^') {
        marked = false;
      }
    }
    row.remove_prefix(static_cast<std::size_t>(marks));
    cell = Empty;
    if (Eat(row, CP932_VIEW("・"))) continue;
    const PieceCode piece = EatPieceName(row);
    if (piece == 0 || !marked) return false;
    cell = static_cast<PieceCode>(piece | (gote ? DefenderBit : 0));
  }
  return !row.empty() && row[0] == '|';
}

// "|v香v桂 ・ ・ ・ ・ ・ ・ ・|一": nine squares from file 9, each a mark (a
// blank for sente, "v" for gote) and a piece or "・". Some writers pad each
// square to three characters ("|  ・ v桂  ・ …|"); a row reads only one way,
// since the two widths close it at different places.
bool ReadBoardRank(std::string_view row, int rank, ShogiPosition& board) {
  if (!Eat(row, "|")) return false;
  PieceCode cells[9];
  if (!ReadCells(row, 1, cells) && !ReadCells(row, 2, cells)) return false;
  for (int file = 9; file >= 1; --file)
    if (cells[9 - file] != Empty) PutPiece(board, CellOf(file, rank), cells[9 - file]);
  return true;
}

// The key of a "key：value" line (full-width or ASCII colon), and its value.
bool SplitKey(std::string_view line, std::string_view& key, std::string_view& value) {
  static constexpr std::string_view WideColon = CP932_VIEW("：");
  for (std::size_t i = 0; i < line.size();) {
    if (line.substr(i, 2) == WideColon) {
      key = line.substr(0, i);
      value = line.substr(i + 2);
      return true;
    }
    if (line[i] == ':') {
      key = line.substr(0, i);
      value = line.substr(i + 1);
      return true;
    }
    i += text::IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
  }
  return false;
}

enum class LineKind {
  Blank,
  Comment,
  Variation,
  MovesEnd,
  BoardTop,
  BoardEdge,
  BoardRank,
  Side,
  Header,
  KifMove,
  Ki2Moves,
  Other
};

bool IsKi2Mark(std::string_view s) {
  return s.substr(0, 2) == CP932_VIEW("▲") || s.substr(0, 2) == CP932_VIEW("△") || s.substr(0, 2) == CP932_VIEW("▽");
}

LineKind KindOf(std::string_view content, std::string_view& key, std::string_view& value) {
  if (content.empty()) return LineKind::Blank;
  const char c = content[0];
  if (c == '#' || c == '*' || c == '&') return LineKind::Comment;
  if (c >= '0' && c <= '9') return LineKind::KifMove;
  if (c == '|') return LineKind::BoardRank;
  if (c == '+') return LineKind::BoardEdge;
  if (IsKi2Mark(content)) return LineKind::Ki2Moves;
  if (content.substr(0, 4) == CP932_VIEW("変化")) return LineKind::Variation;
  if (content.substr(0, 4) == CP932_VIEW("まで")) return LineKind::MovesEnd;
  if (content.substr(0, 4) == CP932_VIEW("手数")) return LineKind::Comment;
  if (content.substr(0, 2) == CP932_VIEW("９")) return LineKind::BoardTop;
  if (content == CP932_VIEW("先手番") || content == CP932_VIEW("後手番") || content == CP932_VIEW("下手番") ||
      content == CP932_VIEW("上手番"))
    return LineKind::Side;
  if (SplitKey(content, key, value)) return LineKind::Header;
  return LineKind::Other;
}

// The side a header names: 先手/下手 sente, 後手/上手 gote; -1 for neither.
int SideOfKey(std::string_view& key) {
  if (Eat(key, CP932_VIEW("先手")) || Eat(key, CP932_VIEW("下手"))) return Sente;
  if (Eat(key, CP932_VIEW("後手")) || Eat(key, CP932_VIEW("上手"))) return Gote;
  return -1;
}

void ReadHeader(KifRecord& r, std::string_view key, std::string_view value, int line) {
  key = TrimBlanks(key);
  value = TrimBlanks(value);
  if (key == CP932_VIEW("表題")) {
    r.title = std::string(value);
  } else if (key == CP932_VIEW("作品名")) {
    r.name = std::string(value);
  } else if (key == CP932_VIEW("作者")) {
    r.record.author = std::string(value);
  } else if (key == CP932_VIEW("手合割")) {
    if (value == CP932_VIEW("平手") || value == CP932_VIEW("その他") || value.empty()) return;
    for (const Handicap& h : Handicaps)
      if (value == h.name) {
        r.handicap = true;
        r.handicapPosition = StartPosition();
        for (const char* s = h.squares; *s != '\0'; s += s[2] == ' ' ? 3 : 2)
          r.handicapPosition.cell[CellOf(s[0] - '0', s[1] - '0')] = Empty;
        return;
      }
    r.unknownHandicapLine = line;
    r.unknownHandicap = std::string(value);
  } else if (std::string_view rest = key; SideOfKey(rest) >= 0 && rest == CP932_VIEW("の持駒")) {
    HandLine& hand = r.hands[SideOfKey(key)];
    if (!ReadHandLine(value, hand)) r.Fail(line, value, "no list of pieces in hand");
  }
}

bool StartRecord(KifRecord& r, int line, std::string_view token) {
  if (r.started) return true;
  if (r.boardRanks != 0 && r.boardRanks != 9) {
    r.Fail(line, token, "a board diagram of " + std::to_string(r.boardRanks) + " ranks");
    return false;
  }
  if (r.boardRanks == 0 && r.unknownHandicapLine != 0) {
    r.Fail(r.unknownHandicapLine, r.unknownHandicap, "a handicap that is not known");
    return false;
  }
  ShogiPosition position = r.boardRanks == 9 ? r.board : r.handicap ? r.handicapPosition : StartPosition();
  const Side first = r.sideGiven ? r.firstSide : r.handicap ? Gote : Sente;
  position.toMove = first;
  for (Side side : {Sente, Gote}) {
    if (r.hands[side].rest) continue;
    for (int t = 1; t < HandTypes; ++t) position.hand[side][t] = r.hands[side].count[t];
  }
  r.play.restHand[Sente] = r.hands[Sente].rest;
  r.play.restHand[Gote] = r.hands[Gote].rest;
  // A diagram without the second player's hand: a tsume's defender holds the rest.
  const Side second = Opponent(first);
  if (r.boardRanks == 9 && !r.hands[second].seen) r.play.restHand[second] = true;
  // A defender's hand listed piece by piece that is exactly the rest of the
  // set says what 残り全部 says, and is not drawn either.
  const HandLine& listed = r.hands[second];
  if (listed.seen && std::any_of(std::begin(listed.count), std::end(listed.count), [](int n) { return n != 0; }) &&
      HoldsTheRest(position, second))
    r.play.restHand[second] = true;
  std::string reason;
  if (!StartPlay(r.play, position, reason)) {
    r.Fail(line, token, reason);
    return false;
  }
  r.started = true;
  return true;
}

void PlayWritten(KifRecord& r, WrittenMove& w, std::string_view token, int line) {
  if (w.same) {
    if (r.lastTo == 0) {
      r.Fail(line, token, "\"same\" in the first move, which follows no move");
      return;
    }
    w.to = r.lastTo;
  }
  ShogiMove move;
  std::string reason;
  const bool found = w.from != 0 || (w.drop && w.modifiers == 0)
                         ? FindLegalMove(r.play.now, w.drop ? 0 : w.from, w.to, w.piece, w.promote, move, reason)
                         : ResolveMove(r.play.now, w, move, reason);
  if (!found) {
    r.Fail(line, token, reason);
    return;
  }
  Play(r.play, move);
  r.record.moveTexts += TrimBlanks(token);
  r.record.moveTextEnds.push_back(static_cast<std::uint32_t>(r.record.moveTexts.size()));
  r.lastTo = w.to;
}

// "   3 ２二角成(88)   ( 0:01/00:00:03)+" or "   5 投了"; some writers mark
// the mover as KI2 does ("   1 ▲３五金(46)").
void ReadKifMove(KifRecord& r, std::string_view content, int line) {
  std::size_t n = 0;
  while (n < content.size() && content[n] >= '0' && content[n] <= '9') ++n;
  const std::string_view start = TrimBlanks(content.substr(n));
  std::string_view rest = start;
  const bool markedMove = IsKi2Mark(rest);
  const Side marked = rest.substr(0, 2) == CP932_VIEW("▲") ? Sente : Gote;
  if (markedMove) rest = TrimBlanks(rest.substr(2));
  if (IsTerminator(rest)) {
    r.lineEnded = true;
    return;
  }
  if (!StartRecord(r, line, start)) return;
  WrittenMove w;
  const bool read = EatMove(rest, w);
  const std::string_view after = TrimBlanks(rest);
  if (!read || (!after.empty() && after[0] != '(' && after[0] != '+')) {
    r.Fail(line, start.substr(0, start.find(' ')), "no KIF move (a square, a piece, and its origin or a drop)");
    return;
  }
  const std::string_view token = start.substr(0, start.size() - rest.size());
  if (markedMove && marked != r.play.now.toMove) {
    r.Fail(line, token, "a move marked for the side not to move");
    return;
  }
  PlayWritten(r, w, token, line);
}

// The next move of a KI2 line, taken off the front of moves: from its mark to
// the next mark or the line's end, without the blanks around it. Each call
// looks at this move's bytes only, so a long line reads in one pass.
std::string_view NextKi2Token(std::string_view& moves) {
  moves = TrimLeadingBlanks(moves);
  if (moves.empty()) return moves;
  std::size_t end = 2;
  while (end < moves.size() && !IsKi2Mark(moves.substr(end)))
    end += text::IsLeadByte(static_cast<unsigned char>(moves[end])) ? 2 : 1;
  end = std::min(end, moves.size());
  const std::string_view token = TrimBlanks(moves.substr(0, end));
  moves.remove_prefix(end);
  return token;
}

// "▲７六歩　△３四歩　▲２二角成": a token begins at each mark. A fault
// quotes the move it was found at, not the line.
void ReadKi2Moves(KifRecord& r, std::string_view content, int line) {
  for (std::string_view token; !r.failed && !(token = NextKi2Token(content)).empty();) {
    if (!StartRecord(r, line, token)) return;
    const Side marked = token.substr(0, 2) == CP932_VIEW("▲") ? Sente : Gote;
    std::string_view rest = token.substr(2);
    if (IsTerminator(rest)) {
      r.lineEnded = true;
      return;
    }
    WrittenMove w;
    if (!EatMove(rest, w) || !TrimBlanks(rest).empty()) {
      r.Fail(line, token, "no KI2 move (a mark, a square, a piece and its modifiers)");
      return;
    }
    if (marked != r.play.now.toMove) {
      r.Fail(line, token, "a move marked for the side not to move");
      return;
    }
    PlayWritten(r, w, token, line);
  }
}

void FinishKif(KifRecord& r, std::vector<RecordText>& records, int line) {
  if (!r.begun) return;
  r.record.title = !r.title.empty() ? r.title : r.name;
  if (!r.failed && StartRecord(r, line, "")) FinishRecord(r.play, r.record);
  records.push_back(std::move(r.record));
}

// Whether a line of this kind, after the moves, opens the next record: a
// board diagram, or a header that begins a record (other headers after the
// moves, as a writer may add them, are read as part of the record before).
bool OpensRecord(LineKind kind, std::string_view key) {
  if (kind == LineKind::BoardTop || kind == LineKind::BoardEdge || kind == LineKind::Side) return true;
  if (kind != LineKind::Header) return false;
  key = TrimBlanks(key);
  for (std::string_view opening :
       {CP932_VIEW("開始日時"), CP932_VIEW("手合割"), CP932_VIEW("表題"), CP932_VIEW("作品名")})
    if (key == opening) return true;
  return SideOfKey(key) >= 0 && key == CP932_VIEW("の持駒");
}

}  // namespace

std::vector<RecordText> ReadKifRecords(std::string_view text) {
  std::vector<RecordText> records;
  LineReader lines{text};
  KifRecord r;
  for (std::string_view line; lines.Next(line);) {
    const std::string_view content = TrimBlanks(line);
    std::string_view key, value;
    const LineKind kind = KindOf(content, key, value);
    if (kind == LineKind::Blank || kind == LineKind::Comment) continue;
    if ((r.moved || r.lineEnded) && OpensRecord(kind, key)) {
      FinishKif(r, records, lines.number);
      r = KifRecord{};
    }
    if (!r.begun) {
      if (RecordLimitReached(records, lines.number)) return records;
      r.begun = true;
      r.record.line = lines.number;
    }
    if (kind == LineKind::KifMove || kind == LineKind::Ki2Moves) r.moved = true;
    if (r.failed || r.lineEnded) continue;
    if (content.find('\0') != std::string_view::npos) {
      r.Fail(lines.number, "", "a NUL byte: this is no text");
      continue;
    }
    switch (kind) {
      case LineKind::Variation:
      case LineKind::MovesEnd:
        r.lineEnded = true;
        break;
      case LineKind::BoardTop:
        break;
      case LineKind::BoardEdge:
        break;
      case LineKind::BoardRank:
        if (r.started || r.boardRanks >= 9 || !ReadBoardRank(content, r.boardRanks + 1, r.board)) {
          r.Fail(lines.number, content, "no rank of a board diagram");
        } else {
          ++r.boardRanks;
        }
        break;
      case LineKind::Side:
        r.sideGiven = true;
        r.firstSide = content == CP932_VIEW("後手番") || content == CP932_VIEW("上手番") ? Gote : Sente;
        break;
      case LineKind::Header:
        if (!r.moved) ReadHeader(r, key, value, lines.number);
        break;
      case LineKind::KifMove:
        ReadKifMove(r, content, lines.number);
        break;
      case LineKind::Ki2Moves:
        ReadKi2Moves(r, content, lines.number);
        break;
      case LineKind::Other:
        if (r.started) r.Fail(lines.number, content, "no move line");
        break;
      case LineKind::Blank:
      case LineKind::Comment:
        break;
    }
  }
  FinishKif(r, records, lines.number);
  return records;
}

}  // namespace yaxo::records
