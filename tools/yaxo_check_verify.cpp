/*
 * Judges the problem held in the global `problem` and words the result for people or as one JSON
 * object. The caller loads the problem first; VerifyLoadedProblem then builds a verdict, which
 * VerdictText and VerdictJson only read. VerifyBuiltIn runs that whole path for the built-in
 * problem and turns the fault into the exit status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "display/playback.h"
#include "problem/builtin_problem.h"
#include "problem/position.h"
#include "rules/tsume_verification.h"
#include "text/convert.h"
#include "yaxo_check.h"
#include "yaxo_check_line_end.h"

namespace yaxo::check {
namespace {

const char TrimmedNote[] = "the defender's hand was taken as the pieces that remain";

// `out` must already hold its opening brace: a size above 1 means a field is there and a comma is
// due. The value goes in unquoted and unescaped, so strings must come through JsonString first.
void AppendField(std::string& out, const char* name, const std::string& jsonValue) {
  out += out.size() > 1 ? ", \"" : "\"";
  out += name;
  out += "\": ";
  out += jsonValue;
}

}  // namespace

// Move numbers count from 1 and tokens from 0: a verdict on move 3 takes moveTokens[2].
rules::TsumeVerdict VerifyLoadedProblem(const char* rule, const std::vector<std::string>& moveTokens) {
  rules::TsumeVerdict verdict = rules::VerifyTsume(problem.initial, problem.moves, problem.moveCount, rule);
  // Takes the verdict before its fault and move number are relied on, as a line may end where only
  // futile drops are left.
  ConfirmFutileEnd(verdict, problem.initial, problem.moves, problem.moveCount, AttackerKingName, DefenderKingName);
  // The tokens match the moves one to one unless a reader fed none (the built-in problem).
  if (verdict.moveNumber > 0 && moveTokens.size() == static_cast<std::size_t>(problem.moveCount))
    verdict.moveText = moveTokens[static_cast<std::size_t>(verdict.moveNumber - 1)];
  return verdict;
}

std::string VerdictText(const rules::TsumeVerdict& verdict) {
  std::string out = text::Cp932ToUtf8(rules::DescribeTsumeVerdict(verdict));
  if (verdict.fault == rules::TsumeFault::None)
    out += ", " + std::to_string(verdict.moveCount) + (verdict.moveCount == 1 ? " move" : " moves");
  if (verdict.futileDropsLeft) out += std::string(" (") + FutileEndNote + ")";
  // The note is added only if the fault counts as checked; the JSON gives handTrimmed regardless.
  if (verdict.handTrimmed && rules::IsChecked(verdict.fault)) out += std::string("; ") + TrimmedNote;
  return out;
}

// A null verdict means the record did not load, and only then is `why` used. A line of 0 leaves
// the field out.
std::string VerdictJson(long line, const std::string& title, const rules::TsumeVerdict* verdict, const std::string& why,
                        const std::vector<std::string>& notes) {
  std::string out = "{";
  if (line > 0) AppendField(out, "line", std::to_string(line));
  AppendField(out, "title", text::JsonString(title));
  if (verdict == nullptr) {
    AppendField(out, "verdict", "\"does not load\"");
    AppendField(out, "reason", text::JsonString(why));
    AppendField(out, "message", text::JsonString("does not load: " + why));
  } else {
    AppendField(out, "verdict", text::JsonString(rules::TsumeFaultName(verdict->fault)));
    AppendField(out, "checked", rules::IsChecked(verdict->fault) ? "true" : "false");
    AppendField(out, "moves", std::to_string(verdict->moveCount));
    AppendField(out, "move", std::to_string(verdict->moveNumber));
    // Converted before escaping: a CP932 character's second byte can be 0x5C, which would pass for
    // a backslash.
    AppendField(out, "moveText", text::JsonString(text::Cp932ToUtf8(verdict->moveText)));
    AppendField(out, "reason", text::JsonString(text::Cp932ToUtf8(verdict->reason)));
    std::string message = text::Cp932ToUtf8(rules::DescribeTsumeVerdict(*verdict));
    if (verdict->futileDropsLeft) message += std::string(" (") + FutileEndNote + ")";
    AppendField(out, "message", text::JsonString(message));
    AppendField(out, "handTrimmed", verdict->handTrimmed ? "true" : "false");
  }
  std::string list = "[";
  for (const std::string& note : notes) list += (list.size() > 1 ? ", " : "") + text::JsonString(note);
  AppendField(out, "notes", list + "]");
  return out + "}";
}

int VerifyBuiltIn(bool json) {
  ResetProblem();
  if (!LoadBuiltInProblem()) {
    std::fprintf(stderr, "yaxo-check: %s\n", text::Cp932ToUtf8(NoMemoryMessage).c_str());
    return CannotRead;
  }
  // With no tokens to match, the verdict keeps its own move text.
  const rules::TsumeVerdict verdict = VerifyLoadedProblem("", {});
  const std::string title = text::Cp932ToUtf8(problem.title);
  if (json) {
    std::printf("%s\n", VerdictJson(0, title, &verdict, "", {}).c_str());
  } else {
    std::printf("built-in problem: %s: %s\n", title.c_str(), VerdictText(verdict).c_str());
  }
  ResetProblem();
  return verdict.fault == rules::TsumeFault::None ? AllConfirmed : NotAllConfirmed;
}

}  // namespace yaxo::check
