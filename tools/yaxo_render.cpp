// yaxo-render: draws what the saver shows, with its layout and painter, to
// PNG or SVG: a problem of a collection (by number) or the built-in one, at
// one move or one image per move, in the normal or the inverted colours.
#include <cairo-svg.h>
#include <cairo.h>

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/cairo_canvas_x11.h"
#include "display/layout.h"
#include "display/painter.h"
#include "display/playback.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "records/record_readers.h"
#include "rules/tsume_verification.h"
#include "settings/settings.h"
#include "shell/command_line.h"
#include "shell/saver_files_posix.h"
#include "text/convert.h"
#include "text/decimal.h"
#include "text/files.h"
#include "text/option_table.h"
#include "text/text_file.h"
#include "text/visible_text.h"
#include "yaxo_check_line_end.h"
#include "yaxo_render_png.h"
#include "yaxo_version.h"

namespace yaxo {
namespace {

const char UsageText[] =
    "usage: yaxo-render [--collection COLLECTION | COLLECTION] [--problem N] [--builtin]\n"
    "                   [--move M | --all-moves] [--size WxH] [--inverted]\n"
    "                   [--settings yaxo.ini] [--dpi D] [--svg] [--verify] --output OUT\n"
    "       yaxo-render --version\n"
    "  Draws problem N (from 1) of the collection (a .ykz, KIF, KI2, CSA or SFEN\n"
    "  file, or a folder of them), or the built-in problem, after\n"
    "  M moves (0 = the start position). With --all-moves OUT is a pattern such as\n"
    "  move-%03d.png, or gets -000, -001, ... before its extension. OUT ending in\n"
    "  .svg (or --svg) writes SVG, otherwise PNG. With --verify only a solution\n"
    "  that is a confirmed mate is drawn.\n";

struct Options {
  const char* collection = nullptr;
  const char* settingsFile = nullptr;
  const char* output = nullptr;
  long problemNumber = 1;
  bool builtin = false;
  long move = 0;
  bool allMoves = false;
  int width = 1024, height = 768;
  bool inverted = false;
  int dpi = 96;
  bool svg = false;
  bool verify = false;
};

// The largest picture: Cairo's images go to 32767 pixels a side, but at
// 16384 one RGB24 image already takes 1 GiB, and the layout's sums stay far
// inside int.
constexpr std::int32_t MinSide = 16, MaxSide = 16384;

__attribute__((format(printf, 1, 2))) bool Refuse(const char* format, ...) {
  std::fputs("yaxo-render: ", stderr);
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
  return false;
}

// A sign and digits, nothing else, read by the settings' saturating parser:
// "4294967312" reads as the 32-bit limit, which no range below admits.
bool ParseWhole(const std::string& text, std::int32_t* value) {
  const std::size_t firstDigit = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  if (firstDigit == text.size()) return false;
  for (std::size_t i = firstDigit; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  *value = text::ParseDecimal(text.c_str());
  return true;
}

bool ParseNumber(const char* option, const char* text, std::int32_t low, std::int32_t high, long* value) {
  if (!text) return Refuse("%s needs a number", option);
  std::int32_t v = 0;
  if (!ParseWhole(text, &v) || v < low || v > high)
    return Refuse("%s takes a whole number from %d to %d, not \"%s\"", option, static_cast<int>(low),
                  static_cast<int>(high), text);
  *value = v;
  return true;
}

bool ParseSize(const char* text, int* width, int* height) {
  if (!text) return Refuse("--size needs WIDTHxHEIGHT");
  const std::string size = text;
  const std::size_t x = size.find('x');
  std::int32_t w = 0, h = 0;
  if (x == std::string::npos || !ParseWhole(size.substr(0, x), &w) || !ParseWhole(size.substr(x + 1), &h))
    return Refuse("--size takes WIDTHxHEIGHT, such as 1024x768, not \"%s\"", text);
  if (w < MinSide || w > MaxSide || h < MinSide || h > MaxSide)
    return Refuse("--size %s: the width and the height must be from %d to %d pixels", text, static_cast<int>(MinSide),
                  static_cast<int>(MaxSide));
  *width = w;
  *height = h;
  return true;
}

bool TakeFileName(const char* option, const char* value, const char** field) {
  if (!(*field = value)) return Refuse("%s needs a file name", option);
  return true;
}

const text::OptionRule<Options> OptionRules[] = {
    {"--collection", true, [](Options& o, const char* a, const char* v) { return TakeFileName(a, v, &o.collection); }},
    {"--settings", true, [](Options& o, const char* a, const char* v) { return TakeFileName(a, v, &o.settingsFile); }},
    {"--output", true, [](Options& o, const char* a, const char* v) { return TakeFileName(a, v, &o.output); }},
    {"-o", true, [](Options& o, const char* a, const char* v) { return TakeFileName(a, v, &o.output); }},
    {"--problem", true,
     [](Options& o, const char* a, const char* v) { return ParseNumber(a, v, 1, 1000000, &o.problemNumber); }},
    {"--builtin", false, [](Options& o, const char*, const char*) { return o.builtin = true; }},
    {"--move", true, [](Options& o, const char* a, const char* v) { return ParseNumber(a, v, 0, 1000000, &o.move); }},
    {"--all-moves", false, [](Options& o, const char*, const char*) { return o.allMoves = true; }},
    {"--size", true, [](Options& o, const char*, const char* v) { return ParseSize(v, &o.width, &o.height); }},
    {"--inverted", false, [](Options& o, const char*, const char*) { return o.inverted = true; }},
    {"--dpi", true,
     [](Options& o, const char* a, const char* v) {
       long value = 0;
       if (!ParseNumber(a, v, 24, 1200, &value)) return false;
       o.dpi = static_cast<int>(value);
       return true;
     }},
    {"--svg", false, [](Options& o, const char*, const char*) { return o.svg = true; }},
    {"--verify", false, [](Options& o, const char*, const char*) { return o.verify = true; }},
};

// A bare name is the collection, the last one wins; "-" alone is a name.
bool TakeCollection(Options& o, const char* arg) {
  if (arg[0] == '-' && arg[1] != '\0') return Refuse("unknown option %s", arg);
  o.collection = arg;
  return true;
}

// false (with the reason on stderr) when the arguments are not usable.
bool ParseOptions(int argc, char** argv, Options* o) {
  if (!text::ParseOptionTable(argc, argv, OptionRules, false, TakeCollection, *o)) return false;
  if (o->output == nullptr) return Refuse("no --output given");
  return true;
}

bool EndsWith(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The file of one move: a printf pattern with one %d (flags and width
// allowed), or the name with -NNN before its extension.
bool OutputName(const std::string& output, bool perMove, long move, std::string* name) {
  if (!perMove) {
    *name = output;
    return true;
  }
  const std::size_t percent = output.find('%');
  if (percent != std::string::npos) {
    std::size_t i = percent + 1;
    while (i < output.size() &&
           (output[i] == '0' || output[i] == '-' || std::isdigit(static_cast<unsigned char>(output[i]))))
      ++i;
    if (i >= output.size() || output[i] != 'd' || output.find('%', i) != std::string::npos) return false;
    char buffer[4096];
    std::snprintf(buffer, sizeof buffer, output.c_str(), static_cast<int>(move));
    *name = buffer;
    return true;
  }
  const std::size_t slash = output.rfind('/');
  std::size_t dot = output.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = output.size();
  char number[24];  // "-" and the digits of any long
  std::snprintf(number, sizeof number, "-%03ld", move);
  *name = output.substr(0, dot) + number + output.substr(dot);
  return true;
}

int fileEnds = 0;

// What --verify needs of the record being read: its rule and its moves as it writes them.
struct RecordTexts {
  std::string rule;
  std::vector<std::string> moveTokens;
};
RecordTexts readRecord;
// The reader takes a read error for the end of the file: the problems after it are not there.
bool readErrorMet = false;

void WatchReader(const ReaderReport& report) {
  switch (report.event) {
    case ReportEvent::FileEnd:
      ++fileEnds;
      break;
    case ReportEvent::RecordHeader:
      readRecord = RecordTexts{};
      break;
    case ReportEvent::RecordTexts:
      readRecord.rule = report.rule;
      break;
    case ReportEvent::MoveRead:
      readRecord.moveTokens.emplace_back(report.text);
      break;
    case ReportEvent::ReadError:
      readErrorMet = true;
      break;
    default:
      break;
  }
}

// Loads problem n of the collection; the reader wraps to the first record
// at the end of the file, which a count of its file ends gives away.
bool LoadProblemNumber(long n, long* available) {
  readerReportHook = WatchReader;
  fileEnds = 0;
  readErrorMet = false;
  *available = 0;
  for (long i = 1; i <= n; ++i) {
    LoadNextProblem(settings.problemFile);
    if (problem.moveCount == 0 || fileEnds > 0 || readErrorMet) break;
    *available = i;
  }
  readerReportHook = nullptr;
  return *available == n;
}

// An SVG document's file; the errno of its first failure.
struct SvgFile {
  std::FILE* file;
  int error;
};

cairo_status_t WriteSvg(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<SvgFile*>(closure);
  if (std::fwrite(data, 1, length, out->file) == length) return CAIRO_STATUS_SUCCESS;
  if (out->error == 0) out->error = errno != 0 ? errno : EIO;
  return CAIRO_STATUS_WRITE_ERROR;
}

// Lays out and paints one picture on a fresh surface and writes it; on
// failure *why says what went wrong.
bool RenderFile(const Options& o, const std::string& name, bool svg, std::string* why) {
  SvgFile out{nullptr, 0};
  if (svg) {
    errno = 0;
    out.file = std::fopen(name.c_str(), "wb");
    if (!out.file) {
      *why = std::strerror(errno);
      return false;
    }
  }
  cairo_surface_t* surface = svg ? cairo_svg_surface_create_for_stream(WriteSvg, &out, o.width, o.height)
                                 : cairo_image_surface_create(CAIRO_FORMAT_RGB24, o.width, o.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    *why = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    if (out.file) std::fclose(out.file);
    return false;
  }
  // The picture is laid out in pixels: say so, or viewers read points.
  if (svg) cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(surface);
  {
    CairoCanvas canvas(cr, o.dpi);
    layout.screenWidth = o.width;
    layout.screenHeight = o.height;
    ComputeLayout(canvas);
    PaintBoard(canvas, Rect{0, 0, o.width, o.height});
  }
  cairo_destroy(cr);
  int error = svg ? 0 : WritePng(surface, name.c_str());
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (svg) {
    error = out.error;
    if (std::fclose(out.file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  }
  if (error != 0) {
    *why = std::strerror(error);
    return false;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    *why = cairo_status_to_string(status);
    return false;
  }
  return true;
}

bool KeepNoName(const char*) { return false; }

// A named file that cannot be read is told before anything is drawn.
bool CanRead(const char* what, const char* name) {
  // A folder is listed keeping no name: only whether it can be listed.
  std::vector<std::string> none;
  if (std::strcmp(what, "collection") == 0 && FolderExists(name)) {
    if (ListFolder(name, KeepNoName, none)) return true;
    std::fprintf(stderr, "yaxo-render: cannot read the %s %s: the folder cannot be listed\n", what, name);
    return false;
  }
  FILE* f = text::OpenTextFile(name, "r");
  if (!f) {
    std::fprintf(stderr, "yaxo-render: cannot read the %s %s: %s\n", what, name, text::OpenFailureText());
    return false;
  }
  std::fclose(f);
  return true;
}

// A file name into a field of the settings, which must hold its terminator too.
template <std::size_t N>
bool StoreFileName(char (&field)[N], const char* what, const char* name) {
  if (std::strlen(name) >= N) {
    std::fprintf(stderr, "yaxo-render: the %s file name is too long\n", what);
    return false;
  }
  std::strcpy(field, name);
  return true;
}

// The files named by the options can be read; false with the reason on stderr.
bool NamedFilesReadable(const Options& o) {
  return (!o.collection || CanRead("collection", o.collection)) && (!o.settingsFile || CanRead("settings", o.settingsFile));
}

// Only the files named here: a picture does not depend on what lies beside the program.
bool UseNamedFiles(const Options& o) {
  if (o.settingsFile) {
    if (!StoreFileName(settings.settingsFile, "settings", o.settingsFile)) return false;
    ReadSettings(ProgramDirectory);
  }
  settings.problemFile[0] = '\0';
  return !o.collection || StoreFileName(settings.problemFile, "collection", o.collection);
}

// The problem asked for, by number from the collection or the built-in one;
// false with the reason on stderr.
bool LoadAskedProblem(const Options& o) {
  if (o.collection) {
    long available = 0;
    if (!LoadProblemNumber(o.problemNumber, &available)) {
      if (readErrorMet)
        std::fprintf(stderr, "yaxo-render: cannot read %s: a read error\n", o.collection);
      else if (available == 0)
        std::fprintf(stderr, "yaxo-render: %s holds no problem that loads\n", o.collection);
      else
        std::fprintf(stderr, "yaxo-render: no problem %ld: %s holds %ld problem%s that load\n", o.problemNumber,
                     o.collection, available, available == 1 ? "" : "s");
      return false;
    }
  } else {
    if (o.problemNumber != 1) {
      std::fputs("yaxo-render: the built-in problem is problem 1\n", stderr);
      return false;
    }
    ResetProblem();
    if (!LoadBuiltInProblem()) {
      std::fprintf(stderr, "yaxo: %s\n", text::Cp932ToUtf8(NoMemoryMessage).c_str());
      return false;
    }
  }
  if (o.move > problem.moveCount) {
    std::fprintf(stderr, "yaxo-render: move %ld is past the end: the problem has %d moves\n", o.move,
                 problem.moveCount);
    return false;
  }
  return true;
}

// Plays the loaded problem up to the last move asked for and writes the
// picture of each move asked for; the exit status.
int RenderMoves(const Options& o) {
  const std::string output = o.output;
  const bool svg = o.svg || EndsWith(output, ".svg") || EndsWith(output, ".SVG");
  const long first = o.allMoves ? 0 : o.move;
  const long last = o.allMoves ? problem.moveCount : o.move;
  std::memcpy(&currentPosition, &problem.initial, sizeof currentPosition);
  for (long m = 0; m <= last; ++m) {
    if (m > 0 && ApplyMove(problem.moves[m]) != MoveOutcome::Applied) {
      std::fprintf(stderr, "yaxo-render: move %ld cannot be played\n", m);
      return 1;
    }
    if (m < first) continue;
    // The caption and the last move's mark follow the playback's count, as in the saver.
    playback.moveIndex = static_cast<int>(m);
    std::string name;
    if (!OutputName(output, o.allMoves, m, &name)) {
      std::fprintf(stderr, "yaxo-render: %s: an output pattern takes one %%d\n", output.c_str());
      return 2;
    }
    std::string why;
    if (!RenderFile(o, name, svg, &why)) {
      std::fprintf(stderr, "yaxo-render: cannot write %s: %s\n", name.c_str(), why.c_str());
      return 1;
    }
  }
  return 0;
}

// For publishing: whether the loaded problem is a confirmed mate; false with the fault on stderr.
bool ConfirmedMate(const Options& o) {
  if (!o.collection) readRecord = RecordTexts{};
  rules::TsumeVerdict verdict =
      rules::VerifyTsume(problem.initial, problem.moves, problem.moveCount, readRecord.rule.c_str());
  // As yaxo-check --verify judges it: a line may end where the defender has only futile drops.
  check::ConfirmFutileEnd(verdict, problem.initial, problem.moves, problem.moveCount, AttackerKingName,
                          DefenderKingName);
  if (verdict.fault == rules::TsumeFault::None) return true;
  if (verdict.moveNumber > 0 && readRecord.moveTokens.size() == static_cast<std::size_t>(problem.moveCount))
    verdict.moveText = readRecord.moveTokens[static_cast<std::size_t>(verdict.moveNumber - 1)];
  // The title and a move as the record writes it are the record's: shown, never obeyed by the terminal.
  std::fprintf(stderr, "yaxo-render: problem %ld (%s) is not a confirmed mate: %s\n", o.problemNumber,
               text::Visible(text::Cp932ToUtf8(problem.title)).c_str(),
               text::Visible(text::Cp932ToUtf8(rules::DescribeTsumeVerdict(verdict))).c_str());
  return false;
}

int Render(const Options& o) {
  if (!NamedFilesReadable(o) || !UseNamedFiles(o)) return 1;
  SaveNormalColours();
  if (!LoadAskedProblem(o)) return 1;
  if (o.verify && !ConfirmedMate(o)) return 1;
  SetWorkingColours(o.inverted);
  return RenderMoves(o);
}

int Run(int argc, char** argv) {
  if (text::AnyArgumentIs(argc, argv, {"--help", "-h"}, false)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  if (text::AnyArgumentIs(argc, argv, {"--version"}, false)) {
    std::puts("yaxo-render " YAXO_VERSION);
    return 0;
  }
  Options o;
  if (!ParseOptions(argc, argv, &o)) {
    std::fputs(UsageText, stderr);
    return 2;
  }
  if (o.collection && o.builtin) {
    std::fputs("yaxo-render: --builtin and a collection exclude each other\n", stderr);
    return 2;
  }
  return Render(o);
}

}  // namespace
}  // namespace yaxo

int main(int argc, char** argv) { return yaxo::Run(argc, argv); }
