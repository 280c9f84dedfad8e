// The configuration dialog of /C: edits the settings, saves them at OK, and
// appends one collection file to another.
#pragma once

#include <windows.h>

namespace yaxo {

ATOM RegisterConfigClass(HINSTANCE instance);
int OpenConfigDialog(HINSTANCE instance);
LRESULT CALLBACK ConfigWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace yaxo
