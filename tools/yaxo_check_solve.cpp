#include "yaxo_check_solve.h"

#include <cstdio>
#include <string>
#include <vector>

#include "display/playback.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "records/collection_reader.h"
#include "records/reader_report.h"
#include "records/record_readers.h"
#include "rules/move_generation.h"
#include "rules/move_judgement.h"
#include "rules/shogi_position.h"
#include "rules/tsume_verification.h"
#include "settings/settings.h"
#include "text/convert.h"
#include "text/visible_text.h"
#include "yaxo_check.h"

namespace yaxo::check {
namespace {

using rules::ShogiMove;
using rules::ShogiPosition;
using solver::MateSearch;
using solver::SolveStatus;
using solver::TsumeSolver;

enum class Kind { Sound, Cook, ShorterMate, LongerDefence, NoMate, Unknown, LineFails, NotChecked };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Sound:
      return "sound";
    case Kind::Cook:
      return "cook";
    case Kind::ShorterMate:
      return "shorter mate";
    case Kind::LongerDefence:
      return "longer defence";
    case Kind::NoMate:
      return "no mate";
    case Kind::Unknown:
      return "unknown";
    case Kind::LineFails:
      return "line fails";
    case Kind::NotChecked:
      return "not checked";
  }
  return "";
}

struct SolveReport {
  Kind kind = Kind::Unknown;
  int recordMoves = 0;
  int mate = -1;  // the proved length, -1 when none is known
  std::vector<std::string> line;  // the principal line, UTF-8
  std::string message;            // UTF-8
  std::uint64_t nodes = 0;
  double seconds = 0;
};

std::string Text(const ShogiMove& m) { return text::Cp932ToUtf8(rules::MoveText(m)); }

std::vector<std::string> Texts(const std::vector<ShogiMove>& moves) {
  std::vector<std::string> out;
  for (const ShogiMove& m : moves) out.push_back(Text(m));
  return out;
}

std::string Joined(const std::vector<std::string>& moves) {
  std::string out;
  for (const std::string& m : moves) {
    if (!out.empty()) out += ' ';
    out += m;
  }
  return out;
}

std::string Moves(int n) { return std::to_string(n) + (n == 1 ? " move" : " moves"); }

class RecordSolver {
 public:
  explicit RecordSolver(const SolveOptions& options) : solver_(options.limits) {
    if (options.progress || StderrIsTerminal())
      solver_.SetProgress([](const solver::SolveProgress& p) {
        std::fprintf(stderr, "yaxo-check: %llu nodes, %.0f nodes/s, table %.1f%% used\n",
                     static_cast<unsigned long long>(p.nodes), p.seconds > 0 ? p.nodes / p.seconds : 0.0,
                     p.tableUse * 100);
      });
  }

  SolveReport Solve(const char* rule) {
    SolveReport r = solver_.TableAllocated() ? Judge(rule) : Report(SolveReport{}, Kind::Unknown, TableMissing);
    r.nodes = solver_.Nodes();
    r.seconds = solver_.Seconds();
    return r;
  }

