#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "yaxo_check.h"

namespace yaxo::check {

// UTF-8 on the console, and the same bytes as the native build when redirected.
void PrepareConsole() {
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// The ANSI file functions take the name in the system's code page, 932 on a Japanese Windows.
std::string FileNameText(const std::string& cp932) { return cp932; }

}  // namespace yaxo::check
