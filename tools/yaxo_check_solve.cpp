#include "yaxo_check_solve.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "display/playback.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "records/record_formats.h"
#include "records/record_readers.h"
#include "rules/move_generation.h"
#include "rules/move_judgement.h"
#include "rules/sfen.h"
#include "rules/shogi_position.h"
#include "rules/tsume_verification.h"
#include "text/convert.h"
#include "text/cp932.h"
#include "text/visible_text.h"
#include "yaxo_check.h"
#include "yaxo_check_line_end.h"

namespace yaxo::check {
namespace {

using rules::ShogiMove;
using rules::ShogiPosition;
using solver::MateSearch;
using solver::SolveStatus;
using solver::TsumeSolver;

// Mate: a position without a line mates, and the line is the solver's.
enum class Kind { Sound, Cook, ShorterMate, LongerDefence, NoMate, Unknown, LineFails, NotChecked, Mate };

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
    case Kind::Mate:
      return "mate";
  }
  return "";
}

// Texts are CP932 here, as the rules engine writes them: the solver threads
// convert nothing (the converter is one for the process), the printing does.
struct SolveReport {
  Kind kind = Kind::Unknown;
  int recordMoves = 0;
  int mate = -1;                  // the proved length, -1 when none is known
  std::vector<std::string> line;  // the principal line
  std::vector<std::string> usi;   // the same line as USI moves
  std::string message;
  std::uint64_t nodes = 0;
  double seconds = 0;
};

// One item of the output, read on the main thread before any is solved: the
// reader and the Problem are the process's, so the solver threads see only this.
struct Task {
  enum class Work { Record, Position, NotLoaded, FileLine };
  Work work = Work::NotLoaded;
  std::string name;  // visible UTF-8: "b.kif: line 1: title", or the file's line
  long line = 0;     // for JSON: the header line, 0 for none
  std::string file;  // for JSON, UTF-8: the folder's file, empty for a file
  std::string title;  // for JSON, UTF-8
  std::string why;    // NotLoaded, UTF-8: the listing's reason and notes; FileLine: what the file is
  Position initial{};
  std::vector<Move> moves;  // as Problem::moves: entry 0, the moves, the end marker
  int moveCount = 0;
  std::string rule;  // CP932
  char attackerKing[3] = {};
  char defenderKing[3] = {};
  SolveReport report;
  bool Solved() const { return work == Work::Record || work == Work::Position; }
};

std::string Text(const ShogiMove& m) { return rules::MoveText(m); }

