// The readers of KIF, KI2, CSA and SFEN records (records/record_formats.h
// holds what they return). Used by the collection reader, yaxo-check and the
// tests. Above the rules layer because a KI2 move names no origin and is
// found among the legal moves, and every move of every format is checked to
// be legal the same way.
//
// KIF and KI2 (kif_reader.cpp): the header lines (表題, 作品名, 作者, 手合割,
// 先手の持駒/後手の持駒 and 下手/上手, with "なし" and "残りすべて"/"残り全部"),
// the board diagram with its hand lines and "後手番"/"上手番", move lines
// with origins (KIF) or modifiers 右 左 直 上 引 寄 行 入 (KI2), 同, 打, 成 and
// 不成, comments ("*"), bookmarks ("&"), terminators (詰み, 投了, 中断, ...)
// and variations ("変化：", skipped: the main line only).
// CSA (csa_reader.cpp): V2.2 and V3.0 version lines, N+/N-/$ information,
// PI, P1-P9 and P+/P- placements (00AL), the side to move, moves with or
// without T times, % terminators, ' comments, games separated by "/".
// SFEN (sfen_reader.cpp): "sfen ..." or a bare SFEN, optionally "moves" and
// USI moves, one record a line; blank lines and lines starting "#" are skipped.
#pragma once

#include <string_view>
#include <vector>

#include "records/record_formats.h"

namespace yaxo::records {

// format is Kif, Ki2, Csa or Sfen (Ykz gives one failed record: the .ykz
// reader reads those).
std::vector<RecordText> ReadRecords(RecordFormat format, std::string_view cp932Text);

}  // namespace yaxo::records
