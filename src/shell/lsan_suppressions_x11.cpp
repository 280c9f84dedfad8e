// Libraries that keep caches to the end of the process and leave some of
// them unreachable, which LeakSanitizer would report at every exit:
// fontconfig's font sets, and two small blocks of Cairo's Xlib backend made
// at the first copy to a window (its stack cannot be unwound further, so the
// whole library is named; the long-run test watches our own use of it).
// Linked as an object into each program that draws (a static library would
// leave it out: nothing calls these, the sanitizer runtime looks them up).

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libcairo.so\n";
}

// The sanitizer build is also what scripts/run.sh runs: no statistics at exit.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