// The line as the report shows it, and the mate's length: the solver's count, which leaves out a futile drop and
// its capture where the line must show them.
void SetLine(SolveReport& r, const std::vector<ShogiMove>& line, int length) {
  r.mate = length;
  r.line.clear();
  r.usi.clear();
  for (const ShogiMove& m : line) {
    r.line.push_back(Text(m));
    r.usi.push_back(rules::UsiMove(m));
  }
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
  // A progress line names the record that *progressName points at: its caller
  // points it at each record before solving it.
  RecordSolver(const solver::SolverLimits& limits, bool progress, const std::string* const* progressName)
      : solver_(limits) {
    if (progress)
      solver_.SetProgress([progressName](const solver::SolveProgress& p) {
        std::fprintf(stderr, "yaxo-check: %s: %llu nodes, %.0f nodes/s, table %.1f%% used\n",
                     (*progressName)->c_str(), static_cast<unsigned long long>(p.nodes),
                     p.seconds > 0 ? p.nodes / p.seconds : 0.0, p.tableUse * 100);
      });
  }

  // The table keeps what it learnt from the records before: its facts hold
  // for any position, and a fresh table of its size for each record costs more
  // than many small records take to solve.
  SolveReport Solve(const Task& task) {
    solver_.Restart();
    SolveReport r;
    if (!solver_.TableAllocated()) {
      r = Report(r, Kind::Unknown, TableMissing);
    } else {
      r = task.work == Task::Work::Position ? FindMate(task) : Judge(task);
    }
    r.nodes = solver_.Nodes();
    r.seconds = solver_.Seconds();
    return r;
  }

 private:
  // A position without a line: its shortest mate is the line.
  SolveReport FindMate(const Task& task) {
    SolveReport r;
    // The readers have checked the rules of the position; a position may still lack the defender's king.
    Position start = task.initial;
    rules::TrimDefenderHandToRemainder(start);
    const rules::PositionCheck check =
        rules::FromProblemPosition(start, rules::Sente, root_, task.attackerKing, task.defenderKing);
    if (check.fault != rules::PositionFault::None)
      return Report(r, Kind::NoMate, std::string("no mate: ") + rules::PositionFaultText(check.fault));
    if (root_.kingCell[rules::Gote] == 0) return Report(r, Kind::NoMate, "no mate: the defender has no king");
    const MateSearch mate = solver_.ShortestMate(root_);
    if (mate.status == SolveStatus::NoMate) return Report(r, Kind::NoMate, "no mate");
    if (mate.status == SolveStatus::Unknown) return Unknown(r);
    const std::vector<ShogiMove> line = solver_.PrincipalLine(root_, mate.length);
    if (line.empty()) return Unknown(r);
    SetLine(r, line, mate.length);
    return Report(r, Kind::Mate,
                  "mate in " + std::to_string(r.mate) + ": " + Joined(r.line) + " (USI: " + Joined(r.usi) + ")");
  }

  SolveReport Judge(const Task& task) {
    SolveReport r;
    r.recordMoves = task.moveCount;
    const rules::TsumeVerdict verdict = rules::VerifyTsume(task.initial, task.moves.data(), task.moveCount,
                                                           task.rule.c_str(), task.attackerKing, task.defenderKing);
    const std::string verified = rules::DescribeTsumeVerdict(verdict);
    if (!rules::IsChecked(verdict.fault)) return Report(r, Kind::NotChecked, verified);
    if (verdict.fault == rules::TsumeFault::BadPosition || verdict.fault == rules::TsumeFault::NoDefenderKing)
      return Report(r, Kind::LineFails, verified);
    Position start = task.initial;
    rules::TrimDefenderHandToRemainder(start);
    rules::FromProblemPosition(start, rules::Sente, root_, task.attackerKing, task.defenderKing);

    // A line that ends where the defender can only drop futile pieces on the line is a mate by the convention:
    // the walk below asks the solver about its end.
    const bool futileEnd = verdict.fault == rules::TsumeFault::NotMate;
    const bool legalLine = verdict.fault == rules::TsumeFault::None || futileEnd;
    const int n = task.moveCount;

    // The record's positions, for the walk along its line, which the solver also takes as its guide.
    std::vector<ShogiPosition> p{root_};
    std::vector<ShogiMove> record;
    if (legalLine) {
      p = LinePositions(task.initial, task.moves.data(), n, task.attackerKing, task.defenderKing);
      for (int i = 1; i <= n; ++i)
        record.push_back(
            rules::JudgeMove(p[static_cast<std::size_t>(i - 1)], task.moves[static_cast<std::size_t>(i)]).move);
    }

    const SolveStatus end = futileEnd ? EndsInFutileDrops(solver_, p) : SolveStatus::Mate;
    // Before the exact length, which may be out of reach within the limit, the line is checked where that
    // is cheap: its last moves both ways by short searches, and further back each reply of the defender's
    // by a proof that the attacker mates within what the line leaves, the proofs after it already in the
    // table. A fault found so is the verdict should the exact length not be found.
    SolveReport lineFault = Unknown(r);
    if (legalLine && end == SolveStatus::Mate) {
      const int tail = std::max(1, n - TsumeSolver::ShortBudget);
      int fault = FirstFault(p, tail, n);
      for (int j = tail - 1; fault == 0 && j >= 1; --j)
        if (j % 2 == 1 && Held(p, j, n) == SolveStatus::NoMate) fault = j;
      if (fault > 0) lineFault = FaultAt(r, p, fault, record);
    }

    const MateSearch mate = solver_.ShortestMate(root_, {}, record);
    if (mate.status == SolveStatus::NoMate) return Report(r, Kind::NoMate, "no mate");
    if (mate.status == SolveStatus::Unknown) return lineFault;
    const std::vector<ShogiMove> line = solver_.PrincipalLine(root_, mate.length);
    if (line.empty() && mate.length > 0) return Unknown(r);
    SetLine(r, line, mate.length);
    const std::string mateText = "mate in " + std::to_string(r.mate) + ": " + Joined(r.line);
    if (!legalLine) return Report(r, Kind::LineFails, "the record's line fails (" + verified + "); " + mateText);
    if (end == SolveStatus::Unknown) return Unknown(r);
    if (end != SolveStatus::Mate)
      return Report(r, Kind::LineFails, "the record's line fails (" + verified + "); " + mateText);
    if (r.mate < n) return Report(r, Kind::ShorterMate, "shorter " + mateText);
    const int fault = FirstFault(p, 1, n);
    if (fault < 0) return Unknown(r);
    if (fault > 0) return FaultAt(r, p, fault, record);
    if (r.mate > n) {
      // The bounds held along the line, yet the exact search finds a longer mate: the reply where the
      // solver's line leaves the record's is the one that lasts longer.
      std::size_t k = 0;
      while (k < record.size() && k < line.size() && line[k] == record[k]) ++k;
      if (k % 2 == 1 && k < record.size() && k < line.size())
        return Report(r, Kind::LongerDefence,
                      "the defender can last longer: after move " + std::to_string(k) + ", " + Text(line[k]) +
                          " (not " + Text(record[k]) + ") lasts " + Moves(r.mate - static_cast<int>(k)) + ", not " +
                          Moves(n - static_cast<int>(k)));
      return Report(r, Kind::LongerDefence, "the defender can last longer: " + mateText);
    }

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

  // The report is taken by value, so what Judge has filled in so far, such as the mate and its
  // line, goes along with the verdict.
  static SolveReport Report(SolveReport r, Kind kind, std::string message) {
    r.kind = kind;
    r.message = std::move(message);
    return r;
  }

  SolveReport Unknown(SolveReport r) { return Report(std::move(r), Kind::Unknown, "unknown within the limit"); }

  // A reply of the defender's that lasts longer than the record's line says.
  struct Longer {
    enum class Found { None, Reply, Unknown } found = Found::None;  // Unknown: a limit ran out
    ShogiMove move{};
    std::string lasts;  // "lasts 4 moves", counted from the position before the reply
  };

  // How long the defender holds out from next, the position after its reply, in words.
  std::string Lasts(const ShogiPosition& next, const solver::History& history) {
    const MateSearch exact = solver_.ShortestMate(next, history);
    if (exact.status == SolveStatus::Mate) return "lasts " + Moves(exact.length + 1);
    return exact.status == SolveStatus::NoMate ? "escapes the mate" : "lasts longer";
  }

  // The first reply after move k (the record's own aside) that the attacker does not mate within the plies
  // the record leaves; a drop that the convention takes as futile lasts no longer than the drop's line.
  Longer LongerReply(const std::vector<ShogiPosition>& p, int k, const std::vector<ShogiMove>& record) {
    const ShogiPosition& at = p[static_cast<std::size_t>(k)];
    const int left = static_cast<int>(record.size()) - k;
    solver::History history(p.begin(), p.begin() + k);
    MoveList replies;
    rules::GenerateEvasions(at, replies);
    Longer longer;
    // Replies that are not drops first: a drop on the line may be futile, which the solver counts as such.
    for (const bool drops : {false, true}) {
      for (const ShogiMove& m : replies) {
        if ((m.from == 0) != drops || m == record[static_cast<std::size_t>(k)]) continue;
        const SolveStatus held = solver_.ProveAfter(at, m, left, history).status;
        if (held == SolveStatus::Mate) continue;
        if (held == SolveStatus::Unknown) {
          longer.found = Longer::Found::Unknown;
          return longer;
        }
        longer.found = Longer::Found::Reply;
        longer.move = m;
        ShogiPosition next = at;
        rules::MakeMove(next, m);
        solver::History before = history;
        before.push_back(at);
        longer.lasts = Lasts(next, before);
        return longer;
      }
    }
    return longer;
  }

  // After move j the defender holds out longer than the record says. When no other reply does, the
  // record's own reply is the one that lasts longer, because a later reply of the defender's does: the
  // walk follows the line down to the move where another reply outlasts the record's, and names it.
  SolveReport LongerDefence(SolveReport r, const std::vector<ShogiPosition>& p, int j,
                            const std::vector<ShogiMove>& record) {
    const int n = static_cast<int>(record.size());
    int k = j;
    for (;;) {
      const Longer longer = LongerReply(p, k, record);
      if (longer.found == Longer::Found::Unknown) return Unknown(r);
      if (longer.found == Longer::Found::Reply)
        return Report(r, Kind::LongerDefence,
                      "the defender can last longer: after move " + std::to_string(k) + ", " + Text(longer.move) +
                          " (not " + Text(record[static_cast<std::size_t>(k)]) + ") " + longer.lasts + ", not " +
                          Moves(n - k));
      if (k + 2 >= n) break;
      const MateSearch held =
          solver_.Prove(p[static_cast<std::size_t>(k + 2)], n - k - 2, solver::History(p.begin(), p.begin() + k + 2));
      if (held.status == SolveStatus::Unknown) return Unknown(r);
      if (held.status == SolveStatus::Mate) break;
      k += 2;
    }
    // The line holds after the record's reply to move k, by the bounds, yet the reply lasts longer.
    const std::string lasts = Lasts(p[static_cast<std::size_t>(k + 1)], solver::History(p.begin(), p.begin() + k + 1));
    return Report(r, Kind::LongerDefence,
                  "the defender can last longer: after move " + std::to_string(k) + ", " +
                      Text(record[static_cast<std::size_t>(k)]) + " " + lasts + ", not " + Moves(n - k));
  }

  // The first move j, from `from` on, after which the record's line fails by the bounds: the defender
  // lasts longer than the n - j moves it leaves, or the attacker mates in fewer. 0 when it holds to the
  // end, -1 when a limit ran out.
  int FirstFault(const std::vector<ShogiPosition>& p, int from, int n) {
    for (int j = from; j < n; ++j) {
      const int left = n - j;
      if (j % 2 == 1) {
        const SolveStatus held = Held(p, j, n);
        if (held == SolveStatus::Unknown) return -1;
        if (held == SolveStatus::NoMate) return j;
      } else if (left >= 3) {
        const SolveStatus sooner =
            solver_.Prove(p[static_cast<std::size_t>(j)], left - 2, solver::History(p.begin(), p.begin() + j)).status;
        if (sooner == SolveStatus::Unknown) return -1;
        if (sooner == SolveStatus::Mate) return j;
      }
    }
    return 0;
  }

  // Whether the attacker mates within the n - j moves that the record's line leaves after move j.
  SolveStatus Held(const std::vector<ShogiPosition>& p, int j, int n) {
    return solver_.Prove(p[static_cast<std::size_t>(j)], n - j, solver::History(p.begin(), p.begin() + j)).status;
  }

  // The verdict on a line that fails after move j (see FirstFault).
  SolveReport FaultAt(const SolveReport& r, const std::vector<ShogiPosition>& p, int j,
                      const std::vector<ShogiMove>& record) {
    if (j % 2 == 1) return LongerDefence(r, p, j, record);
    return ShorterLater(r, p[static_cast<std::size_t>(j)], solver::History(p.begin(), p.begin() + j), j, record);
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
    SetLine(r, line, j + exact.length);
    return Report(r, Kind::ShorterMate,
                  "shorter mate in " + std::to_string(r.mate) + " after move " + std::to_string(j) + ": " +
                      Joined(r.line));
  }

  TsumeSolver solver_;
  ShogiPosition root_{};
};

std::string Utf8(const std::string& cp932) { return text::Cp932ToUtf8(cp932); }

std::string JsonList(const std::vector<std::string>& items, bool cp932) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += text::JsonString(cp932 ? Utf8(items[i]) : items[i]);
  }
  return out + "]";
}

