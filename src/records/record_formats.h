// Records of the formats that other shogi programs write (KIF, KI2, CSA,
// SFEN): which format a file name says, one record as read, and a record put
// into the Problem on show. The readers themselves are in
// records/record_readers.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "problem/position.h"

namespace yaxo {

enum class RecordFormat { Ykz, Kif, Ki2, Csa, Sfen };

// By the file name's extension, in any case: .ykz; .kif and .kifu; .ki2 and
// .ki2u; .csa; .sfen and .usi. False for any other name (no extension, a
// name that is only an extension such as ".kif", another one).
bool FormatOfName(const char* name, RecordFormat& format);

// A record file larger than this is not read (the caller reports it as too
// large, as a .ykz it cannot read): the readers take the whole text at once,
// and a huge or binary file must not cost unbounded memory. Real files are a
// few kilobytes; 16 MiB holds a collection of some 100,000 SFEN lines.
inline constexpr std::size_t MaxRecordFileBytes = 16u << 20;
// The records of one file are read at once; after this many a last failed
// record says that the rest of the file is not read, so that a file of many
// tiny lines costs a few megabytes at most.
inline constexpr std::size_t MaxRecordsPerFile = 10000;

// One record read from a file of KIF, KI2, CSA or SFEN.
struct RecordText {
  bool ok = false;
  int line = 0;       // the record's first line in the file, from 1
  std::string title;  // CP932, from 表題 or 作品名 or CSA's $TITLE/$EVENT; empty: the caller names it after the file
  std::string author;  // CP932, from KIF's 作者; empty when the record names none
  // The position before the first move, with the side that moves first as the
  // attacker at the bottom. When gote (or 上手) moves first, the record is
  // turned round: the board rotated by 180 degrees, sides and hands swapped,
  // and the moves mapped the same way. The defender's hand is the record's,
  // flags DefenderHandShown; where the record gives the defender the rest
  // (KIF "残りすべて"/"残り全部" or no defender's hand at all, CSA "00AL"), it
  // holds every piece that is neither on the board nor in the attacker's hand,
  // flags 0, as a .ykz record without 受方持駒 does.
  Position initial{};
  bool turned = false;  // gote moved first and the record was turned round
  // The main line, each Move as the ykz notation makes it (piece, from, to,
  // captured, pieceAfter; rebirth 0), legal by the rules engine; not empty
  // when ok. No entry 0 and no end marker.
  std::vector<Move> moves;
  // Each move's text as the record writes it (CP932; KIF "２二角成(33)", KI2
  // "▲同　銀左"), one after another in moveTexts, move i's ending at
  // moveTextEnds[i]; both empty where the reader keeps none. A file's records
  // are all held at once, so a text costs its bytes and four more. In the
  // record's own orientation: a turned record's squares differ from the Move's.
  std::string moveTexts;
  std::vector<std::uint32_t> moveTextEnds;
  // When !ok: where and why, as yaxo-check prints them ("line N, token
  // "...": reason"). faultLine 0 means no line (an empty file); faultToken is
  // CP932 and may be empty; faultReason is plain ASCII English.
  int faultLine = 0;
  std::string faultToken;
  std::string faultReason;
  // Not ok because it gives a position and no moves ("no moves"): initial and
  // turned hold that position all the same, for a solver to find its mate.
  // Nothing loads such a record: the saver shows no problem without a solution.
  bool positionOnly = false;
};

// Puts an ok record into the Problem (ResetProblem first): initial, the move
// list of moveCount + 2 entries (entry 0 all zero, the moves, the end
// marker), the title (the record's, else fileTitle; cut to 256 bytes between
// characters), the author (cut to 128 bytes), the record's move tokens into
// moveTokens, and the king names 王 for the attacker and 玉 for the
// defender. False, with no problem loaded, for a record that is not ok or a
// move list that cannot be allocated.
bool LoadRecordText(const RecordText& record, const char* fileTitle);

}  // namespace yaxo
