// An optional hook through which the collection reader and the notation
// parser say what they found and why a record fails. yaxo-check installs one;
// the saver installs none and stays silent about bad records.
#pragma once

#include "problem/position.h"

namespace yaxo {

enum class ReportEvent {
  kReadError,           // a read or seek failed; taken as the end of the file
  kFileEnd,             // the header search met the end of the file
  kRecordHeader,        // line: the header line; text: that line
  kRecordTexts,         // text: title value; rule, condition: the record's texts
  kHeaderInRecord,      // line: a header line inside the record (an end line is missing)
  kNoEndLine,           // the record runs to the end of the file
  kRecordEnd,           // line: the record's end line
  kNoSolutionLine,      // no "作意：" line in the record
  kNoSolutionEnd,       // no "まで" before the end line (line) or the end of the file (line 0)
  kEmptySolution,       // the solution is only "まで"
  kAllocationFailed,    // the move list could not be allocated
  kTokenRejected,       // line, text: the token; reason
  kRecordLoaded,        // the Problem holds the record
};

enum class RejectReason {
  kNone,
  kNoNotation,          // neither a piece name, a square nor "同" begins the token
  kNoPieceName,         // a piece name was needed here and none is known
  kNoSquare,            // two digits 1-9 were needed here
  kBadOrigin,           // from-to: neither "-" nor "x" after the origin square
  kNoCloseParenthesis,  // traditional: the origin lacks its ")"
  kSameInFirstMove,     // "同" with no previous move
  kNotOnOrigin,         // the piece named is not on the origin square
  kNotInHand,           // no such piece in the mover's hand
  kOwnPieceOnDestination,
  kFileEnded,           // the file ended before "まで" while the moves were read
  kSplitByCut,          // a half of a token that the 256-byte cut of a long line split
};

struct ReaderReport {
  ReportEvent event;
  long line;
  const char* text;  // CP932, may be empty
  RejectReason reason;
  const char* rule;
  const char* condition;
};

using ReaderReportHook = void (*)(const ReaderReport& report);
extern ReaderReportHook readerReportHook;  // null: nothing is reported

inline void Report(ReportEvent event, long line = 0, const char* text = "", RejectReason reason = RejectReason::kNone,
                   const char* rule = "", const char* condition = "") {
  if (readerReportHook != nullptr) readerReportHook({event, line, text, reason, rule, condition});
}

// Why ApplyMove would reject move on the current Position, or kNone.
RejectReason ExplainRejection(const Move& move);

}  // namespace yaxo
