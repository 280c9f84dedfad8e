#include "records/collection_lines.h"

#include <cstring>

#include "text/buffered_reader.h"

namespace yaxo {

char lineBuffer[LineBufferSize];
char recordEndMarker[32];

namespace {

long nextLine = 1;     // number of the line the next piece belongs to
long bufferLine = 0;   // number of the line in lineBuffer
std::size_t bufferFilled = sizeof lineBuffer;  // lineBuffer is zero from here on
bool seekFailed = false;
text::BufferedReader reader;
// The last piece read was cut in the middle of a word: its 256 bytes of text
// end in a byte that is no blank. For the reasons of a failed record only.
bool lastPieceCutInText = false;
// lineBuffer continues such a piece and begins with no blank: its first
// token is the tail of a token that the cut split.
bool pieceBeginsInToken = false;

// A piece of the full 256 bytes whose text (up to a NUL) is all of them and
// ends in no blank.
bool CutInText(std::size_t length) {
  return length == LineBufferSize - 1 && !IsTokenBlank(lineBuffer[LineBufferSize - 2]) &&
         std::memchr(lineBuffer, '\0', LineBufferSize - 1) == nullptr;
}

// Whether the next piece begins with text; the file's position stays.
bool NextPieceBeginsInText() {
  if (seekFailed) return false;
  text::BufferedReader& r = reader;
  const std::int64_t here = r.Tell();
  char next[2];
  const bool text = r.ReadLine(next, sizeof next) && !IsTokenBlank(next[0]);
  if (!r.Seek(here)) seekFailed = true;
  return text;
}

void ResetLines() {
  nextLine = 1;
  bufferLine = 0;
  seekFailed = false;
  lastPieceCutInText = false;
  pieceBeginsInToken = false;
  lineBuffer[0] = '\0';
}

}  // namespace

bool OpenCollectionFile(const char* path) {
  ResetLines();
  return reader.Open(path);
}

bool OpenCollectionBytes(const char* data, std::size_t size) {
  ResetLines();
  reader.OpenBytes(data, size);
  return true;
}

void CloseCollectionFile() {
  reader.Close();
  ResetLines();
}

bool ReadCollectionLine() {
  if (seekFailed) {
    lineBuffer[0] = '\0';
    return false;
  }
  const std::size_t length = reader.ReadPiece(lineBuffer, LineBufferSize);
  // Zero-filled after the piece, as the parsers expect of the buffer: only
  // what the piece before left beyond this one needs clearing.
  if (bufferFilled > length) std::memset(lineBuffer + length, 0, bufferFilled - length);
  bufferFilled = length;
  if (length == 0) return false;
  bufferLine = nextLine;
  // A piece holds a LF only as its last byte, even when its text holds NUL bytes.
  if (lineBuffer[length - 1] == '\n') ++nextLine;
  pieceBeginsInToken = lastPieceCutInText && !IsTokenBlank(lineBuffer[0]);
  lastPieceCutInText = CutInText(length);
  return true;
}

bool CollectionFileEnded() { return seekFailed || reader.Ended(); }

bool CollectionReadFailed() { return seekFailed || reader.Failed(); }

long CollectionLineNumber() { return bufferLine; }

bool MarkCollectionLine(LineMark& mark) {
  mark.line = nextLine;
  mark.cutInText = lastPieceCutInText;
  mark.position = reader.Tell();
  return true;
}

bool SeekCollectionLine(const LineMark& mark) {
  if (seekFailed || !reader.Seek(mark.position)) {
    seekFailed = true;
    return false;
  }
  nextLine = mark.line;
  lastPieceCutInText = mark.cutInText;
  return true;
}

bool TokenSplitByCut(const char* token, std::size_t length) {
  if (token == lineBuffer && pieceBeginsInToken) return true;
  return token + length == lineBuffer + LineBufferSize - 1 && NextPieceBeginsInText();
}

}  // namespace yaxo