 private:
  SolveReport Judge(const char* rule) {
    SolveReport r;
    r.recordMoves = problem.moveCount;
    const rules::TsumeVerdict verdict = rules::VerifyTsume(problem.initial, problem.moves, problem.moveCount, rule);
    const std::string verified = text::Cp932ToUtf8(rules::DescribeTsumeVerdict(verdict));
    if (!rules::IsChecked(verdict.fault)) return Report(r, Kind::NotChecked, verified);
    if (verdict.fault == rules::TsumeFault::BadPosition || verdict.fault == rules::TsumeFault::NoDefenderKing)
      return Report(r, Kind::LineFails, verified);
    Position start = problem.initial;
    rules::TrimDefenderHandToRemainder(start);
    rules::FromProblemPosition(start, rules::Sente, root_);

    const MateSearch mate = solver_.ShortestMate(root_);
    if (mate.status == SolveStatus::NoMate) return Report(r, Kind::NoMate, "no mate");
    if (mate.status == SolveStatus::Unknown) return Unknown(r);
    const std::vector<ShogiMove> line = solver_.PrincipalLine(root_, mate.length);
    if (line.empty() && mate.length > 0) return Unknown(r);
    r.mate = static_cast<int>(line.size());
    r.line = Texts(line);
    const std::string mateText = "mate in " + std::to_string(r.mate) + ": " + Joined(r.line);
    // A line that ends where the defender can only drop futile pieces on the line is a mate by the convention:
    // the walk below asks the solver about its end.
    const bool futileEnd = verdict.fault == rules::TsumeFault::NotMate;
    if (verdict.fault != rules::TsumeFault::None && !futileEnd)
      return Report(r, Kind::LineFails, "the record's line fails (" + verified + "); " + mateText);
    const int n = problem.moveCount;

    // The record's positions, for the walk along its line.
    std::vector<ShogiPosition> p{root_};
    std::vector<ShogiMove> record;
    for (int i = 1; i <= n; ++i) {
      record.push_back(rules::JudgeMove(p.back(), problem.moves[i]).move);
      p.push_back(p.back());
      rules::MakeMove(p.back(), record.back());
    }
    if (futileEnd) {
      const MateSearch end = solver_.Prove(p[n], 0, solver::History(p.begin(), p.begin() + n));
      if (end.status == SolveStatus::Unknown) return Unknown(r);
      if (end.status != SolveStatus::Mate)
        return Report(r, Kind::LineFails, "the record's line fails (" + verified + "); " + mateText);
    }
    if (r.mate < n) return Report(r, Kind::ShorterMate, "shorter " + mateText);
    for (int j = 1; j < n; ++j) {
      const solver::History history(p.begin(), p.begin() + j);
      const int left = n - j;
      if (j % 2 == 1) {
        const MateSearch held = solver_.Prove(p[j], left, history);
        if (held.status == SolveStatus::Unknown) return Unknown(r);
        if (held.status == SolveStatus::NoMate) return LongerDefence(r, p[j], history, j, record);
      } else if (left >= 3) {
        const MateSearch sooner = solver_.Prove(p[j], left - 2, history);
        if (sooner.status == SolveStatus::Unknown) return Unknown(r);
        if (sooner.status == SolveStatus::Mate) return ShorterLater(r, p[j], history, j, record);
      }
    }
    if (r.mate > n) return Report(r, Kind::LongerDefence, "the defender can last longer: " + mateText);

    // A cook: another first move that mates within the record's length.
    MoveList checks;
    rules::GenerateChecks(root_, checks);
    for (const ShogiMove& m : checks) {
      if (m == record[0]) continue;
      ShogiPosition next = root_;
      rules::MakeMove(next, m);
      const MateSearch other = solver_.Prove(next, n - 1, {root_});
      if (other.status == SolveStatus::Unknown) return Unknown(r);
      if (other.status != SolveStatus::Mate) continue;
      const MateSearch exact = solver_.ShortestMate(next, {root_});
      const int length = exact.status == SolveStatus::Mate ? exact.length + 1 : other.length + 1;
      return Report(r, Kind::Cook, "cook: " + Text(m) + " also mates in " + std::to_string(length));
    }
    return Report(r, Kind::Sound, "sound, " + mateText);
  }

  using MoveList = rules::MoveList;

  static constexpr const char* TableMissing = "unknown: the table could not be allocated";

  static SolveReport Report(SolveReport r, Kind kind, std::string message) {
    r.kind = kind;
    r.message = std::move(message);
    return r;
  }

  SolveReport Unknown(SolveReport r) { return Report(std::move(r), Kind::Unknown, "unknown within the limit"); }

