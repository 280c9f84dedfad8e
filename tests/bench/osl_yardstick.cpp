// The yardstick of scripts/bench-solver.sh: OpenShogiLib's df-pn mate search
// (osl::checkmate::Dfpn, Debian's libosl-dev) on the same SFEN lines that
// yaxo-check --solve reads. Built by the bench script alone; yaxo never links it.
//
//   osl_yardstick [--after N] [--max-seconds S] [--max-nodes N] [--table-entries N] [--max-depth N] < LINES
//
// Each line "sfen <position> [moves <usi>...]" (lines starting with '#' are
// skipped) gives one JSON line: {"line", "verdict" ("mate", "no mate",
// "unknown" or "error"), "proofMoves", "nodes", "seconds", "peakMb"}.
// OpenShogiLib proves a mate, not the shortest one, so proofMoves is the
// length of its proof's line, not a tsume length. Each problem runs in a child
// process of its own, with a fresh table, on one core, so that the time limit
// can stop a search that has no limit of its own but nodes.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "osl/checkmate/dfpn.h"
#include "osl/oslConfig.h"
#include "osl/usi.h"

namespace {

struct Options {
  int after = 0;
  double maxSeconds = 60;
  std::size_t tableEntries = 20'000'000;  // then the table collects its least useful entries
  std::size_t maxNodes = 1'000'000'000;
  // OpenShogiLib stops a line at 256 plies by default, short of 寿's 611 moves.
  int maxDepth = 1024;
};

// What the alarm's handler reports for the search it stops.
int currentLine = 0;
const osl::checkmate::Dfpn* currentSearch = nullptr;
std::chrono::steady_clock::time_point startedAt;

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Print(int line, const char* verdict, int proofMoves, std::size_t nodes, double seconds) {
  char text[256];
  const int n = std::snprintf(text, sizeof text,
                              "{\"line\": %d, \"verdict\": \"%s\", \"proofMoves\": %d, \"nodes\": %zu, "
                              "\"seconds\": %.3f, \"peakMb\": %.0f}\n",
                              line, verdict, proofMoves, nodes, seconds, PeakMb());
  if (n > 0) {
    const ssize_t written = write(STDOUT_FILENO, text, static_cast<std::size_t>(n));
    (void)written;
  }
}

// The search has no clock: the alarm ends the child with "unknown".
void OnAlarm(int) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
  Print(currentLine, "unknown", 0, currentSearch != nullptr ? currentSearch->nodeCount() : 0, seconds);
  _exit(0);
}

int Solve(int lineNumber, const std::string& text, const Options& options) {
  osl::NumEffectState state;
  std::vector<osl::Move> moves;
  try {
    osl::usi::parse(text, state, moves);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "line %d: %s\n", lineNumber, e.what());
    Print(lineNumber, "error", 0, 0, 0);
    return 1;
  }
  if (static_cast<int>(moves.size()) < options.after) {
    std::fprintf(stderr, "line %d: fewer than %d moves\n", lineNumber, options.after);
    Print(lineNumber, "error", 0, 0, 0);
    return 1;
  }
  for (int i = 0; i < options.after; ++i) state.makeMove(moves[static_cast<std::size_t>(i)]);

  osl::OslConfig::setDfpnMaxDepth(options.maxDepth);
  osl::checkmate::DfpnTable table(state.turn());
  table.setGrowthLimit(options.tableEntries);
  osl::checkmate::Dfpn search;
  search.setTable(&table);
  currentLine = lineNumber;
  currentSearch = &search;
  std::signal(SIGALRM, OnAlarm);
  startedAt = std::chrono::steady_clock::now();
  if (options.maxSeconds > 0) {
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(options.maxSeconds);
    timer.it_value.tv_usec =
        static_cast<suseconds_t>((options.maxSeconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
    setitimer(ITIMER_REAL, &timer, nullptr);
  }
  osl::Move best;
  std::vector<osl::Move> pv;
  const osl::checkmate::ProofDisproof result = search.hasCheckmateMove(
      state, osl::HashKey(state), osl::PathEncoding(state.turn()), options.maxNodes, best, osl::Move::INVALID(), &pv);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  const char* verdict = result.isCheckmateSuccess() ? "mate" : result.isCheckmateFail() ? "no mate" : "unknown";
  Print(lineNumber, verdict, result.isCheckmateSuccess() ? static_cast<int>(pv.size()) : 0, search.nodeCount(),
        seconds);
  return 0;
}

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--after")
      options.after = std::atoi(value);
    else if (arg == "--max-seconds")
      options.maxSeconds = std::atof(value);
    else if (arg == "--max-nodes")
      options.maxNodes = std::strtoull(value, nullptr, 10);
    else if (arg == "--max-depth")
      options.maxDepth = std::atoi(value);
    else if (arg == "--table-entries")
      options.tableEntries = std::strtoull(value, nullptr, 10);
    else
      return false;
  }
  return options.after >= 0 && options.maxSeconds >= 0 && options.maxDepth > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fputs(
        "usage: osl_yardstick [--after N] [--max-seconds S] [--max-nodes N] [--table-entries N] [--max-depth N]"
        " < SFEN-LINES\n",
        stderr);
    return 2;
  }
  std::string text;
  int lineNumber = 0, status = 0;
  while (std::getline(std::cin, text)) {
    ++lineNumber;
    if (text.empty() || text[0] == '#') continue;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) _exit(Solve(lineNumber, text, options));
    int childStatus = 0;
    waitpid(child, &childStatus, 0);
    if (!WIFEXITED(childStatus)) {
      std::fprintf(stderr, "line %d: the search ended by signal %d\n", lineNumber,
                   WIFSIGNALED(childStatus) ? WTERMSIG(childStatus) : 0);
      Print(lineNumber, "error", 0, 0, 0);
      status = 1;
    } else if (WEXITSTATUS(childStatus) != 0) {
      status = 1;
    }
  }
  return status;
}