std::string ReportJson(const Task& task) {
  std::string out = "{";
  if (task.work == Task::Work::FileLine)
    return out + "\"file\": " + text::JsonString(task.file) + ", \"message\": " + text::JsonString(task.why) + "}";
  if (!task.file.empty()) out += "\"file\": " + text::JsonString(task.file) + ", ";
  if (task.line > 0) out += "\"line\": " + std::to_string(task.line) + ", ";
  out += "\"title\": " + text::JsonString(task.title);
  if (task.work == Task::Work::NotLoaded)
    return out + ", \"verdict\": \"does not load\", \"reason\": " + text::JsonString(task.why) + "}";
  const SolveReport& r = task.report;
  out += ", \"verdict\": " + text::JsonString(KindName(r.kind));
  out += ", \"sound\": " + std::string(r.kind == Kind::Sound ? "true" : "false");
  out += ", \"recordMoves\": " + std::to_string(r.recordMoves);
  out += ", \"mate\": " + (r.mate >= 0 ? std::to_string(r.mate) : std::string("null"));
  out += ", \"mateLine\": " + JsonList(r.line, true);
  out += ", \"usi\": " + JsonList(r.usi, false);
  out += ", \"message\": " + text::JsonString(Utf8(r.message));
  char figures[96];
  std::snprintf(figures, sizeof figures, ", \"nodes\": %llu, \"seconds\": %.3f}",
                static_cast<unsigned long long>(r.nodes), r.seconds);
  return out + figures;
}

