// An optional hook through which the collection reader and the notation
// parser say what they found and why a record fails. yaxo-check installs one;
// the saver installs none and stays silent about bad records.
#pragma once

#include "problem/position.h"

namespace yaxo {

enum class ReportEvent {
  ReadError,         // a read or seek failed; taken as the end of the file
  FileEnd,           // the header search met the end of the file (of a folder: its last file)
  FileStart,         // text: the name of the folder's file that is read next
  FileUnreadable,    // the folder's file just started cannot be opened or read
  FileTooLarge,      // a record file larger than the readers take (MaxRecordFileBytes)
  RecordFault,       // a KIF, KI2, CSA or SFEN record fails: line (0: none), text: the token; why
  RecordHeader,      // line: the header line; text: that line
  RecordTexts,       // text: title value (a record file's own or its file's name); rule, condition: its texts
  HeaderInRecord,    // line: a header line inside the record (an end line is missing)
  NoEndLine,         // the record runs to the end of the file
  RecordEnd,         // line: the record's end line
  NoSolutionLine,    // no "作意：" line in the record
  NoSolutionEnd,     // no "まで" before the end line (line) or the end of the file (line 0)
  NoneAfterEndLine,  // nor anywhere after that end line: the walk goes on at the file's end
  EmptySolution,     // the solution is only "まで"
  PositionOnly,      // after the RecordFault of a record file's record that gives a position and no moves: position
  AllocationFailed,  // the move list could not be allocated
  TokenRejected,     // line, text: the token; reason
  MoveRead,          // line, text: a move token that was read and applied
  RecordLoaded,      // the Problem holds the record
};

enum class RejectReason {
  NoReason,
  NoNotation,          // neither a piece name, a square nor "同" begins the token
  NoPieceName,         // a piece name was needed here and none is known
  NoSquare,            // two digits 1-9 were needed here
  BadOrigin,           // from-to: neither "-" nor "x" after the origin square
  NoCloseParenthesis,  // traditional: the origin lacks its ")"
  SameInFirstMove,     // "同" with no previous move
  NotOnOrigin,         // the piece named is not on the origin square
  NotInHand,           // no such piece in the mover's hand
  OwnPieceOnDestination,
  FileEnded,   // the file ended before "まで" while the moves were read
  SplitByCut,  // a half of a token that the 256-byte cut of a long line split
};

struct ReaderReport {
  ReportEvent event;
  long line;
  const char* text;  // CP932, may be empty
  RejectReason reason;
  const char* rule;
  const char* condition;
  const char* why;  // RecordFault: the reason, plain English
  const Position* position;  // PositionOnly: the record's position, the attacker at the bottom
};

using ReaderReportHook = void (*)(const ReaderReport& report);
extern ReaderReportHook readerReportHook;  // null: nothing is reported

inline void Report(ReportEvent event, long line = 0, const char* text = "",
                   RejectReason reason = RejectReason::NoReason, const char* rule = "", const char* condition = "") {
  if (readerReportHook != nullptr) readerReportHook({event, line, text, reason, rule, condition, "", nullptr});
}

inline void ReportFault(long line, const char* token, const char* why) {
  if (readerReportHook != nullptr)
    readerReportHook({ReportEvent::RecordFault, line, token, RejectReason::NoReason, "", "", why, nullptr});
}

// yaxo-check --solve finds the mate of such a position; nothing loads it.
inline void ReportPositionOnly(const Position& position) {
  if (readerReportHook != nullptr)
    readerReportHook({ReportEvent::PositionOnly, 0, "", RejectReason::NoReason, "", "", "", &position});
}

// Why ApplyMove would reject move on the current Position, or NoReason.
RejectReason ExplainRejection(const Move& move);

}  // namespace yaxo
