// The saver window: the full-screen popup of /S and the preview child of /P.
#pragma once

#include <windows.h>

namespace yaxo {

ATOM RegisterSaverClass(HINSTANCE instance);
bool CreateSaverWindow(HINSTANCE instance);
bool CreatePreviewWindow(HINSTANCE instance);
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace yaxo