// The record's line of output, the figures last.
std::string ReportText(const Task& task) {
  if (task.work == Task::Work::FileLine) return task.name;
  std::string out = task.name + ": ";
  if (task.work == Task::Work::NotLoaded) {
    out += "does not load: ";
    text::AppendVisible(out, task.why);
    return out;
  }
  // The message may quote the record's rule: shown, never obeyed by the terminal.
  text::AppendVisible(out, Utf8(task.report.message));
  char figures[96];
  std::snprintf(figures, sizeof figures, " (%llu nodes, %.2f s)", static_cast<unsigned long long>(task.report.nodes),
                task.report.seconds);
  return out + figures;
}

struct Tally {
  long records = 0, loads = 0, sound = 0, notChecked = 0, positions = 0, mates = 0;
  long files = 0;  // a folder's files that cannot be read, or not to their end

  void Count(const Task& task) {
    if (task.work == Task::Work::FileLine) {
      ++files;
      return;
    }
    ++records;
    const Kind kind = task.report.kind;
    if (task.work == Task::Work::Position) {
      ++positions;
      if (kind == Kind::Mate) ++mates;
    } else if (task.work == Task::Work::Record) {
      ++loads;
      if (kind == Kind::Sound) ++sound;
      if (kind == Kind::NotChecked) ++notChecked;
    }
  }
  // A file that cannot be read may hold records that fail.
  bool AllConfirmed() const { return sound + notChecked + mates == records && files == 0; }
};

