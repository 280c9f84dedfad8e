// A legal problem built from the input's choices, exported as KIF, as KIF in
// UTF-8 (yaxo-check --to-kif --utf8) and as SFEN, and each export read back
// through the encoding detection and the record reader as yaxo-check reads a
// file: the problem read back must be the one exported.
//
// The problem: the defender's king, perhaps the attacker's, and every other
// piece of the set on the board (either side, perhaps promoted), in a hand,
// or (with a shown defender's hand) out of play; then up to 16 legal moves,
// the attacker first. "The same problem" compares what each format carries:
// - KIF: the whole Position (board, both hands, DefenderHandShown: a stated
//   hand reads back stated, "残りすべて" as the rest with flags 0, and so does
//   a listed hand, not "なし", that is exactly the rest, as its writer meant),
//   every Move (piece, from, to, captured, pieceAfter), the title and the
//   author. KIF's header line holds no control character and no blanks around
//   its value, so each reads back with control characters as spaces and
//   without the blanks at either end; an empty title becomes the file's name,
//   as for any KIF record without 表題, and an empty author stays empty.
// - SFEN: board, both hands and the moves; SFEN states both hands and no
//   title, so the flags read back as DefenderHandShown (the hand itself is the
//   same: an unshown one is the rest of the set), the title is the file's and
//   there is no author.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_choices.h"
#include "problem/position.h"
#include "records/record_export.h"
#include "records/record_formats.h"
#include "records/record_readers.h"
#include "records/record_reading.h"
#include "rules/tsume_verification.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/encoding.h"

namespace {

using namespace yaxo;
using fuzz::Broken;
using rules::ShogiPosition;

constexpr const char* FileTitle = "fuzz-export";

// Characters a title is made of: ASCII, blanks, a half-width kana, double-byte
// characters whose trail byte is 0x5C or 0x40, and a few that KIF gives a
// meaning of its own elsewhere. Every one converts to UTF-8 and back unchanged.
const char* const TitleParts[] = {
    "a",         "Z",         "7",         "#",         "*",           "&",           " ",           "\t",
    "\xB1",      CP932("　"), CP932("："), CP932("表"), CP932("十"),   CP932("圭"),   CP932("法"),   CP932("ァ"),
    CP932("詰"), CP932("将"), CP932("棋"), CP932("龍"), CP932("表題"), CP932("まで"), CP932("手数"), CP932("詰み"),
};

struct Built {
  Position initial;
  std::vector<Move> moves;  // entry 0 all zero, the moves, the end marker
  std::string title;
  std::string author;
  Problem View() const { return fuzz::ProblemView(initial, moves, title, author); }
};

// Where a piece of the set goes, by one choice.
enum Place { DefenderHand, AttackerHand, AttackerBoard, DefenderBoard, OutOfPlay, PlaceCount };

bool Build(fuzz::Choices& choices, Built& out) {
  const std::uint8_t header = choices.Next();
  const bool shown = (header & 1) != 0;
  const bool attackerKing = (header & 2) != 0;
  const int length = 1 + ((header >> 2) & 15);

  ShogiPosition p = rules::EmptyPosition();
  rules::PutPiece(p, fuzz::CellOfIndex(choices.Pick(81)), KingType | DefenderBit);
  if (attackerKing) fuzz::TryPut(p, fuzz::CellOfIndex(choices.Pick(81)), KingType);
  for (int type = Pawn; type <= Rook; ++type)
    for (int n = 0; n < rules::SetCount[type]; ++n) {
      const std::uint8_t choice = choices.Next();
      int place = choice % PlaceCount;
      if (place == AttackerBoard || place == DefenderBoard) {
        PieceCode piece = static_cast<PieceCode>(type | (place == DefenderBoard ? DefenderBit : 0));
        if ((choice & 0x80) != 0 && rules::CanPromoteKind(piece)) piece |= PromotedBit;
        if (!fuzz::TryPut(p, fuzz::CellOfIndex(choices.Pick(81)), piece)) place = DefenderHand;
      }
      // An unshown defender's hand is the rest of the set: nothing is out of play.
      if (place == OutOfPlay && !shown) place = DefenderHand;
      if (place == DefenderHand) ++p.hand[rules::Gote][type];
      if (place == AttackerHand) ++p.hand[rules::Sente][type];
    }

  out.initial = rules::ToProblemPosition(p);
  out.initial.flags = shown ? DefenderHandShown : 0;
  out.moves.assign(1, Move{});
  rules::MoveList list;
  for (int i = 0; i < length; ++i) {
    rules::GenerateLegalMoves(p, list);
    if (list.count == 0) break;
    const rules::ShogiMove m = list.moves[choices.Pick(list.count)];
    out.moves.push_back(rules::ToProblemMove(p, m));
    rules::MakeMove(p, m);
  }
  out.moves.push_back(EndOfSolutionMove);

  const int parts = choices.Pick(24);
  out.title.clear();
  for (int i = 0; i < parts; ++i) out.title += TitleParts[choices.Pick(sizeof TitleParts / sizeof TitleParts[0])];
  // Of the same characters, within the 128 bytes an author holds.
  const int authorParts = choices.Pick(16);
  out.author.clear();
  for (int i = 0; i < authorParts; ++i)
    out.author += TitleParts[choices.Pick(sizeof TitleParts / sizeof TitleParts[0])];
  return out.moves.size() > 2;
}

bool IsBlankAt(const std::string& s, std::size_t i, std::size_t& length) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  length = text::IsLeadByte(b) && i + 1 < s.size() ? 2 : 1;
  return b == ' ' || (length == 2 && b == 0x81 && static_cast<unsigned char>(s[i + 1]) == 0x40);
}

