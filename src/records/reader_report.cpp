#include "records/reader_report.h"

namespace yaxo {

ReaderReportHook readerReportHook = nullptr;

// The three tests of ApplyMove, made before it changes anything.
RejectReason ExplainRejection(const Move& move) {
  if (move.piece == EndOfSolution) return RejectReason::NoReason;
  const bool attacker = IsAttackerPiece(move.piece);
  const std::uint8_t* hand = attacker ? currentPosition.attackerHand : currentPosition.defenderHand;
  if (move.from == 0) {
    if (hand[move.piece & TypeMask] == 0) return RejectReason::NotInHand;
  } else if (currentPosition.board[move.from] != move.piece) {
    return RejectReason::NotOnOrigin;
  }
  // A board move empties its origin before the destination is looked at.
  const PieceCode target = (move.from != 0 && move.from == move.to) ? 0 : currentPosition.board[move.to];
  if ((target & TypeMask) != 0 && ((target & DefenderBit) == 0) == attacker) return RejectReason::OwnPieceOnDestination;
  return RejectReason::NoReason;
}

}  // namespace yaxo
