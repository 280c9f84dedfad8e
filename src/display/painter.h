// Draws the whole picture of the saver window from the current Position, the
// Problem, the Layout and the ColourScheme. It always issues every drawing
// call; the device clips them to what the playback invalidated.
#pragma once

#include "display/canvas.h"
#include "display/layout.h"

namespace yaxo {

// client is the window's client rectangle. Leaves the stock SYSTEM_FONT selected.
void PaintBoard(Canvas& canvas, const Rect& client);
// The same picture as laid out by l, filling client: one monitor's picture,
// drawn with the canvas's origin at that monitor's corner.
void PaintBoard(Canvas& canvas, const Layout& l, const Rect& client);

}  // namespace yaxo
