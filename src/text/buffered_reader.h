// Line reading over a window of a file kept in memory, or over bytes served
// from memory in its place (ServeFromMemory: the fuzz targets and the tests).
//
// The window holds up to WindowSize bytes of the file: a seek back inside it
// (the collection reader goes back to a record's start many times) reads no
// byte again, and a line is found with memchr. Whatever the file's size, the
// reader holds no more than the window. Used by the collection reader and
// the settings reader.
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

  BufferedReader() = default;
  BufferedReader(const BufferedReader&) = delete;
  BufferedReader& operator=(const BufferedReader&) = delete;
  ~BufferedReader() { Close(); }

  // Opens path for reading as OpenTextFile does, or the bytes served for
  // it; false when it cannot be opened (OpenFailureText says why).
  bool Open(const char* path);
  // Reads the size bytes at data, which stay the caller's until Close; with
  // readFails a read after them fails, as a disk's would.
  void OpenBytes(const char* data, std::size_t size, bool readFails = false);
  // Reads from the file's current position on; the file stays the caller's.
  void Attach(std::FILE* file);
  // Closes what Open opened and detaches.
  void Close();
  bool IsOpen() const { return file_ != nullptr || memory_; }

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
  void Reset();

  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  bool memory_ = false;            // data_ is the served bytes themselves, all of them
  bool memoryReadFails_ = false;   // a read past the served bytes fails
  std::unique_ptr<char[]> window_;
  const char* data_ = nullptr;     // the window's bytes: window_, or the served ones
  std::int64_t windowStart_ = 0;   // the file offset of data_[0]
  std::size_t length_ = 0;         // bytes of the file in the window
  std::size_t next_ = 0;           // index of the next byte to read
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace yaxo::text
