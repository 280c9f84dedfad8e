#include "display/painter.h"

#include <cstdio>
#include <cstring>

#include "display/layout.h"
#include "problem/position.h"
#include "settings/settings.h"
#include "text/cp932.h"

namespace yaxo {

namespace {

void DrawString(Canvas& canvas, int x, int y, const char* text) {
  canvas.DrawText(x, y, text, static_cast<int>(std::strlen(text)));
}

void DrawGrid(Canvas& canvas, const Layout& l) {
  const int right = l.boardLeft + 9 * l.cellWidth;
  const int bottom = l.boardTop + 9 * l.cellHeight;
  canvas.FrameRect({l.boardLeft, l.boardTop, right + 2, bottom + 2}, colourScheme.line, 2);
  for (int i = 1; i <= 8; ++i) {
    const int y = l.boardTop + i * l.cellHeight;
    canvas.DrawLine(l.boardLeft, y, right + 1, y, colourScheme.line, 1);
    const int x = l.boardLeft + i * l.cellWidth;
    canvas.DrawLine(x, l.boardTop, x, bottom + 1, colourScheme.line, 1);
  }
}

void DrawTitle(Canvas& canvas, const Layout& l) {
  const int length = static_cast<int>(std::strlen(problem.title));
  const Extent size = canvas.MeasureText(problem.title, length);
  canvas.DrawText(TitleX(l, size.cx), l.titleY, problem.title, length);
}

void DrawAttackerLabels(Canvas& canvas, const Layout& l) {
  DrawString(canvas, l.attackerLabelX, l.attackerLabelY, CP932("持"));
  DrawString(canvas, l.attackerLabelX, l.attackerLabelY + l.pieceGlyph.cy, CP932("駒"));
}

void DrawDefenderLabels(Canvas& canvas, const Layout& l) {
  DrawString(canvas, l.defenderLabelX, l.defenderLabelY, CP932("持"));
  DrawString(canvas, l.defenderLabelX, l.defenderLabelY - l.pieceGlyph.cy, CP932("駒"));
}

// 符号表示: ９ … １ over the files from the left, 一 … 九 beside the ranks
// from the top, each in one number's cell centred on its column or row.
void DrawCoordinates(Canvas& canvas, const Layout& l) {
  static constexpr const char* FileDigits[] = {CP932("１"), CP932("２"), CP932("３"), CP932("４"), CP932("５"),
                                               CP932("６"), CP932("７"), CP932("８"), CP932("９")};
  static constexpr const char* RankNumerals[] = {CP932("一"), CP932("二"), CP932("三"), CP932("四"), CP932("五"),
                                                 CP932("六"), CP932("七"), CP932("八"), CP932("九")};
  for (int file = 9; file >= 1; --file) DrawString(canvas, FileNumberX(l, file), l.fileNumbersY, FileDigits[file - 1]);
  for (int rank = 1; rank <= 9; ++rank)
    DrawString(canvas, l.rankNumbersX, RankNumberY(l, rank), RankNumerals[rank - 1]);
}

// Visits the 81 squares, file 1 to 9 and rank 1 to 9 within a file, and draws
// the pieces of one side at that side's text origin.
void DrawPieces(Canvas& canvas, const Layout& l, bool defender, int originX, int originY) {
  for (int file = 1; file <= 9; ++file)
    for (int rank = 1; rank <= 9; ++rank) {
      const PieceCode c = currentPosition.board[file * 10 + rank];
      if ((c & TypeMask) == 0 || ((c & DefenderBit) != 0) != defender) continue;
      canvas.DrawText(originX + (9 - file) * l.cellWidth, originY + (rank - 1) * l.cellHeight, PieceName(c), 2);
    }
}

// One hand list; step is +1 line height going down (attacker) or -1 going up
// (defender, drawn with the rotated font).
void DrawHand(Canvas& canvas, const Layout& l, const std::uint8_t hand[16], int x, int startY, int step) {
  int total = 0;
  for (int k = 1; k <= 14; ++k) total += hand[k];
  const int lineStep = step * l.pieceGlyph.cy;
  int y = startY;
  for (int k = 14; k >= 1; --k) {
    if (total > 7) {
      if (hand[k] == 0) continue;
      char line[16];
      if (hand[k] < 2)
        std::snprintf(line, sizeof line, "%s  ", PieceName(static_cast<PieceCode>(k)));
      else
        std::snprintf(line, sizeof line, "%s%d ", PieceName(static_cast<PieceCode>(k)), hand[k]);
      DrawString(canvas, x, y, line);
      y += lineStep;
    } else {
      for (int n = 0; n < hand[k]; ++n) {
        canvas.DrawText(x, y, PieceName(static_cast<PieceCode>(k)), 2);
        y += lineStep;
      }
    }
  }
  if (y == startY) {
    DrawString(canvas, x, y, CP932("な  "));
    DrawString(canvas, x, y + lineStep, CP932("し  "));
    y += 2 * lineStep;
  }
  DrawString(canvas, x, y, "    ");
}

}  // namespace

void PaintBoard(Canvas& canvas, const Rect& client) { PaintBoard(canvas, layout, client); }

void PaintBoard(Canvas& canvas, const Layout& l, const Rect& client) {
  canvas.FillRect(client, colourScheme.fill);
  canvas.SetTextColours(colourScheme.text, colourScheme.textBackground, true);
  DrawGrid(canvas, l);

  const bool defenderHandShown = (problem.initial.flags & DefenderHandShown) != 0;
  canvas.SelectFont(l.titleFontUpright);
  DrawTitle(canvas, l);
  DrawAttackerLabels(canvas, l);
  if (defenderHandShown) {
    canvas.SelectFont(l.titleFontRotated);
    DrawDefenderLabels(canvas, l);
  }

  if (l.coordinates) {
    canvas.SelectFont(l.coordinateFont);
    DrawCoordinates(canvas, l);
  }

  canvas.SelectFont(l.pieceFontUpright);
  DrawPieces(canvas, l, false, l.attackerPieceX, l.attackerPieceY);
  DrawHand(canvas, l, currentPosition.attackerHand, l.attackerHandX, l.attackerHandY, 1);

  canvas.SelectFont(l.pieceFontRotated);
  DrawPieces(canvas, l, true, l.defenderPieceX, l.defenderPieceY);
  if (defenderHandShown) DrawHand(canvas, l, currentPosition.defenderHand, l.defenderHandX, l.defenderHandY, -1);

  canvas.SelectSystemFont();
}

}  // namespace yaxo