void PrintTask(const Task& task, bool json, Tally& tally) {
  tally.Count(task);
  if (!json) {
    std::printf("%s\n", ReportText(task).c_str());
  } else {
    std::printf("%s\n", ReportJson(task).c_str());
  }
  std::fflush(stdout);
}

void PrintSummary(const Tally& t, bool json) {
  const long unsound = t.loads - t.sound - t.notChecked;
  const long notLoaded = t.records - t.loads - t.positions;
  if (json) {
    std::printf("{\"records\": %ld, \"sound\": %ld, \"unsound\": %ld, \"notChecked\": %ld, \"notLoaded\": %ld, "
                "\"positions\": %ld, \"mates\": %ld, \"filesNotRead\": %ld}\n",
                t.records, t.sound, unsound, t.notChecked, notLoaded, t.positions, t.mates, t.files);
    return;
  }
  std::printf("%ld record%s: %ld sound, %ld not sound, %ld not checked, %ld %s not load", t.records,
              t.records == 1 ? "" : "s", t.sound, unsound, t.notChecked, notLoaded, notLoaded == 1 ? "does" : "do");
  if (t.positions > 0)
    std::printf("; %ld without a line, %ld of them mate%s", t.positions, t.mates, t.mates == 1 ? "s" : "");
  if (t.files > 0) std::printf("; %ld file%s not read", t.files, t.files == 1 ? "" : "s");
  std::printf("\n");
}