  // After move j the defender, to move in at, holds out longer than the record says.
  SolveReport LongerDefence(SolveReport r, const ShogiPosition& at, solver::History history, int j,
                            const std::vector<ShogiMove>& record) {
    const int left = problem.moveCount - j;
    history.push_back(at);
    MoveList replies;
    rules::GenerateEvasions(at, replies);
    // Replies that are not drops first: a drop on the line may be futile.
    for (const bool drops : {false, true}) {
      for (const ShogiMove& m : replies) {
        if ((m.from == 0) != drops || m == record[static_cast<std::size_t>(j)]) continue;
        ShogiPosition next = at;
        rules::MakeMove(next, m);
        const MateSearch mated = solver_.Prove(next, left - 1, history);
        if (mated.status == SolveStatus::Unknown) return Unknown(r);
        if (mated.status == SolveStatus::Mate) continue;
        const MateSearch exact = solver_.ShortestMate(next, history);
        std::string lasts = exact.status == SolveStatus::Mate
                                ? "lasts " + Moves(exact.length + 1)
                                : exact.status == SolveStatus::NoMate ? "escapes the mate" : "lasts longer";
        return Report(r, Kind::LongerDefence,
                      "the defender can last longer: after move " + std::to_string(j) + ", " + Text(m) + " (not " +
                          Text(record[static_cast<std::size_t>(j)]) + ") " + lasts + ", not " + Moves(left));
      }
    }
    return Report(r, Kind::LongerDefence,
                  "the defender can last longer: after move " + std::to_string(j) + " the line takes more than " +
                      Moves(left));
  }

  // The attacker, to move in at after move j, mates sooner than the record.
  SolveReport ShorterLater(SolveReport r, const ShogiPosition& at, const solver::History& history, int j,
                           const std::vector<ShogiMove>& record) {
    const MateSearch exact = solver_.ShortestMate(at, history);
    if (exact.status != SolveStatus::Mate) return Unknown(r);
    const std::vector<ShogiMove> rest = solver_.PrincipalLine(at, exact.length, history);
    if (rest.empty()) return Unknown(r);
    std::vector<ShogiMove> line(record.begin(), record.begin() + j);
    line.insert(line.end(), rest.begin(), rest.end());
    r.mate = static_cast<int>(line.size());
    r.line = Texts(line);
    return Report(r, Kind::ShorterMate,
                  "shorter mate in " + std::to_string(r.mate) + " after move " + std::to_string(j) + ": " +
                      Joined(r.line));
  }

  TsumeSolver solver_;
  ShogiPosition root_{};
};

std::string ReportJson(long line, const std::string& title, const SolveReport* r) {
  std::string out = "{";
  if (line > 0) out += "\"line\": " + std::to_string(line) + ", ";
  out += "\"title\": " + text::JsonString(title);
  if (r == nullptr) return out + ", \"verdict\": \"does not load\"}";
  out += ", \"verdict\": " + text::JsonString(KindName(r->kind));
  out += ", \"sound\": " + std::string(r->kind == Kind::Sound ? "true" : "false");
  out += ", \"recordMoves\": " + std::to_string(r->recordMoves);
  out += ", \"mate\": " + (r->mate >= 0 ? std::to_string(r->mate) : std::string("null"));
  out += ", \"mateLine\": [";
  for (std::size_t i = 0; i < r->line.size(); ++i) {
    if (i > 0) out += ", ";
    out += text::JsonString(r->line[i]);
  }
  out += "], \"message\": " + text::JsonString(r->message);
  char figures[96];
  std::snprintf(figures, sizeof figures, ", \"nodes\": %llu, \"seconds\": %.3f}",
                static_cast<unsigned long long>(r->nodes), r->seconds);
  return out + figures;
}

std::string ReportText(const SolveReport& r) {
  char figures[96];
  std::snprintf(figures, sizeof figures, " (%llu nodes, %.2f s)", static_cast<unsigned long long>(r.nodes),
                r.seconds);
  return r.message + figures;
}

// The walk over a collection: each record solved as the reader loads it.
struct Walk {
  const SolveOptions* options = nullptr;
  long header = 0;
  std::string title;  // UTF-8
  std::string rule;   // CP932
  bool open = false;
  bool loaded = false;
  SolveReport report;
  long records = 0, sound = 0, notChecked = 0, loads = 0;
  bool fileEnded = false;
  bool readError = false;
};

Walk walk;

std::string TitleOf(const char* cp932) {
  std::string s = text::Cp932ToUtf8(cp932);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s.empty() ? "(untitled)" : s;
}

