#include "display/painter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "display/layout.h"
#include "display/playback.h"
#include "problem/move_caption.h"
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
  // Only the eight inner divisions are needed; the frame already covers the outer edges.
  for (int i = 1; i <= 8; ++i) {
    const int y = l.boardTop + i * l.cellHeight;
    canvas.DrawLine(l.boardLeft, y, right + 1, y, colourScheme.line, 1);
    const int x = l.boardLeft + i * l.cellWidth;
    canvas.DrawLine(x, l.boardTop, x, bottom + 1, colourScheme.line, 1);
  }
}

// A part of the title line, after a full-width space when something stands before it.
void AppendToTitle(std::string& line, const std::string& part) {
  if (!line.empty()) line += CP932("　");
  line += part;
}

// The title, then the author and the length where the options ask for them.
std::string TitleLine() {
  std::string line = problem.title;
  if (settings.options.author && problem.author[0] != '\0') AppendToTitle(line, problem.author);
  if (settings.options.lengthInTitle) AppendToTitle(line, LengthInWords());
  return line;
}

// Centred on the area, as wide as it comes: a long line starts left of the area.
void DrawCentred(Canvas& canvas, const Layout& l, int y, const std::string& line) {
  const int length = static_cast<int>(line.size());
  const Extent size = canvas.MeasureText(line.c_str(), length);
  canvas.DrawText(TitleX(l, size.cx), y, line.c_str(), length);
}

void DrawTitle(Canvas& canvas, const Layout& l) { DrawCentred(canvas, l, l.titleY, TitleLine()); }

void DrawAttackerLabels(Canvas& canvas, const Layout& l) {
  DrawString(canvas, l.attackerLabelX, l.attackerLabelY, CP932("持"));
  DrawString(canvas, l.attackerLabelX, l.attackerLabelY + l.pieceGlyph.cy, CP932("駒"));
}

void DrawDefenderLabels(Canvas& canvas, const Layout& l) {
  DrawString(canvas, l.defenderLabelX, l.defenderLabelY, CP932("持"));
  // The second character goes above the first, since the rotated text reads upwards on the screen.
  DrawString(canvas, l.defenderLabelX, l.defenderLabelY - l.pieceGlyph.cy, CP932("駒"));
}

// 符号表示: ９ … １ over the files from the left, 一 … 九 beside the ranks
// from the top, each in one number's cell centred on its column or row.
void DrawCoordinates(Canvas& canvas, const Layout& l) {
  for (int file = 9; file >= 1; --file) DrawString(canvas, FileNumberX(l, file), l.fileNumbersY, FileInWords(file));
  for (int rank = 1; rank <= 9; ++rank)
    DrawString(canvas, l.rankNumbersX, RankNumberY(l, rank), RankInWords(rank));
}

// A piece on its square, at its side's text origin moved to the square's
// cell, in the font selected for its side.
void DrawPiece(Canvas& canvas, const Layout& l, int file, int rank, PieceCode c) {
  const bool defender = (c & DefenderBit) != 0;
  const int x = (defender ? l.defenderPieceX : l.attackerPieceX) + (9 - file) * l.cellWidth;
  const int y = (defender ? l.defenderPieceY : l.attackerPieceY) + (rank - 1) * l.cellHeight;
  canvas.DrawText(x, y, PieceName(c), 2);
}

// Visits the 81 squares, file 1 to 9 and rank 1 to 9 within a file, and draws
// the pieces of one side.
void DrawPieces(Canvas& canvas, const Layout& l, bool defender) {
  for (int file = 1; file <= 9; ++file)
    for (int rank = 1; rank <= 9; ++rank) {
      const PieceCode c = currentPosition.board[file * 10 + rank];
      if ((c & TypeMask) == 0 || ((c & DefenderBit) != 0) != defender) continue;
      DrawPiece(canvas, l, file, rank, c);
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
    // With 飛 1 and 歩 9 the total is 10, giving two lines, "飛  " and "歩9 "; the spaces pad both to
    // four bytes.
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
  // y has not moved, so no piece was listed.
  if (y == startY) {
    DrawString(canvas, x, y, CP932("な  "));
    DrawString(canvas, x, y + lineStep, CP932("し  "));
    y += 2 * lineStep;
  }
  // Blanks the line after the last entry, where a longer list may have ended.
  DrawString(canvas, x, y, "    ");
}

// The moves the current Position shows: the playback's count, which runs one
// past the last move when it meets the end marker.
int MovesShown() {
  if (problem.moves == nullptr || playback.moveIndex < 0) return 0;
  return playback.moveIndex < problem.moveCount ? playback.moveIndex : problem.moveCount;
}

Colour Blend(Colour background, Colour ink) {
  Colour out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const Colour b = (background >> shift) & 0xFF, i = (ink >> shift) & 0xFF;
    out |= ((3 * b + i + 2) / 4) << shift;
  }
  return out;
}

// The last move's destination as a tinted cell: the text background a
// quarter of the way to the text colour, so that it inverts with the scheme.
// The tint keeps inside the grid lines and inside the square's region of the
// partial repaint (which starts at the piece's origin, not at the cell's
// corner), with margins alike on both sides; the piece there is drawn again
// on it.
void DrawLastMoveMark(Canvas& canvas, const Layout& l) {
  const int k = MovesShown();
  if (k == 0) return;
  const Square square = problem.moves[k].to;
  const int file = square / 10, rank = square % 10;
  if (file < 1 || file > 9 || rank < 1 || rank > 9) return;

  const int column = 9 - file, row = rank - 1;
  const int marginX = l.attackerPieceX - l.boardLeft, marginY = l.attackerPieceY - l.boardTop;
  const int cellLeft = l.boardLeft + column * l.cellWidth, cellTop = l.boardTop + row * l.cellHeight;
  const Rect tinted{cellLeft + (marginX > 1 ? marginX : 1), cellTop + (marginY > 1 ? marginY : 1),
                    cellLeft + l.cellWidth - (marginX > 1 ? marginX - 1 : 0),
                    cellTop + l.cellHeight - (marginY > 1 ? marginY - 1 : 0)};
  const Colour tint = Blend(colourScheme.textBackground, colourScheme.text);
  canvas.FillRect(tinted, tint);

  const PieceCode c = currentPosition.board[square];
  if ((c & TypeMask) == 0) return;
  const bool defender = (c & DefenderBit) != 0;
  canvas.SelectFont(defender ? l.pieceFontRotated : l.pieceFontUpright);
  canvas.SetTextColours(colourScheme.text, tint, true);
  DrawPiece(canvas, l, file, rank, c);
  canvas.SetTextColours(colourScheme.text, colourScheme.textBackground, true);
}

// Drawn last, so that a long hand list reaching into the band does not cover it.
void DrawCaption(Canvas& canvas, const Layout& l) {
  canvas.SelectFont(l.titleFontUpright);
  DrawCentred(canvas, l, l.captionY, CaptionLine(MovesShown()));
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
  DrawPieces(canvas, l, false);
  DrawHand(canvas, l, currentPosition.attackerHand, l.attackerHandX, l.attackerHandY, 1);

  canvas.SelectFont(l.pieceFontRotated);
  DrawPieces(canvas, l, true);
  if (defenderHandShown) DrawHand(canvas, l, currentPosition.defenderHand, l.defenderHandX, l.defenderHandY, -1);

  if (settings.options.markLastMove) DrawLastMoveMark(canvas, l);
  if (settings.options.caption) DrawCaption(canvas, l);
  canvas.SelectSystemFont();
}

}  // namespace yaxo