unsigned JobsFor(const SolveOptions& options, std::size_t work) {
  unsigned jobs = options.jobs != 0 ? options.jobs : std::thread::hardware_concurrency();
  if (jobs == 0) jobs = 1;
  return static_cast<unsigned>(std::min<std::size_t>(jobs, std::max<std::size_t>(work, 1)));
}

bool ProgressWanted(const SolveOptions& options) { return options.progress || StderrIsTerminal(); }

// Solves the tasks on JobsFor threads, each with its own solver and its share
// of the table, and prints each task once it and all before it are done, so
// that the output is in record order whatever the threads' speeds.
Tally SolveAndPrint(std::vector<Task>& tasks, const SolveOptions& options) {
  std::size_t work = 0;
  for (const Task& t : tasks) work += t.Solved() ? 1 : 0;
  const unsigned jobs = JobsFor(options, work);
  solver::SolverLimits limits = options.limits;
  limits.tableBytes /= jobs;
  Tally tally;
  if (jobs == 1) {
    const std::string* name = nullptr;
    RecordSolver solver(limits, ProgressWanted(options), &name);
    for (Task& t : tasks) {
      name = &t.name;
      if (t.Solved()) t.report = solver.Solve(t);
      PrintTask(t, options.json, tally);
    }
    return tally;
  }
  std::mutex mutex;
  std::condition_variable solved;
  std::vector<char> done(tasks.size(), 0);
  std::size_t next = 0;
  const bool progress = ProgressWanted(options);
  const auto worker = [&] {
    const std::string* name = nullptr;
    RecordSolver solver(limits, progress, &name);
    for (;;) {
      std::size_t i;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        while (next < tasks.size() && !tasks[next].Solved()) ++next;
        if (next == tasks.size()) return;
        i = next++;
      }
      name = &tasks[i].name;
      SolveReport report = solver.Solve(tasks[i]);
      const std::lock_guard<std::mutex> lock(mutex);
      tasks[i].report = std::move(report);
      done[i] = 1;
      solved.notify_one();
    }
  };
  std::vector<std::thread> threads;
  for (unsigned j = 0; j < jobs; ++j) threads.emplace_back(worker);
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    if (tasks[i].Solved()) {
      std::unique_lock<std::mutex> lock(mutex);
      solved.wait(lock, [&] { return done[i] != 0; });
    }
    PrintTask(tasks[i], options.json, tally);
  }
  for (std::thread& t : threads) t.join();
  return tally;
}

// A table larger than the memory is told of before any record is solved.
// The allocation is cheap to try: its pages are not touched.
bool TableFits(const SolveOptions& options) {
  if (solver::TsumeSolver(options.limits).TableAllocated()) return true;
  std::fprintf(stderr, "yaxo-check: a table of %llu MB (--table-mb) cannot be allocated: not enough memory\n",
               static_cast<unsigned long long>(options.limits.tableBytes >> 20));
  return false;
}

std::string TitleOf(const std::string& cp932) {
  std::string s = Utf8(cp932);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s.empty() ? "(untitled)" : s;
}

// The collection's records as the listing finds them, each made a task.
class TaskCollector final : public RecordCollector {
 public:
  explicit TaskCollector(std::vector<Task>& tasks) : tasks_(tasks) {}

