// The configuration dialog of /C: edits the settings (the options for a
// tsume fan on a page of their own, 詳細…), saves them at OK, and appends one
// collection file to another.
#pragma once

#include <windows.h>

namespace yaxo {

ATOM RegisterConfigClass(HINSTANCE instance);
int OpenConfigDialog(HINSTANCE instance);
// The dialog's keyboard interface (Tab, Shift+Tab, Enter, Esc) for a message
// of the program's loop: true when the dialog took the message, which must
// then not be dispatched again.
bool HandleConfigDialogMessage(MSG& message);
LRESULT CALLBACK ConfigWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace yaxo
