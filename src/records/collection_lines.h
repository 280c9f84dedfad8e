// The line buffer that the collection reader and the notation parser share,
// and the line-at-a-time reading of the open collection file.
//
// A line arrives in pieces of at most 256 bytes (after the CR LF translation);
// each piece counts as a line of its own. A NUL byte ends the text of its line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace yaxo {

inline constexpr int LineBufferSize = 257;
extern char lineBuffer[LineBufferSize];

// The record being read: its end marker ("／詰将棋終了" and the like), set by
// the reader while it reads a record, empty otherwise.
extern char recordEndMarker[32];

// Where a line starts, with its line number for reports.
struct LineMark {
  std::int64_t position;  // a byte offset in the file
  long line;
  bool cutInText;  // the piece before the mark was cut inside a word
};

// What separates the tokens of a solution line: a blank, the line's end, or
// the NUL that ends its text.
inline bool IsTokenBlank(char c) { return c == ' ' || c == '\n' || c == '\0'; }

// Opens the collection at path (or the bytes served for it) and starts the
// bookkeeping: the file is then read only through these functions, which
// keep a window of it in memory. False when it cannot be opened.
bool OpenCollectionFile(const char* path);
// The same over size bytes at data, which stay the caller's until the close.
bool OpenCollectionBytes(const char* data, std::size_t size);
void CloseCollectionFile();
// Reads the next piece into lineBuffer. False at the end of the file, after a
// read error, and after a failed seek: each of these ends the file for us.
bool ReadCollectionLine();
// True once ReadCollectionLine has returned false for one of those reasons.
bool CollectionFileEnded();
// True when the end came from a failed read or seek rather than the file's end.
bool CollectionReadFailed();
// Physical line number (from 1) of the text in lineBuffer.
long CollectionLineNumber();
bool MarkCollectionLine(LineMark& mark);
bool SeekCollectionLine(const LineMark& mark);

// For the reasons of a failed record: whether the token [token, token +
// length) of lineBuffer is one half of a token that a cut split. May look at
// the next byte of the file; its position stays.
bool TokenSplitByCut(const char* token, std::size_t length);

}  // namespace yaxo
