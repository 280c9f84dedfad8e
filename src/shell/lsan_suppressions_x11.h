// Fontconfig keeps its caches to the end of the process and frees some of
// them unreachably: LeakSanitizer would report them at every exit. Include
// this in exactly one file of each program that draws text (ASan builds).
#pragma once

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
