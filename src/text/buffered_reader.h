// Line reading over a window of a file kept in memory.
//
// The window holds up to WindowSize bytes of the file: a seek back inside it
// (the collection reader goes back to a record's start many times) reads no
// byte again, and a line is found with memchr. Whatever the file's size, the
// reader holds no more than the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace yaxo::text {

class BufferedReader {
 public:
  static constexpr std::size_t WindowSize = std::size_t{1} << 20;
  // What a window that slides keeps before its end, so that a seek back to
  // the start of a record that crossed the window's edge stays in memory.
  static constexpr std::size_t KeptOnSlide = WindowSize / 4;

  // Reads from the file's current position on; null detaches.
  void Attach(std::FILE* file);
  std::FILE* file() const { return file_; }

  // As text::ReadLine: at most size - 1 bytes counted after the CR LF
  // translation, stopping after a LF, NUL-terminated; false when nothing was read.
  bool ReadLine(char* buffer, int size) { return ReadPiece(buffer, size) > 0; }
  // The same, returning the number of bytes read (0: nothing was).
  std::size_t ReadPiece(char* buffer, int size);
  // The offset of the next byte to read.
  std::int64_t Tell() const { return windowStart_ + static_cast<std::int64_t>(next_); }
  // False when the file cannot seek there. As fsetpos, it forgets an end met before.
  bool Seek(std::int64_t offset);
  // A read met the file's end or failed (since the last seek, for the end).
  bool Ended() const { return ended_ || failed_; }
  bool Failed() const { return failed_; }

 private:
  // Reads more of the file after the window's end; false when nothing came.
  bool Fill();

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> window_;
  std::int64_t windowStart_ = 0;  // the file offset of window_[0]
  std::size_t length_ = 0;        // bytes of the file in the window
  std::size_t next_ = 0;          // index of the next byte to read
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace yaxo::text
