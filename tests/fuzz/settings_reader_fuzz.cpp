// Arbitrary bytes as a settings file through the reader; the records must
// keep their limits and their texts their terminators.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/settings.h"
#include "text/text_file.h"

namespace {

bool Terminated(const char* text, std::size_t capacity) { return std::memchr(text, '\0', capacity) != nullptr; }

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yaxo;
  // Read from memory: no file is written per input.
  const char* path = "fuzz-settings.ini";
  text::ServeFromMemory(path, reinterpret_cast<const char*>(data), size);
  ResetSettings();
  std::strcpy(settings.settingsFile, path);
  Check(ReadSettingsFile());
  text::ServeFromMemory(nullptr, nullptr, 0);

  Check(Terminated(settings.problemFile, sizeof settings.problemFile));
  Check(Terminated(settings.titleFontName, sizeof settings.titleFontName));
  Check(Terminated(settings.pieceFontName, sizeof settings.pieceFontName));
  Check(settings.moveInterval <= 10000);
  Check((settings.inversionInterval >= 1 && settings.inversionInterval <= 1000) ||
        settings.inversionInterval == InversionNever);
  Check(settings.titleBold == 0 || settings.titleBold == 1);
  Check(settings.pieceBold == 0 || settings.pieceBold == 1);
  Check(colourScheme.line == colourScheme.text && colourScheme.fill == colourScheme.textBackground);
  Check(colourScheme.line <= 0x7FFFFFFF && colourScheme.fill <= 0x7FFFFFFF);
  return 0;
}
