/*
 * Reads text piece by piece from a stdio file through a sliding window, or straight from bytes in
 * memory. Open, OpenBytes and Attach drop the previous source first; ReadPiece then consumes data_
 * from next_ and calls Fill when next_ reaches length_. Seek moves next_ inside the window, or
 * repositions the file and empties the window for the next read to refill. For a file, its own
 * position stays at the window's end, so Fill can append without seeking.
 */
#include "text/buffered_reader.h"

#include <cstring>

#include "text/text_file.h"

namespace yaxo::text {

namespace {

bool SeekFile(std::FILE* file, std::int64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, offset, SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

std::int64_t TellFile(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return static_cast<std::int64_t>(ftello(file));
#endif
}

}  // namespace

void BufferedReader::Reset() {
  if (ownsFile_ && file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  ownsFile_ = false;
  memory_ = false;
  memoryReadFails_ = false;
  // The window's allocation outlives a reset, so a reader that is opened again reuses it.
  data_ = window_.get();
  length_ = 0;
  next_ = 0;
  ended_ = false;
  failed_ = false;
  windowStart_ = 0;
}

void BufferedReader::Close() { Reset(); }

bool BufferedReader::Open(const char* path) {
  Reset();
  const char* served = nullptr;
  std::size_t size = 0;
  if (ServedBytes(path, served, size)) {
    OpenBytes(served, size, ServedReadFails(path));
    return true;
  }
  std::FILE* file = OpenTextFile(path, "r");
  if (file == nullptr) return false;
  Attach(file);
  // Set after Attach, whose Reset clears the flag; set before, it would be lost and the file never
  // closed.
  ownsFile_ = true;
  return true;
}

void BufferedReader::OpenBytes(const char* data, std::size_t size, bool readFails) {
  Reset();
  memory_ = true;
  memoryReadFails_ = readFails;
  data_ = data;
  length_ = size;
}

void BufferedReader::Attach(std::FILE* file) {
  Reset();
  file_ = file;
  if (file == nullptr) return;
  // Left uninitialised: only what a read brings in is ever looked at.
  if (!window_) window_.reset(new char[WindowSize]);
  data_ = window_.get();
  windowStart_ = TellFile(file);
  // A stream that cannot tell its position, such as a pipe, counts as failed, and Fill then
  // returns before reading.
  if (windowStart_ < 0) {
    windowStart_ = 0;
    failed_ = true;
  }
}

bool BufferedReader::Fill() {
  // Served bytes are all in the window already, so running out of them is the end or the simulated
  // failure.
  if (memory_ && !failed_) (memoryReadFails_ ? failed_ : ended_) = true;
  if (Ended() || file_ == nullptr) return false;
  if (length_ == WindowSize) {
    // A full window of 1048576 bytes drops its first 786432 and keeps 262144. Both calls in
    // ReadPiece come with next_ equal to length_, so next_ cannot drop below zero.
    const std::size_t shift = length_ - KeptOnSlide;
    std::memmove(window_.get(), window_.get() + shift, KeptOnSlide);
    windowStart_ += static_cast<std::int64_t>(shift);
    length_ -= shift;
    next_ -= shift;
  }
  const std::size_t n = std::fread(window_.get() + length_, 1, WindowSize - length_, file_);
  length_ += n;
  if (n > 0) return true;
  // A read error ends the file as its end does.
  if (std::ferror(file_) != 0) {
    failed_ = true;
  } else {
    ended_ = true;
  }
  return false;
}

std::size_t BufferedReader::ReadPiece(char* buffer, int size) {
  if (size <= 0) return 0;
  // One byte is held back for the terminator: size 1 stores an empty string and returns 0.
  const std::size_t limit = static_cast<std::size_t>(size - 1);
  std::size_t length = 0;
  while (length < limit) {
    if (next_ == length_ && !Fill()) break;
    const char* start = data_ + next_;
    std::size_t span = length_ - next_;
    if (span > limit - length) span = limit - length;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', span));
    const std::size_t toLf = lf != nullptr ? static_cast<std::size_t>(lf - start) : span;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', toLf));
    if (cr == nullptr) {
      // Through the LF when there is one.
      const std::size_t n = lf != nullptr ? toLf + 1 : span;
      std::memcpy(buffer + length, start, n);
      length += n;
      next_ += n;
      if (lf != nullptr) break;
      continue;
    }
    const std::size_t n = static_cast<std::size_t>(cr - start);
    std::memcpy(buffer + length, start, n);
    length += n;
    // The CR is consumed before the next byte is looked at, as that byte may need a Fill that
    // slides the window. "ab\r\n" gives "ab\n" and returns 3.
    next_ += n + 1;
    // A CR LF pair reads as one LF; a lone CR stays.
    if ((next_ < length_ || Fill()) && data_[next_] == '\n') {
      ++next_;
      buffer[length++] = '\n';
      break;
    }
    buffer[length++] = '\r';
  }
  buffer[length] = '\0';
  return length;
}

bool BufferedReader::Seek(std::int64_t offset) {
  if (!IsOpen() || offset < 0) return false;
  ended_ = false;
  // The window's end itself is included: next_ then equals length_ and the next read fills from
  // there.
  if (offset >= windowStart_ && offset <= windowStart_ + static_cast<std::int64_t>(length_)) {
    next_ = static_cast<std::size_t>(offset - windowStart_);
    return true;
  }
  // Served bytes are all in the window: no offset lies beyond them.
  if (memory_ || !SeekFile(file_, offset)) return false;
  windowStart_ = offset;
  length_ = 0;
  next_ = 0;
  return true;
}

}  // namespace yaxo::text
