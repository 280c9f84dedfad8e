// Arbitrary bytes as a record file: the first byte picks KIF, KI2, CSA or
// SFEN, the rest goes through the encoding detection and the reader. Every
// record that reads must replay on the problem model move by move.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "problem/position.h"
#include "records/record_formats.h"
#include "records/record_readers.h"
#include "text/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yaxo;
  if (size == 0) return 0;
  const RecordFormat formats[] = {RecordFormat::Kif, RecordFormat::Ki2, RecordFormat::Csa, RecordFormat::Sfen};
  const RecordFormat format = formats[data[0] & 3];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const RecordText& record : records::ReadRecords(format, text::TextAsCp932(bytes))) {
    if (!record.ok) {
      if (record.faultReason.empty()) std::abort();
      continue;
    }
    if (record.moves.empty()) std::abort();
    std::memcpy(&currentPosition, &record.initial, sizeof(Position));
    for (Move m : record.moves)
      if (m.rebirth != 0 || ApplyMove(m) != MoveOutcome::Applied) std::abort();
    if (!LoadRecordText(record, "fuzz") || problem.moveCount != static_cast<std::int32_t>(record.moves.size()))
      std::abort();
  }
  ResetProblem();
  return 0;
}