void Flush() {
  if (!walk.open) return;
  walk.open = false;
  ++walk.records;
  if (walk.loaded) {
    ++walk.loads;
    if (walk.report.kind == Kind::Sound) ++walk.sound;
    if (walk.report.kind == Kind::NotChecked) ++walk.notChecked;
  }
  if (walk.options->json) {
    std::printf("%s\n", ReportJson(walk.header, walk.title, walk.loaded ? &walk.report : nullptr).c_str());
  } else if (walk.loaded) {
    // The title, and the rule that a message may quote, are the record's: shown, never obeyed by the terminal.
    std::printf("line %ld: %s: %s\n", walk.header, text::Visible(walk.title).c_str(),
                text::Visible(ReportText(walk.report)).c_str());
  } else {
    std::printf("line %ld: %s: does not load (yaxo-check FILE says why)\n", walk.header,
                text::Visible(walk.title).c_str());
  }
  std::fflush(stdout);
}

void OnReport(const ReaderReport& r) {
  if (r.event == ReportEvent::FileEnd) walk.fileEnded = true;
  if (r.event == ReportEvent::ReadError) walk.readError = true;
  if (walk.fileEnded) return;
  switch (r.event) {
    case ReportEvent::RecordHeader:
      Flush();
      walk.open = true;
      walk.loaded = false;
      walk.header = r.line;
      walk.title = "(untitled)";
      walk.rule.clear();
      break;
    case ReportEvent::RecordTexts:
      walk.title = TitleOf(r.text);
      walk.rule = r.rule;
      break;
    case ReportEvent::RecordLoaded:
      if (!walk.open) break;
      walk.loaded = true;
      walk.title = TitleOf(problem.title);
      walk.report = RecordSolver(*walk.options).Solve(walk.rule.c_str());
      break;
    default:
      break;
  }
}

// A table larger than the memory is told of before any record is solved.
// The allocation is cheap to try: its pages are not touched.
bool TableFits(const SolveOptions& options) {
  if (solver::TsumeSolver(options.limits).TableAllocated()) return true;
  std::fprintf(stderr, "yaxo-check: a table of %llu MB (--table-mb) cannot be allocated: not enough memory\n",
               static_cast<unsigned long long>(options.limits.tableBytes >> 20));
  return false;
}

}  // namespace

int SolveCollection(const char* path, const SolveOptions& options) {
  if (!TableFits(options)) return CannotRead;
  if (!UseCollection(path)) return CannotRead;
  walk = Walk{};
  walk.options = &options;
  WalkOnce(OnReport, walk.fileEnded, [] {});
  Flush();
  ResetReader();
  ResetProblem();
  if (walk.readError) {
    std::fflush(stdout);
    std::fprintf(stderr, "yaxo-check: cannot read %s: a read error\n", path);
    return CannotRead;
  }
  const long unsound = walk.loads - walk.sound - walk.notChecked;
  const long notLoaded = walk.records - walk.loads;
  if (options.json) {
    std::printf("{\"records\": %ld, \"sound\": %ld, \"unsound\": %ld, \"notChecked\": %ld, \"notLoaded\": %ld}\n",
                walk.records, walk.sound, unsound, walk.notChecked, notLoaded);
  } else {
    std::printf("%ld record%s: %ld sound, %ld not sound, %ld not checked, %ld %s not load\n", walk.records,
                walk.records == 1 ? "" : "s", walk.sound, unsound, walk.notChecked, notLoaded,
                notLoaded == 1 ? "does" : "do");
  }
  return walk.sound + walk.notChecked == walk.records ? AllConfirmed : NotAllConfirmed;
}

int SolveBuiltIn(const SolveOptions& options) {
  if (!TableFits(options)) return CannotRead;
  ResetProblem();
  if (!LoadBuiltInProblem()) {
    std::fprintf(stderr, "yaxo-check: %s\n", text::Cp932ToUtf8(NoMemoryMessage).c_str());
    return CannotRead;
  }
  const SolveReport r = RecordSolver(options).Solve("");
  const std::string title = TitleOf(problem.title);
  if (options.json) {
    std::printf("%s\n", ReportJson(0, title, &r).c_str());
  } else {
    std::printf("built-in problem: %s: %s\n", text::Visible(title).c_str(), text::Visible(ReportText(r)).c_str());
  }
  ResetProblem();
  return r.kind == Kind::Sound ? AllConfirmed : NotAllConfirmed;
}

}  // namespace yaxo::check
