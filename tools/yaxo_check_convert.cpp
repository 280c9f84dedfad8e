#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "problem/collection_reader.h"
#include "problem/position.h"
#include "problem/reader_report.h"
#include "problem/ykz_writer.h"
#include "rules/record_export.h"
#include "rules/record_readers.h"
#include "settings/settings.h"
#include "text/convert.h"
#include "text/cp932_string.h"
#include "text/files.h"
#include "yaxo_check.h"

namespace yaxo::check {
namespace {

// What the walk learns of the record being read, for a report on it.
struct Walk {
  const char* path = "";
  std::string file;  // CP932: the folder's file being read, empty for a file given
  std::FILE* reports = stdout;
  bool fileEnded = false;
  bool haveRecord = false;
  bool loaded = false;
  long headerLine = 0;
  std::string title;  // CP932
  long records = 0;
};

Walk walk;

// Shown on a terminal: a title's control characters are escaped, never obeyed.
std::string Utf8Title(const std::string& cp932) {
  return cp932.empty() ? std::string("(untitled)") : text::Visible(text::Cp932ToUtf8(cp932));
}

// Tells of a record that cannot be converted: where it is and why.
void ReportRecord(const char* why) {
  const std::string where = walk.file.empty() ? walk.path : std::string(walk.path) + "/" + text::Cp932ToUtf8(walk.file);
  std::fprintf(walk.reports, "%s line %ld: %s: %s\n", where.c_str(), walk.headerLine, Utf8Title(walk.title).c_str(),
               why);
}

// A record that ends without loading is told of when the next one begins or the file ends.
void OnReport(const ReaderReport& r) {
  if (walk.fileEnded) return;
  const bool ends =
      r.event == ReportEvent::RecordHeader || r.event == ReportEvent::FileEnd || r.event == ReportEvent::FileStart;
  if (ends && walk.haveRecord && !walk.loaded) ReportRecord("does not load (yaxo-check FILE says why)");
  if (r.event == ReportEvent::FileEnd) walk.fileEnded = true;
  if (r.event == ReportEvent::FileStart) {
    walk.haveRecord = false;
    walk.file = r.text;
  } else if (r.event == ReportEvent::RecordHeader) {
    walk.haveRecord = true;
    walk.loaded = false;
    walk.headerLine = r.line;
    walk.title.clear();
    ++walk.records;
  } else if (r.event == ReportEvent::RecordTexts) {
    walk.title = r.text;
  } else if (r.event == ReportEvent::RecordLoaded) {
    walk.loaded = true;
  }
}

// Walks the records of path once, from its first, calling convert with the
// Problem filled for each one that loads; a record that does not load is
// reported (the listing says why). Returns the records seen.
template <typename Convert>
long WalkRecords(const char* path, std::FILE* reports, Convert convert) {
  walk = Walk{};
  walk.path = path;
  walk.reports = reports;
  WalkOnce(OnReport, walk.fileEnded, [&] {
    walk.title = problem.title;
    convert();
  });
  ResetReader();
  ResetProblem();
  return walk.records;
}

bool IsDirectory(const char* path) {
  struct stat status {};
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// A file name from the record's number and title: the title is outside
// input, so no character of it may make a path, a device or a hidden file.
std::string RecordFileName(long number, const char* title, const char* extension) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%03ld", number);
  std::string name = digits;
  std::string safe;
  for (const char* p = title; *p != '\0' && safe.size() < 60;) {
    const std::size_t n = text::CharLength(p);
    if (n == 2) {
      if (safe.size() + 2 > 60) break;
      safe.append(p, 2);
    } else {
      const unsigned char c = static_cast<unsigned char>(*p);
      const bool bad = c < 0x20 || c == 0x7F || c == ' ' || std::strchr("\\/:*?\"<>|.", c) != nullptr;
      if (!bad) {
        safe += static_cast<char>(c);
      } else if (!safe.empty() && safe.back() != '_') {
        safe += '_';  // one for a run of them, none in front
      }
    }
    p += n;
  }
  while (!safe.empty() && safe.back() == '_') safe.pop_back();
  if (!safe.empty()) {
    name += '_';
    name += FileNameText(safe);
  }
  return name + extension;
}

std::string JoinPath(const char* folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}

}  // namespace

int ConvertToYkz(const char* out, const std::vector<const char*>& inputs) {
  // Every input is checked first: a collection is written whole or not at all.
  for (const char* input : inputs)
    if (!UseCollection(input)) return CannotRead;
  std::string collection;
  long records = 0, written = 0;
  for (const char* input : inputs) {
    UseCollection(input);
    records += WalkRecords(input, stdout, [&] {
      const YkzWriteResult r = WriteYkzRecord(problem, written + 1, collection);
      if (r.refusal == YkzRefusal::None) {
        ++written;
        return;
      }
      std::string why = "not written: ";
      if (r.move != 0) why += "move " + std::to_string(r.move) + ": ";
      ReportRecord((why + YkzRefusalText(r.refusal)).c_str());
    });
  }
  if (written == 0) {
    std::printf("%ld record%s, none written\n", records, records == 1 ? "" : "s");
    return NothingLoads;
  }
  if (!ReplaceFileContents(out, collection.data(), collection.size())) {
    std::fprintf(stderr, "yaxo-check: cannot write %s\n", out);
    return CannotRead;
  }
  std::printf("%ld record%s, %ld written to %s\n", records, records == 1 ? "" : "s", written, out);
  return SomethingLoads;
}

int ConvertToKif(const char* folder, const char* input, bool utf8) {
  if (!IsDirectory(folder)) {
    std::fprintf(stderr, "yaxo-check: cannot write into %s: no such folder\n", folder);
    return CannotRead;
  }
  if (!UseCollection(input)) return CannotRead;
  long written = 0, loaded = 0;
  bool failed = false;
  const long records = WalkRecords(input, stdout, [&] {
    ++loaded;
    rules::ExportedProblem e;
    std::string why;
    if (!rules::ExportProblem(problem, e, why)) {
      ReportRecord(("not written: " + why).c_str());
      return;
    }
    std::string kif = rules::KifText(e, problem.title);
    if (utf8) kif = text::Cp932ToUtf8(kif);
    const std::string path = JoinPath(folder, RecordFileName(loaded, problem.title, utf8 ? ".kifu" : ".kif"));
    if (!ReplaceFileContents(path.c_str(), kif.data(), kif.size())) {
      std::fprintf(stderr, "yaxo-check: cannot write %s\n", path.c_str());
      failed = true;
      return;
    }
    ++written;
  });
  if (failed) return CannotRead;
  std::printf("%ld record%s, %ld written to %s\n", records, records == 1 ? "" : "s", written, folder);
  return written > 0 ? SomethingLoads : NothingLoads;
}

int PrintSfenLines(const char* input) {
  if (!UseCollection(input)) return CannotRead;
  long written = 0;
  WalkRecords(input, stderr, [&] {
    rules::ExportedProblem e;
    std::string why;
    if (!rules::ExportProblem(problem, e, why)) {
      ReportRecord(("not written: " + why).c_str());
      return;
    }
    std::printf("%s\n", rules::SfenLine(e).c_str());
    ++written;
  });
  return written > 0 ? SomethingLoads : NothingLoads;
}

}  // namespace yaxo::check