// A value as a KIF header line carries it.
std::string KifValue(std::string value) {
  for (char& c : value)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  std::size_t first = value.size(), last = 0;
  for (std::size_t i = 0, n = 0; i < value.size(); i += n)
    if (!IsBlankAt(value, i, n)) {
      if (first == value.size()) first = i;
      last = i + n;
    }
  return first == value.size() ? std::string() : value.substr(first, last - first);
}

std::string KifTitle(const std::string& title) {
  const std::string value = KifValue(title);
  return value.empty() ? std::string(FileTitle) : value;
}

std::string Describe(const Built& b, const std::string& exported) {
  ShogiPosition p;
  rules::FromProblemPosition(b.initial, rules::Sente, p);
  std::string moves;
  for (std::size_t i = 1; i + 1 < b.moves.size(); ++i) moves += " " + rules::ProblemMoveText(b.moves[i]);
  return "problem: " + fuzz::SfenOf(p) + " flags " + std::to_string(b.initial.flags) + ", moves" +
         text::Cp932ToUtf8(moves) + ", title \"" + text::Cp932ToUtf8(b.title) + "\", author \"" +
         text::Cp932ToUtf8(b.author) + "\"\nexport:\n" + text::Cp932ToUtf8(exported);
}

// The one record of exported, loaded as the Problem, must be `expected`.
void ExpectReadBack(const char* format, RecordFormat readAs, const std::string& exported, const Built& built,
                    const Built& expected) {
  const std::vector<RecordText> records = records::ReadRecords(readAs, text::TextAsCp932(exported));
  const std::string context = std::string(format) + " export\n" + Describe(built, exported);
  if (records.size() != 1) Broken("one record reads back", context);
  const RecordText& record = records[0];
  if (!record.ok)
    Broken("the export reads", "line " + std::to_string(record.faultLine) + ": " + record.faultReason + " (" +
                                   text::Cp932ToUtf8(record.faultToken) + ")\n" + context);
  if (record.turned) Broken("the attacker still moves first", context);
  if (!LoadRecordText(record, FileTitle)) Broken("the record loads", context);
  if (std::memcmp(&problem.initial, &expected.initial, sizeof(Position)) != 0)
    Broken("the same position, hands and flags", context);
  if (problem.moveCount != static_cast<std::int32_t>(expected.moves.size()) - 2) Broken("the same length", context);
  for (std::int32_t i = 1; i <= problem.moveCount + 1; ++i)
    if (!(problem.moves[i] == expected.moves[static_cast<std::size_t>(i)]))
      Broken("the same moves", "move " + std::to_string(i) + "\n" + context);
  if (expected.title != problem.title)
    Broken("the same title", "read back \"" + text::Cp932ToUtf8(problem.title) + "\"\n" + context);
  if (expected.author != problem.author)
    Broken("the same author", "read back \"" + text::Cp932ToUtf8(problem.author) + "\"\n" + context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Choices choices(data, size);
  Built built;
  if (!Build(choices, built)) return 0;
  const Problem view = built.View();
  records::ExportedProblem exported;
  std::string why;
  if (!records::ExportProblem(view, exported, why)) Broken("a legal problem exports", why + "\n" + Describe(built, ""));

  Built expected = built;
  expected.title = KifTitle(built.title);
  expected.author = KifValue(built.author);
  ShogiPosition start;
  rules::FromProblemPosition(built.initial, rules::Sente, start);
  const auto& hand = start.hand[rules::Gote];
  const bool listed = std::any_of(std::begin(hand), std::end(hand), [](int n) { return n != 0; });
  if (listed && records::HoldsTheRest(start, rules::Gote)) expected.initial.flags = 0;
  const std::string kif = records::KifText(exported, built.title.c_str(), built.author.c_str());
  ExpectReadBack("KIF", RecordFormat::Kif, kif, built, expected);
  ExpectReadBack("UTF-8 KIF", RecordFormat::Kif, text::Cp932ToUtf8(kif), built, expected);

  expected.initial.flags = DefenderHandShown;
  expected.title = FileTitle;
  expected.author.clear();
  ExpectReadBack("SFEN", RecordFormat::Sfen, records::SfenLine(exported), built, expected);
  ResetProblem();
  return 0;
}
