#include "problem/collection_lines.h"

#include <cstring>

#include "text/text_file.h"

namespace yaxo {

char lineBuffer[kLineBufferSize];
char recordEndMarker[32];

namespace {

long nextLine = 1;     // number of the line the next piece belongs to
long bufferLine = 0;   // number of the line in lineBuffer
bool seekFailed = false;

}  // namespace

void BeginCollectionFile() {
  nextLine = 1;
  bufferLine = 0;
  seekFailed = false;
  lineBuffer[0] = '\0';
}

bool ReadCollectionLine(std::FILE* file) {
  if (seekFailed) {
    lineBuffer[0] = '\0';
    return false;
  }
  // Zero-filled first: a piece holds a LF only as its last byte, so a LF
  // anywhere in the buffer tells that the piece ended its line, even when
  // the text holds NUL bytes.
  std::memset(lineBuffer, 0, sizeof lineBuffer);
  if (!text::ReadLine(file, lineBuffer, kLineBufferSize)) return false;
  bufferLine = nextLine;
  if (std::memchr(lineBuffer, '\n', kLineBufferSize - 1) != nullptr) ++nextLine;
  return true;
}

bool CollectionFileEnded(std::FILE* file) {
  return seekFailed || std::feof(file) != 0 || std::ferror(file) != 0;
}

bool CollectionReadFailed(std::FILE* file) { return seekFailed || std::ferror(file) != 0; }

long CollectionLineNumber() { return bufferLine; }

bool MarkCollectionLine(std::FILE* file, LineMark& mark) {
  mark.line = nextLine;
  if (std::fgetpos(file, &mark.position) != 0) {
    seekFailed = true;
    return false;
  }
  return true;
}

bool SeekCollectionLine(std::FILE* file, const LineMark& mark) {
  if (seekFailed || std::fsetpos(file, &mark.position) != 0) {
    seekFailed = true;
    return false;
  }
  nextLine = mark.line;
  return true;
}

bool LineBeginsWith(const char* line, const char* keyword) {
  return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

}  // namespace yaxo