  void Record(const RecordInfo& record) override {
    Task& t = tasks_.emplace_back();
    AppendRecordName(t.name, record);
    t.line = record.headerLine;
    t.file = Utf8(record.file);
    t.title = TitleOf(record.title);
    if (!record.loaded && !record.positionOnly) {
      t.work = Task::Work::NotLoaded;
      t.why = WhyNotLoaded(record);
      AppendNotes(t.why, record);
      return;
    }
    t.work = record.loaded ? Task::Work::Record : Task::Work::Position;
    t.initial = record.initial;
    t.moves = record.moves;
    t.moveCount = static_cast<int>(record.moves.size()) - 2;
    t.rule = record.rule;
    std::memcpy(t.attackerKing, record.attackerKing, sizeof t.attackerKing);
    std::memcpy(t.defenderKing, record.defenderKing, sizeof t.defenderKing);
  }

  void FileLine(const std::string& line, const std::string& file, const char* what) override {
    Task& t = tasks_.emplace_back();
    t.work = Task::Work::FileLine;
    t.name = line;
    t.file = file;
    t.why = what;
  }

 private:
  std::vector<Task>& tasks_;
};

// A task of one record, for the built-in problem and --sfen.
int SolveOne(Task& task, const SolveOptions& options) {
  std::vector<Task> tasks{std::move(task)};
  const Tally tally = SolveAndPrint(tasks, options);
  return tally.AllConfirmed() ? AllConfirmed : NotAllConfirmed;
}

void SetStandardKings(Task& task) {
  std::memcpy(task.attackerKing, CP932("王"), sizeof task.attackerKing);
  std::memcpy(task.defenderKing, CP932("玉"), sizeof task.defenderKing);
}

}  // namespace

int SolveCollection(const char* path, const SolveOptions& options) {
  if (!TableFits(options)) return CannotRead;
  std::vector<Task> tasks;
  TaskCollector collector(tasks);
  // The records before a read error are solved and printed all the same.
  const int read = CollectRecords(path, collector);
  if (read == CannotRead && tasks.empty()) return CannotRead;
  const Tally tally = SolveAndPrint(tasks, options);
  if (read == CannotRead) return CannotRead;
  PrintSummary(tally, options.json);
  return tally.AllConfirmed() ? AllConfirmed : NotAllConfirmed;
}

int SolveBuiltIn(const SolveOptions& options) {
  if (!TableFits(options)) return CannotRead;
  ResetProblem();
  if (!LoadBuiltInProblem()) {
    std::fprintf(stderr, "yaxo-check: %s\n", text::Cp932ToUtf8(NoMemoryMessage).c_str());
    return CannotRead;
  }
  Task task;
  task.work = Task::Work::Record;
  task.title = TitleOf(problem.title);
  task.name = "built-in problem: " + text::Visible(task.title);
  task.initial = problem.initial;
  task.moves.assign(problem.moves, problem.moves + problem.moveCount + 2);
  task.moveCount = problem.moveCount;
  std::memcpy(task.attackerKing, AttackerKingName, sizeof task.attackerKing);
  std::memcpy(task.defenderKing, DefenderKingName, sizeof task.defenderKing);
  ResetProblem();
  return SolveOne(task, options);
}

int SolveSfen(const char* sfen, const SolveOptions& options) {
  // Read as a line of an SFEN file is: "sfen", "position" and "moves" as there.
  const std::vector<RecordText> read = records::ReadRecords(RecordFormat::Sfen, sfen);
  if (read.size() != 1 || (!read[0].ok && !read[0].positionOnly)) {
    const std::string why = read.size() != 1 ? "one SFEN line is needed" : read[0].faultReason;
    std::fprintf(stderr, "yaxo-check: bad SFEN for --sfen: %s\n", why.c_str());
    return -1;
  }
  if (!TableFits(options)) return CannotRead;
  const RecordText& record = read[0];
  Task task;
  task.work = record.ok ? Task::Work::Record : Task::Work::Position;
  task.title = "position";
  task.name = "position";
  task.initial = record.initial;
  task.moves.assign(1, Move{});
  task.moves.insert(task.moves.end(), record.moves.begin(), record.moves.end());
  task.moves.push_back(EndOfSolutionMove);
  task.moveCount = static_cast<int>(record.moves.size());
  SetStandardKings(task);
  return SolveOne(task, options);
}

}  // namespace yaxo::check
