// CSA records (the CSA standard file format, V2.2 and V3.0): version lines,
// N+/N-/$ information, the position (PI, P1-P9, P+/P-, 00AL), the side to
// move, moves with or without T times, % terminators, ' comments, and
// several games separated by "/". A line may hold several statements
// separated by commas.
#include <cstring>
#include <string>

#include "records/record_reading.h"

namespace yaxo::records {

namespace {

// A name is matched on its first two characters; the third only holds the literal's terminating
// NUL.
struct CsaPiece {
  char name[3];
  PieceCode code;
};

// The codes carry type and promotion but no side, so a reader adds the side's bit when it places a
// piece and strips it from a board cell before comparing.
constexpr CsaPiece CsaPieces[] = {
    {"FU", Pawn},          {"KY", Lance},         {"KE", Knight},        {"GI", Silver},      {"KI", Gold},
    {"KA", Bishop},        {"HI", Rook},          {"OU", King},          {"TO", Pawn | 0x10}, {"NY", Lance | 0x10},
    {"NK", Knight | 0x10}, {"NG", Silver | 0x10}, {"UM", Bishop | 0x10}, {"RY", Rook | 0x10},
};

// Looks at the first two characters only, so a caller may pass a longer rest of the line. 0 means
// no such piece, and callers test for it before using the code.
PieceCode CsaPieceCode(std::string_view s) {
  if (s.size() < 2) return 0;
  for (const CsaPiece& p : CsaPieces)
    if (s[0] == p.name[0] && s[1] == p.name[1]) return p.code;
  return 0;
}

// A square "11".."99" as a cell, "00" as 0 (a hand); -1 for anything else.
int CsaCell(std::string_view s) {
  if (s.size() < 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return -1;
  if (s[0] == '0' && s[1] == '0') return 0;
  // A single zero, as in "05" or "50", names neither a square nor a hand.
  if (s[0] == '0' || s[1] == '0') return -1;
  return CellOf(s[0] - '0', s[1] - '0');
}

// One game between separators.
struct CsaGame {
  RecordText record;
  ShogiPosition position = EmptyPosition();
  bool placed = false;   // a P line was read
  bool started = false;  // the position is set and moves may follow
  bool ended = false;    // a % terminator was read
  bool failed = false;
  // Indexed by Side: "00AL" gave this side every piece not placed elsewhere. It is handed to the
  // play only in StartGame.
  bool restTo[2] = {false, false};
  std::string eventTitle;
  RecordPlay play;

  // Keeps the first fault only; later ones would mostly follow from it and would hide the line
  // that caused it.
  void Fail(int line, std::string_view token, std::string reason) {
    if (!failed) FailRecord(record, line, token, std::move(reason));
    failed = true;
  }
};

void ReadInitialHirate(CsaGame& game, std::string_view rest, int line) {
  // This replaces the whole position, so pieces placed by earlier P lines are lost, while P+ and
  // P- lines after it add to it.
  game.position = StartPosition();
  game.placed = true;
  // "PI82HI22KA": pieces taken off the opening position (a handicap).
  while (!rest.empty()) {
    const int cell = CsaCell(rest);
    const PieceCode piece = rest.size() < 4 ? 0 : CsaPieceCode(rest.substr(2));
    // The side bit is masked off because the text names no side: in "82HI22KA" the rook on 82 goes
    // first, then the bishop on 22. Naming a square twice fails, since it is empty by then. The
    // cell is tested first because -1 must not index the board.
    if (cell <= 0 || piece == 0 || (game.position.cell[cell] & ~DefenderBit) != piece) {
      game.Fail(line, rest.substr(0, 4), "no such piece to take off the opening position");
      return;
    }
    // The king's side is read from the cell, so this has to come before the cell is emptied.
    if ((piece & TypeMask) == KingType) game.position.kingCell[SideOf(game.position.cell[cell])] = 0;
    game.position.cell[cell] = Empty;
    rest.remove_prefix(4);
  }
}

void ReadRank(CsaGame& game, std::string_view statement, int line) {
  const int rank = statement[1] - '0';
  std::string_view rest = statement.substr(2);
  game.placed = true;
  for (int file = 9; file >= 1; --file) {
    // Three characters a square.
    std::string field(rest.substr(0, 3));
    // The field is removed at its real length, before padding, as fewer than three characters may
    // be left. ReadStatement has trimmed the line's end, so a last " * " arrives as " *" and the
    // padding restores it.
    rest.remove_prefix(field.size());
    field.resize(3, ' ');
    // A writer may have dropped the blanks at the line's end, or the whole empty squares.
    if (TrimBlanks(field).empty() || field == " * ") continue;
    const PieceCode piece = CsaPieceCode(std::string_view(field).substr(1));
    if ((field[0] != '+' && field[0] != '-') || piece == 0) {
      game.Fail(line, field, "no CSA piece (such as +FU or -KA) or \" * \"");
      return;
    }
    PutPiece(game.position, CellOf(file, rank), static_cast<PieceCode>(piece | (field[0] == '-' ? DefenderBit : 0)));
  }
  if (!TrimBlanks(rest).empty()) game.Fail(line, rest, "more than nine squares in a rank");
}

void ReadPlacements(CsaGame& game, std::string_view statement, int line) {
  const Side side = statement[1] == '+' ? Sente : Gote;
  std::string_view rest = statement.substr(2);
  game.placed = true;
  while (!rest.empty()) {
    const std::string_view item = rest.substr(0, 4);
    const int cell = CsaCell(item);
    // "AL" is no piece name, so it is accepted with square 00 only; "55AL" falls through and fails
    // as a placement.
    if (item.size() == 4 && cell == 0 && item.substr(2) == "AL") {
      game.restTo[side] = true;
    } else {
      const PieceCode piece = item.size() < 4 ? 0 : CsaPieceCode(item.substr(2));
      if (cell < 0 || piece == 0) {
        game.Fail(line, item, "no placement (such as 63TO or 00FU)");
        return;
      }
      if (cell == 0) {
        // Only unpromoted pieces other than the king may index the hand counts below.
        if ((piece & PromotedBit) != 0 || (piece & TypeMask) == KingType) {
          game.Fail(line, item, "a piece that cannot be in hand");
          return;
        }
        // A hand count is a byte: stopping at the set's size keeps 257 pawns from reading as one.
        std::uint8_t& count = game.position.hand[side][piece];
        if (count >= SetCount[piece]) {
          game.Fail(line, item, "more of a piece in hand than a set holds");
          return;
        }
        ++count;
      } else {
        PutPiece(game.position, cell, static_cast<PieceCode>(piece | SideBit(side)));
      }
    }
    // Shorter items have already returned, so this takes off four characters each time and the
    // loop ends.
    rest.remove_prefix(item.size());
  }
}

// Reached from a lone "+" or "-", from the first move when no such line came, or from a terminator
// before any move. The game counts as started only if StartPlay accepts the position.
bool StartGame(CsaGame& game, Side side, int line, std::string_view token) {
  if (!game.placed) {
    game.Fail(line, token, "no starting position (PI or P1-P9) before the moves");
    return false;
  }
  // The rest of the set can go to one side only; with both claiming it there would be no telling
  // how to divide it.
  if (game.restTo[Sente] && game.restTo[Gote]) {
    game.Fail(line, token, "00AL for both sides");
    return false;
  }
  game.position.toMove = side;
  game.play.restHand[Sente] = game.restTo[Sente];
  game.play.restHand[Gote] = game.restTo[Gote];
  std::string reason;
  if (!StartPlay(game.play, game.position, reason)) {
    game.Fail(line, token, reason);
    return false;
  }
  game.started = true;
  return true;
}

void ReadMove(CsaGame& game, std::string_view statement, int line) {
  const Side side = statement[0] == '+' ? Sente : Gote;
  if (!game.started && !StartGame(game, side, line, statement)) return;
  if (game.play.now.toMove != side) {
    game.Fail(line, statement, "a move of the side not to move");
    return;
  }
  // A move is exactly a sign, two squares and a piece: "+7776FU" splits into 77, 76 and FU. From
  // 00 is a drop, but to 00 is refused.
  const bool sized = statement.size() == 7;
  const int from = sized ? CsaCell(statement.substr(1)) : -1;
  const int to = sized ? CsaCell(statement.substr(3)) : -1;
  const PieceCode after = sized ? CsaPieceCode(statement.substr(5)) : 0;
  if (from < 0 || to <= 0 || after == 0) {
    game.Fail(line, statement, "no CSA move (such as +7776FU)");
    return;
  }
  bool promote = false;
  PieceCode piece = after;
  if (from != 0) {
    // CSA names the piece as it stands after the move, so a promotion shows only by comparison
    // with the origin square. For "+8822UM" a bishop on 88 gives promote = true and piece =
    // Bishop; a promoted bishop already there equals the name, so promote stays false. Any other
    // mismatch keeps the written piece and is left to FindLegalMove to judge.
    const PieceCode before = game.play.now.cell[from] & static_cast<PieceCode>(~DefenderBit);
    promote = before != after && (before | PromotedBit) == after;
    if (promote) piece = before;
  }
  ShogiMove move;
  std::string reason;
  if (!FindLegalMove(game.play.now, from, to, piece, promote, move, reason)) {
    game.Fail(line, statement, reason);
    return;
  }
  Play(game.play, move);
}

void ReadStatement(CsaGame& game, std::string_view statement, int line) {
  statement = TrimBlanks(statement);
  // After a fault or a terminator the rest of the game is skipped, up to the next "/".
  if (statement.empty() || game.failed || game.ended) return;
  const char c = statement[0];
  if (c == 'V' || c == 'N' || c == 'T') return;  // version, names, times
  if (c == '$') {
    std::string_view info = statement.substr(1);
    if (Eat(info, "TITLE:")) {
      game.record.title = std::string(info);
    } else if (Eat(info, "EVENT:")) {
      game.eventTitle = std::string(info);
    }
    return;
  }
  if (c == '%') {
    // A position followed directly by a terminator is still a record, with the side to move the
    // position already holds. Without a position nothing starts here, and FinishGame reports that.
    if (!game.started && game.placed) StartGame(game, game.position.toMove, line, statement);
    game.ended = true;
    return;
  }
  if (c == 'P' && statement.size() >= 2) {
    // Play goes on from its own copy of the board in game.play, so a later P line could no longer
    // take effect.
    if (game.started) {
      game.Fail(line, statement, "a placement after the moves began");
    } else if (statement[1] == 'I') {
      ReadInitialHirate(game, statement.substr(2), line);
    } else if (statement[1] >= '1' && statement[1] <= '9') {
      ReadRank(game, statement, line);
    } else if (statement[1] == '+' || statement[1] == '-') {
      ReadPlacements(game, statement, line);
    } else {
      game.Fail(line, statement, "no CSA position line");
    }
    return;
  }
  if (c == '+' || c == '-') {
    // A sign alone sets the side to move and starts the game, so all placements must come before
    // it.
    if (statement.size() == 1) {
      if (game.started) {
        game.Fail(line, statement, "a second side to move");
      } else {
        game.position.toMove = c == '+' ? Sente : Gote;
        StartGame(game, game.position.toMove, line, statement);
      }
      return;
    }
    ReadMove(game, statement, line);
    return;
  }
  game.Fail(line, statement, "no CSA statement");
}

void FinishGame(CsaGame& game, int lastLine) {
  if (game.failed) return;
  if (!game.started) {
    game.Fail(lastLine, "", game.placed ? "no side to move and no moves" : "no starting position");
    return;
  }
  // $EVENT serves as the title only when $TITLE gave none, whichever of them came first.
  if (game.record.title.empty()) game.record.title = game.eventTitle;
  FinishRecord(game.play, game.record);
}

}  // namespace

std::vector<RecordText> ReadCsaRecords(std::string_view text) {
  std::vector<RecordText> records;
  LineReader lines{text};
  CsaGame game;
  // Keeps a version line alone, or two "/" in a row, from producing an empty record.
  bool begun = false;  // the game holds a statement other than a version
  const auto finish = [&] {
    if (begun) {
      FinishGame(game, lines.number);
      records.push_back(std::move(game.record));
    }
    // The record has been moved out, and the next game must not inherit the position, the flags or
    // a failure.
    game = CsaGame{};
    begun = false;
  };
  for (std::string_view line; lines.Next(line);) {
    if (!line.empty() && line[0] == '\'') continue;
    const std::string_view content = TrimBlanks(line);
    if (content == "/") {
      finish();
      continue;
    }
    if (content.empty()) continue;
    if (!begun && content[0] != 'V') {
      // Checked before a game begins, so the records returned here are all finished ones.
      if (RecordLimitReached(records, lines.number)) return records;
      begun = true;
      game.record.line = lines.number;
    }
    if (content.find('\0') != std::string_view::npos) {
      game.Fail(lines.number, "", "a NUL byte: this is no text");
      continue;
    }
    // "+7776FU,T12" gives "+7776FU" and then "T12"; start then becomes 12, past the size of 11,
    // and the loop ends. A trailing comma yields an empty statement, which ReadStatement ignores.
    for (std::size_t start = 0; start <= content.size();) {
      const std::size_t comma = content.find(',', start);
      const std::size_t stop = comma == std::string_view::npos ? content.size() : comma;
      ReadStatement(game, content.substr(start, stop - start), lines.number);
      start = stop + 1;
    }
  }
  // The last game needs no "/" after it.
  finish();
  return records;
}

}  // namespace yaxo::records
