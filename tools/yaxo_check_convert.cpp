#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "records/record_export.h"
#include "records/record_formats.h"
#include "records/record_readers.h"
#include "records/ykz_writer.h"
#include "settings/settings.h"
#include "text/convert.h"
#include "text/cp932_string.h"
#include "text/encoding.h"
#include "text/files.h"
#include "text/text_file.h"
#include "yaxo_check.h"

namespace yaxo::check {
namespace {

// What the walk learns of the record being read, for a report on it, and of
// the files read, for the conversion's verdict.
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
  long unreadable = 0;  // files that could not be read whole, each named on stderr
  // The identity of a file that the conversion writes (empty: none); the
  // records read from it that the output will not hold are counted.
  std::string outIdentity;
  bool readingOut = false;
  long lostFromOut = 0;
  std::set<std::string> filesRead;  // the identities of the files read
  // A folder's collection files by the CP932 name the reader gives them
  // (a name CP932 lacks a character of is not its own: hence more than one),
  // each with its own name and identity.
  std::multimap<std::string, std::pair<std::string, std::string>> folderFiles;
};

Walk walk;

// Shown on a terminal: a title's control characters are escaped, never obeyed.
std::string Utf8Title(const std::string& cp932) {
  return cp932.empty() ? std::string("(untitled)") : text::Visible(text::Cp932ToUtf8(cp932));
}

// The path of the file being read, to open it.
std::string CurrentPath() {
  if (walk.file.empty()) return walk.path;
  const auto file = walk.folderFiles.find(walk.file);
  return PathInFolder(walk.path, file != walk.folderFiles.end() ? file->second.first : FileNameText(walk.file));
}

// The file being read as a report names it: a folder's file name comes from
// outside, so its control characters are escaped, as a title's are.
std::string ShownPath() {
  if (walk.file.empty()) return walk.path;
  std::string where = std::string(walk.path) + "/";
  text::AppendCp932AsVisible(where, walk.file);
  return where;
}

// Tells of a record that cannot be converted: where it is and why.
void ReportRecord(const char* why) {
  const std::string where = ShownPath();
  std::fprintf(walk.reports, "%s line %ld: %s: %s\n", where.c_str(), walk.headerLine, Utf8Title(walk.title).c_str(),
               why);
}

// A record the output will not hold: one of the output's own is lost.
void LoseRecord(const char* why) {
  ReportRecord(why);
  if (walk.readingOut) ++walk.lostFromOut;
}

// Why a file that the reader could not open or read fails; the reader only says that it did.
std::string WhyUnreadable(const char* path) {
  std::FILE* file = text::OpenTextFile(path, "r");
  if (file == nullptr) return text::OpenFailureText();
  std::fclose(file);
  return "a read error";
}

void TellUnreadable(const std::string& why) {
  ++walk.unreadable;
  std::fflush(walk.reports);
  std::fprintf(stderr, "yaxo-check: cannot read %s: %s\n", ShownPath().c_str(), why.c_str());
}

// Whether the file that begins is the output.
void StartFile() {
  walk.readingOut = false;
  if (walk.outIdentity.empty()) return;
  if (walk.file.empty()) {
    walk.readingOut = FileIdentity(walk.path) == walk.outIdentity;
    return;
  }
  const auto [first, end] = walk.folderFiles.equal_range(walk.file);
  for (auto file = first; file != end; ++file)
    walk.readingOut = walk.readingOut || file->second.second == walk.outIdentity;
}

// Notes the files the walk of path reads: path itself, or its folder's collection files.
void NoteFilesRead(const char* path) {
  walk.folderFiles.clear();
  std::vector<std::string> names;
  if (!FolderExists(path)) {
    const std::string identity = FileIdentity(path);
    if (!identity.empty()) walk.filesRead.insert(identity);
  } else if (ListFolder(path, IsCollectionFileName, names)) {
    for (const std::string& name : names) {
      const std::string identity = FileIdentity(PathInFolder(path, name).c_str());
      walk.folderFiles.emplace(text::TextAsCp932(name), std::make_pair(name, identity));
      if (!identity.empty()) walk.filesRead.insert(identity);
    }
  }
}

// A record that ends without loading is told of when the next one begins or the file ends.
void OnReport(const ReaderReport& r) {
  if (walk.fileEnded) return;
  if (r.event == ReportEvent::ReadError) {
    // The record the error cut short is part of what cannot be read.
    walk.haveRecord = false;
    TellUnreadable("a read error");
    return;
  }
  if (r.event == ReportEvent::FileUnreadable) {
    TellUnreadable(WhyUnreadable(CurrentPath().c_str()));
    return;
  }
  if (r.event == ReportEvent::FileTooLarge) {
    TellUnreadable("larger than 16 MiB");
    return;
  }
  const bool ends =
      r.event == ReportEvent::RecordHeader || r.event == ReportEvent::FileEnd || r.event == ReportEvent::FileStart;
  if (ends && walk.haveRecord && !walk.loaded) LoseRecord("does not load (yaxo-check FILE says why)");
  if (r.event == ReportEvent::FileEnd) walk.fileEnded = true;
  if (r.event == ReportEvent::HeaderInRecord) {
    // That record is never read on its own: no output can hold it.
    LoseRecord(
        ("the end line is missing, so the record on line " + std::to_string(r.line) + " is read as part of this one")
            .c_str());
  } else if (r.event == ReportEvent::FileStart) {
    walk.haveRecord = false;
    walk.file = r.text;
    StartFile();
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
// reported (the listing says why), and so is a file that cannot be read.
// The tallies of walk carry on from the inputs walked before.
template <typename Convert>
void WalkRecords(const char* path, std::FILE* reports, Convert convert) {
  walk.path = path;
  walk.file.clear();
  walk.reports = reports;
  walk.fileEnded = false;
  walk.haveRecord = false;
  NoteFilesRead(path);
  StartFile();
  WalkOnce(OnReport, walk.fileEnded, [&] {
    walk.title = problem.title;
    convert();
  });
  ResetReader();
  ResetProblem();
}

// A fresh walk; outPath, when given, is a file that the conversion writes.
void StartWalks(const char* outPath) {
  walk = Walk{};
  if (outPath != nullptr) walk.outIdentity = FileIdentity(outPath);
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

const char* Plural(long n) { return n == 1 ? "" : "s"; }

}  // namespace

int ConvertToYkz(const char* out, const std::vector<const char*>& inputs, bool dropUnwritable) {
  // Every input is checked first: a collection is written whole or not at all.
  for (const char* input : inputs)
    if (!UseCollection(input)) return CannotRead;
  std::string collection;
  long written = 0;
  StartWalks(out);
  for (const char* input : inputs) {
    UseCollection(input);
    WalkRecords(input, stdout, [&] {
      const YkzWriteResult r = WriteYkzRecord(problem, written + 1, collection);
      if (r.refusal == YkzRefusal::None) {
        ++written;
        return;
      }
      std::string why = "not written: ";
      if (r.move != 0) why += "move " + std::to_string(r.move) + ": ";
      LoseRecord((why + YkzRefusalText(r.refusal)).c_str());
    });
  }
  std::fflush(stdout);
  if (walk.unreadable > 0) {
    std::fprintf(stderr, "yaxo-check: nothing written to %s\n", out);
    return CannotRead;
  }
  if (walk.lostFromOut > 0 && !dropUnwritable) {
    std::fprintf(stderr,
                 "yaxo-check: %s left as it was: %ld of its records would be lost (--drop-unwritable writes it "
                 "without them)\n",
                 out, walk.lostFromOut);
    return NothingLoads;
  }
  if (written == 0) {
    std::printf("%ld record%s, none written\n", walk.records, Plural(walk.records));
    return NothingLoads;
  }
  if (!ReplaceFileContents(out, collection.data(), collection.size())) {
    std::fprintf(stderr, "yaxo-check: cannot write %s\n", out);
    return CannotRead;
  }
  std::printf("%ld record%s, %ld written to %s\n", walk.records, Plural(walk.records), written, out);
  return SomethingLoads;
}

int ConvertToKif(const char* folder, const char* input, bool utf8) {
  if (!IsDirectory(folder)) {
    std::fprintf(stderr, "yaxo-check: cannot write into %s: no such folder\n", folder);
    return CannotRead;
  }
  if (!UseCollection(input)) return CannotRead;
  // Held until the whole input is read: a read error must leave OUTDIR as it was.
  std::vector<std::pair<std::string, std::string>> files;  // path, contents
  long loaded = 0;
  StartWalks(nullptr);
  WalkRecords(input, stdout, [&] {
    ++loaded;
    records::ExportedProblem e;
    std::string why;
    if (!records::ExportProblem(problem, e, why)) {
      ReportRecord(("not written: " + why).c_str());
      return;
    }
    std::string kif = records::KifText(e, problem.title, problem.author);
    if (utf8) kif = text::Cp932ToUtf8(kif);
    // The readers take no record file larger than this: such a KIF would never load.
    if (kif.size() > MaxRecordFileBytes) {
      ReportRecord(("not written: the KIF file would be " + std::to_string(kif.size()) +
                    " bytes, more than the 16 MiB that its reader takes")
                       .c_str());
      return;
    }
    files.emplace_back(JoinPath(folder, RecordFileName(loaded, problem.title, utf8 ? ".kifu" : ".kif")),
                       std::move(kif));
  });
  std::fflush(stdout);
  if (walk.unreadable > 0) {
    std::fprintf(stderr, "yaxo-check: nothing written into %s\n", folder);
    return CannotRead;
  }
  // A file named like one that is read would lose that file's other records.
  for (const auto& [path, kif] : files) {
    const std::string identity = FileIdentity(path.c_str());
    if (!identity.empty() && walk.filesRead.count(identity) != 0) {
      std::fprintf(stderr, "yaxo-check: nothing written into %s: %s would replace a file that is read\n", folder,
                   path.c_str());
      return NothingLoads;
    }
  }
  for (const auto& [path, kif] : files) {
    if (!ReplaceFileContents(path.c_str(), kif.data(), kif.size())) {
      std::fprintf(stderr, "yaxo-check: cannot write %s\n", path.c_str());
      return CannotRead;
    }
  }
  const long written = static_cast<long>(files.size());
  std::printf("%ld record%s, %ld written to %s\n", walk.records, Plural(walk.records), written, folder);
  return written > 0 ? SomethingLoads : NothingLoads;
}

int PrintSfenLines(const char* input) {
  if (!UseCollection(input)) return CannotRead;
  // Printed once the whole input is read: a read error prints no line.
  std::string lines;
  long written = 0;
  StartWalks(nullptr);
  WalkRecords(input, stderr, [&] {
    records::ExportedProblem e;
    std::string why;
    if (!records::ExportProblem(problem, e, why)) {
      ReportRecord(("not written: " + why).c_str());
      return;
    }
    lines += records::SfenLine(e);
    lines += '\n';
    ++written;
  });
  if (walk.unreadable > 0) return CannotRead;
  std::fwrite(lines.data(), 1, lines.size(), stdout);
  return written > 0 ? SomethingLoads : NothingLoads;
}

}  // namespace yaxo::check
