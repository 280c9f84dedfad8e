/*
 * Turns a command line into one run of a checker, converter or solver for collections of problems.
 * main answers help and version requests itself, then ParseArguments fills one Options object
 * through OptionRules, with TakeFile taking the file names. Only after that does Run judge the
 * combination and hand over to a single worker function. Reading therefore checks each value by
 * itself, while conflicts between options are found in Run and RunConversion. A negative status
 * from either stage makes main print the usage text, and a status of zero or more becomes the exit
 * code.
 */
#include "yaxo_check.h"
#include "yaxo_check_settings.h"
#include "yaxo_check_solve.h"
#include "yaxo_version.h"

#include "text/decimal.h"
#include "text/option_table.h"

#include <cstring>
#include <vector>

namespace yaxo::check {
namespace {

// The defaults stand for "not given", and Run relies on that to tell which options were named.
// Strings are kept as pointers and not copied, so the argument text must outlive this object.
struct Options {
  bool json = false;
  bool builtin = false;
  bool verify = false;
  bool solve = false;
  SolveOptions solveOptions;    // --solve: --table-mb, --max-nodes, --max-seconds, --progress, --jobs
  // Set by each option that fills solveOptions. The values there cannot show it, since a user may
  // name the default itself, and Run must refuse such an option without --solve.
  bool solveOptionGiven = false;
  long calls = 0;  // 0: not given
  const char* file = nullptr;
  const char* settingsFile = nullptr;   // --settings
  const char* defaultsOut = nullptr;    // --write-default-settings
  const char* perftDepth = nullptr;     // --perft, read by RunPerft
  const char* sfen = nullptr;           // --sfen
  const char* toYkz = nullptr;          // --to-ykz OUT
  const char* toKif = nullptr;          // --to-kif OUTDIR
  bool toSfen = false;
  bool utf8 = false;
  bool dropUnwritable = false;          // --drop-unwritable, of --to-ykz
  std::vector<const char*> inputs;      // every file named; `file` is the first
};

// The largest limits taken: far beyond any run, and exact as integers and as a double.
constexpr std::uint64_t MaxNodesLimit = 1000000000000000000u;
constexpr std::uint64_t MaxSecondsLimit = 1000000000u;

const char UsageText[] =
    "usage: yaxo-check COLLECTION             list the records, say which load and why the others fail\n"
    "       yaxo-check --json --calls N COLLECTION  one JSON line per successive load of the reader\n"
    "       yaxo-check [--json] --builtin     the built-in problem\n"
    "       yaxo-check --verify [--json] COLLECTION | --builtin  is each solution a mate? one line per record\n"
    "       yaxo-check --solve [--json] [--table-mb N] [--max-nodes N] [--max-seconds N] [--progress] [--jobs N]\n"
    "                  COLLECTION | --builtin | --sfen SFEN  prove each mate: sound, a cook, a shorter mate, a\n"
    "                  longer defence...; a position without moves: its shortest mate as the line\n"
    "                  (a table of N MB, 1 to 65536, 256 by default; at most N nodes, no limit by default;\n"
    "                  at most N seconds, 60 by default; 0 is no limit for either; each a record;\n"
    "                  N threads, 1 to 256, one a core by default, sharing the table)\n"
    "       yaxo-check --settings FILE        what a settings file reads as, as one JSON line\n"
    "       yaxo-check --write-default-settings OUT  the settings file of the defaults\n"
    "       yaxo-check --perft DEPTH [--sfen SFEN]  the leaf count DEPTH plies ahead of the opening or of SFEN\n"
    "       yaxo-check --to-ykz OUT [--drop-unwritable] INPUT...  the records of the inputs written as one .ykz\n"
    "                  collection; OUT may be an input, but loses none of its records unless --drop-unwritable\n"
    "       yaxo-check --to-kif OUTDIR [--utf8] COLLECTION  each record as a .kif (Shift-JIS) or .kifu (UTF-8) file\n"
    "       yaxo-check --to-sfen COLLECTION   each record as an SFEN line with its USI moves\n"
    "       yaxo-check --version\n"
    "  A COLLECTION is a .ykz file, a KIF, KI2, CSA or SFEN file, or a folder of them.\n"
    "  A conversion writes nothing when an input cannot be read (status 2).\n";

// A positive whole number, blanks in front allowed as strtol allows them;
// an overflow saturates, which only asks for more calls than any run makes.
bool ParseCount(const char* argument, long& value) {
  while (*argument == ' ' || (*argument >= '\t' && *argument <= '\r')) ++argument;
  const text::Decimal count = text::ReadDecimal(argument);
  // The number must reach the end of the text, so "12x" is refused. Refusing zero is what leaves 0
  // free to mean "not given" in Options::calls.
  if (!count.anyDigit || *count.end != '\0' || count.negative || count.magnitude == 0) return false;
  // The cap fits a 32-bit long: 3000000000 becomes 2147483647. ReadTableMb and ReadJobs still
  // refuse such a value, because it lies above their own maximum.
  value = static_cast<long>(count.magnitude > 0x7FFFFFFFu ? 0x7FFFFFFFu : count.magnitude);
  return true;
}

// A limit: a whole number from 0 to max, blanks and a + in front allowed as
// for a count, read exactly (no saturation: a limit means what it says).
bool ParseLimit(const char* argument, std::uint64_t max, std::uint64_t& value) {
  while (*argument == ' ' || (*argument >= '\t' && *argument <= '\r')) ++argument;
  if (*argument == '+') ++argument;
  // Without this check an empty text or a lone + would pass as 0, which means no limit. It also
  // refuses a minus sign and a second sign.
  if (*argument < '0' || *argument > '9') return false;
  std::uint64_t n = 0;
  for (; *argument >= '0' && *argument <= '9'; ++argument) {
    n = n * 10 + static_cast<std::uint64_t>(*argument - '0');
    // Testing after each digit also keeps the sum from wrapping. With max at 10^18, n is at most
    // 10^18 before the next digit, so the next sum is at most 10^19 + 9, below the 1.8 * 10^19
    // that 64 bits hold. A max much above 1.8 * 10^18 would break this.
    if (n > max) return false;
  }
  // Refuses trailing text such as "60s". The caller's value is written only after this test, so a
  // failed read leaves it as it was.
  if (*argument != '\0') return false;
  value = n;
  return true;
}

// An option with a value: the value's own reader says whether it is good.
template <bool (*Read)(Options& options, const char* value)>
bool TakeValue(Options& options, const char* option, const char* value) {
  // Must come before Read, since the number readers dereference the text at once.
  if (value == nullptr) {
    std::fprintf(stderr, "yaxo-check: %s needs a value\n", option);
    return false;
  }
  if (!Read(options, value)) {
    std::fprintf(stderr, "yaxo-check: bad value for %s: %s\n", option, value);
    return false;
  }
  return true;
}

bool ReadCalls(Options& o, const char* v) { return ParseCount(v, o.calls); }
// This reader and the five below only store the text. The comparison is true for whatever
// TakeValue lets through, so a bad path or position comes to light later, in the function that
// uses it.
bool ReadSettingsFile(Options& o, const char* v) { return (o.settingsFile = v) != nullptr; }
bool ReadDefaultsOut(Options& o, const char* v) { return (o.defaultsOut = v) != nullptr; }
bool ReadPerftDepth(Options& o, const char* v) { return (o.perftDepth = v) != nullptr; }
bool ReadSfenText(Options& o, const char* v) { return (o.sfen = v) != nullptr; }
bool ReadToYkz(Options& o, const char* v) { return (o.toYkz = v) != nullptr; }
bool ReadToKif(Options& o, const char* v) { return (o.toKif = v) != nullptr; }
bool ReadTableMb(Options& o, const char* v) {
  long mb = 0;
  if (!ParseCount(v, mb) || mb > 65536) return false;
  // Megabytes to bytes: 256 becomes 268435456.
  o.solveOptions.limits.tableBytes = static_cast<std::size_t>(mb) << 20;
  // The assignment both records the option and yields true, the sign of success that TakeValue
  // expects.
  return o.solveOptionGiven = true;
}
// More threads than this would each get a sliver of the table.
constexpr long MaxJobs = 256;
// ParseCount refuses 0, so an accepted value lies between 1 and 256.
bool ReadJobs(Options& o, const char* v) {
  long jobs = 0;
  if (!ParseCount(v, jobs) || jobs > MaxJobs) return false;
  o.solveOptions.jobs = static_cast<unsigned>(jobs);
  return o.solveOptionGiven = true;
}
// 0 is no limit, as the solver takes it.
bool ReadMaxNodes(Options& o, const char* v) {
  if (!ParseLimit(v, MaxNodesLimit, o.solveOptions.limits.maxNodes)) return false;
  return o.solveOptionGiven = true;
}
bool ReadMaxSeconds(Options& o, const char* v) {
  std::uint64_t seconds = 0;
  if (!ParseLimit(v, MaxSecondsLimit, seconds)) return false;
  o.solveOptions.limits.maxSeconds = static_cast<double>(seconds);
  return o.solveOptionGiven = true;
}

// Each rule holds the option's name, whether a value follows, and its handler, whose result says
// whether parsing may go on. The plain flags return the true they have just assigned. An option
// added here also needs a line in UsageText and a place in the checks of Run and RunConversion, or
// it may be ignored silently in some modes.
const text::OptionRule<Options> OptionRules[] = {
    {"--json", false, [](Options& o, const char*, const char*) { return o.json = true; }},
    {"--builtin", false, [](Options& o, const char*, const char*) { return o.builtin = true; }},
    {"--verify", false, [](Options& o, const char*, const char*) { return o.verify = true; }},
    {"--solve", false, [](Options& o, const char*, const char*) { return o.solve = true; }},
    {"--progress", false, [](Options& o, const char*, const char*) { return o.solveOptionGiven = o.solveOptions.progress = true; }},
    {"--table-mb", true, TakeValue<ReadTableMb>},
    {"--max-nodes", true, TakeValue<ReadMaxNodes>},
    {"--max-seconds", true, TakeValue<ReadMaxSeconds>},
    {"--jobs", true, TakeValue<ReadJobs>},
    {"--calls", true, TakeValue<ReadCalls>},
    {"--settings", true, TakeValue<ReadSettingsFile>},
    {"--write-default-settings", true, TakeValue<ReadDefaultsOut>},
    {"--perft", true, TakeValue<ReadPerftDepth>},
    {"--sfen", true, TakeValue<ReadSfenText>},
    {"--to-ykz", true, TakeValue<ReadToYkz>},
    {"--to-kif", true, TakeValue<ReadToKif>},
    {"--to-sfen", false, [](Options& o, const char*, const char*) { return o.toSfen = true; }},
    {"--utf8", false, [](Options& o, const char*, const char*) { return o.utf8 = true; }},
    {"--drop-unwritable", false, [](Options& o, const char*, const char*) { return o.dropUnwritable = true; }},
};

// An unknown option is refused; a single dash begins a file name.
bool TakeFile(Options& options, const char* arg) {
  // Refusing two dashes keeps a mistyped option from being opened as a file, while "-games.ykz"
  // still counts as a name.
  if (arg[0] == '-' && arg[1] == '-') {
    std::fprintf(stderr, "yaxo-check: unknown option %s\n", arg);
    return false;
  }
  if (options.file == nullptr) options.file = arg;
  options.inputs.push_back(arg);
  return true;
}

bool ParseArguments(int argc, char** argv, Options& options) {
  return text::ParseOptionTable(argc, argv, OptionRules, false, TakeFile, options);
}

// The conversions: each takes its own options and files only.
int RunConversion(const Options& o) {
  // Counts the conversions asked for. --utf8 or --drop-unwritable alone also leads here, gives 0
  // and is refused.
  const int modes = (o.toYkz != nullptr) + (o.toKif != nullptr) + o.toSfen;
  if (modes != 1 || o.json || o.builtin || o.calls != 0 || o.settingsFile != nullptr || o.defaultsOut != nullptr ||
      o.perftDepth != nullptr || o.sfen != nullptr || (o.utf8 && o.toKif == nullptr) ||
      (o.dropUnwritable && o.toYkz == nullptr) || o.inputs.empty() || o.solve || o.solveOptionGiven)
    return -1;
  // Comes before the check for a second file, because this conversion alone joins several inputs.
  if (o.toYkz != nullptr) return ConvertToYkz(o.toYkz, o.inputs, o.dropUnwritable);
  if (o.inputs.size() > 1) {
    std::fprintf(stderr, "yaxo-check: more than one file: %s\n", o.inputs[1]);
    return -1;
  }
  return o.toKif != nullptr ? ConvertToKif(o.toKif, o.file, o.utf8) : PrintSfenLines(o.file);
}

// The order of the branches matters. --solve comes before --perft because both accept --sfen, and
// the plain listing comes last, when no other mode has claimed the run. Each branch returns -1 for
// a combination it refuses.
int Run(Options options) {
  if (options.toYkz != nullptr || options.toKif != nullptr || options.toSfen || options.utf8 ||
      options.dropUnwritable)
    return RunConversion(options);
  // From here on there is at most one input, so the branches below need to look at file only.
  if (options.inputs.size() > 1) {
    std::fprintf(stderr, "yaxo-check: more than one file: %s\n", options.inputs[1]);
    return -1;
  }
  if (options.solveOptionGiven && !options.solve) return -1;
  if (options.solve) {
    // Exactly one source of problems is required: 0 leaves nothing to solve, and 2 would be
    // ambiguous.
    const int sources = options.builtin + (options.file != nullptr) + (options.sfen != nullptr);
    if (options.verify || options.calls != 0 || options.perftDepth != nullptr || options.settingsFile != nullptr ||
        options.defaultsOut != nullptr || sources != 1)
      return -1;
    options.solveOptions.json = options.json;
    if (options.sfen != nullptr) return SolveSfen(options.sfen, options.solveOptions);
    return options.builtin ? SolveBuiltIn(options.solveOptions) : SolveCollection(options.file, options.solveOptions);
  }
  // --sfen without --perft also enters here and is refused. With --perft alone the position passed
  // on is null, which stands for the opening.
  if (options.perftDepth != nullptr || options.sfen != nullptr) {
    if (options.perftDepth == nullptr || options.file != nullptr || options.builtin || options.json || options.verify ||
        options.calls != 0 || options.settingsFile != nullptr || options.defaultsOut != nullptr)
      return -1;
    return RunPerft(options.perftDepth, options.sfen);
  }
  if (options.settingsFile != nullptr || options.defaultsOut != nullptr) {
    if (options.file != nullptr || options.builtin || options.json || options.verify || options.calls != 0) return -1;
    if (options.settingsFile != nullptr && options.defaultsOut != nullptr) return -1;
    return options.settingsFile != nullptr ? RunSettingsCheck(options.settingsFile)
                                           : RunWriteDefaultSettings(options.defaultsOut);
  }
  if (options.verify) {
    // The equality holds when both a file and --builtin are given, or neither, so exactly one of
    // them passes.
    if (options.calls != 0 || (options.builtin == (options.file != nullptr))) return -1;
    return options.builtin ? VerifyBuiltIn(options.json) : VerifyCollection(options.file, options.json);
  }
  if (options.builtin) {
    if (options.file != nullptr || options.calls != 0) return -1;
    return DumpBuiltIn(options.json);
  }
  if (options.file == nullptr) return -1;
  // --json with a file and no --calls makes a single load.
  if (options.json) return DumpCalls(options.file, options.calls != 0 ? options.calls : 1);
  if (options.calls != 0) return -1;
  return ListCollection(options.file);
}

}  // namespace
}  // namespace yaxo::check

int main(int argc, char** argv) {
  using namespace yaxo::check;
  PrepareConsole();
  // These words count only when they stand alone. Beside other arguments, --help has no rule in
  // the table and is refused as unknown.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("yaxo-check " YAXO_VERSION);
    return 0;
  }
  Options options;
  // A failed parse and a refused combination share -1, so both end in the usage text. A parse
  // failure never reaches Run.
  const int status = ParseArguments(argc, argv, options) ? Run(options) : -1;
  if (status < 0) {
    // Goes to stderr, so that a program reading the results from stdout does not receive it as
    // data.
    std::fputs(UsageText, stderr);
    return CannotRead;
  }
  std::fflush(stdout);
  return status;
}
