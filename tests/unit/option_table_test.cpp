// The option table of the native programs: options in order, values from
// the next argument, one or two dashes where the program allows them.
#include "text/option_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yaxo::text {
namespace {

// The state ParseOptionTable hands to the handlers. The log keeps the calls in order, and
// refuseOthers makes Other turn its argument down.
struct Taken {
  std::vector<std::string> log;
  bool refuseOthers = false;
};

// A rule holds the option's name, whether it takes a value, and its handler. Handlers log the
// option as typed, so "-flag" and "--flag" stay distinguishable.
const OptionRule<Taken> Rules[] = {
    {"--flag", false,
     [](Taken& t, const char* option, const char*) {
       t.log.push_back(std::string("flag ") + option);
       return true;
     }},
    {"--value", true,
     [](Taken& t, const char* option, const char* value) {
       t.log.push_back(std::string(option) + "=" + (value ? value : "(none)"));
       // Refuses both a missing value, passed as null when the option stands last, and the word
       // "bad".
       return value != nullptr && std::string(value) != "bad";
     }},
};

bool Other(Taken& t, const char* arg) {
  t.log.push_back(std::string("other ") + arg);
  return !t.refuseOthers;
}

// Puts a program name in front, as the walk skips the first argument. The result goes to ok when
// the caller wants it.
std::vector<std::string> Walk(std::vector<const char*> args, bool oneOrTwoDashes, bool* ok = nullptr,
                              bool refuseOthers = false) {
  args.insert(args.begin(), "program");
  Taken t;
  t.refuseOthers = refuseOthers;
  const bool result =
      ParseOptionTable(static_cast<int>(args.size()), const_cast<char**>(args.data()), Rules, oneOrTwoDashes, Other, t);
  if (ok) *ok = result;
  return t.log;
}

using Log = std::vector<std::string>;

TEST(OptionTable, TakesOptionsValuesAndOtherArgumentsInOrder) {
  bool ok = false;
  // A value option takes the next argument even if it looks like an option: the first "--flag"
  // becomes the value and the second is the flag.
  EXPECT_EQ(Walk({"a", "--value", "--flag", "--flag", "b"}, false, &ok),
            (Log{"other a", "--value=--flag", "flag --flag", "other b"}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Walk({"--flag", "--value"}, false, &ok), (Log{"flag --flag", "--value=(none)"}));
  EXPECT_FALSE(ok) << "a value option that stands last gets none";
  EXPECT_EQ(Walk({"--value", "bad", "--flag"}, false, &ok), (Log{"--value=bad"}));
  EXPECT_FALSE(ok) << "the walk stops at the first refusal";
  EXPECT_EQ(Walk({"x", "--flag"}, false, &ok, true), (Log{"other x"}));
  EXPECT_FALSE(ok);
}

TEST(OptionTable, OneOrTwoDashesOnlyWhereAllowed) {
  // Three dashes or none make it an ordinary argument, passed to Other.
  EXPECT_EQ(Walk({"-flag", "--flag", "---flag", "flag"}, true),
            (Log{"flag -flag", "flag --flag", "other ---flag", "other flag"}));
  EXPECT_EQ(Walk({"-flag", "-value", "v"}, false), (Log{"other -flag", "other -value", "other v"}));
  EXPECT_TRUE(OptionMatches("-h", "-h", true));
  EXPECT_FALSE(OptionMatches("h", "-h", true)) << "a short option keeps its one dash";
}

TEST(OptionTable, HelpCountsWhereverItStands) {
  const char* args[] = {"program", "--output", "x.png", "-help"};
  char** argv = const_cast<char**>(args);
  // "-help" counts as "--help" here because one dash is allowed; the next line forbids that and
  // finds nothing.
  EXPECT_TRUE(AnyArgumentIs(4, argv, {"--help", "-h"}, true));
  EXPECT_FALSE(AnyArgumentIs(4, argv, {"--help", "-h"}, false));
  EXPECT_FALSE(AnyArgumentIs(1, argv, {"program"}, false)) << "the program's own name is no argument";
}

}  // namespace
}  // namespace yaxo::text
