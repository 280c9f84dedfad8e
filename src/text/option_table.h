// The command lines of the native programs (yaxo, yaxo-render, yaxo-check):
// a table of options walked in order. Each program keeps its own messages in
// its rules and in what it does with the other arguments.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace yaxo::text {

template <class Options>
struct OptionRule {
  const char* name;  // as written with two dashes, "--window-id"; another spelling is another rule
  bool takesValue;   // the next argument is its value
  // Takes the option as written on the command line; value is null for an
  // option without one, and for one that takes a value but stands last.
  // False refuses the command line.
  bool (*take)(Options& options, const char* option, const char* value);
};

// Whether arg spells the option's name. With oneOrTwoDashes, "-root" counts
// as "--root", as XScreenSaver's hacks take their options.
inline bool OptionMatches(const char* arg, const char* name, bool oneOrTwoDashes) {
  if (std::strcmp(arg, name) == 0) return true;
  return oneOrTwoDashes && name[0] == '-' && name[1] == '-' && std::strcmp(arg, name + 1) == 0;
}

// Whether any argument spells one of the names (--help and --version count
// wherever they stand).
inline bool AnyArgumentIs(int argc, char** argv, std::initializer_list<const char*> names, bool oneOrTwoDashes) {
  for (int i = 1; i < argc; ++i)
    for (const char* name : names)
      if (OptionMatches(argv[i], name, oneOrTwoDashes)) return true;
  return false;
}

// Walks argv[1] to argv[argc - 1]: an argument that names a rule is taken by
// it (with the argument after it when the rule takes a value), any other
// argument by `other`, which refuses an unknown option or takes a file name.
// False as soon as one of them refuses.
template <class Options, std::size_t N>
bool ParseOptionTable(int argc, char** argv, const OptionRule<Options> (&rules)[N], bool oneOrTwoDashes,
                      bool (*other)(Options& options, const char* arg), Options& options) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const OptionRule<Options>* rule = nullptr;
    for (const OptionRule<Options>& r : rules)
      if (rule == nullptr && OptionMatches(arg, r.name, oneOrTwoDashes)) rule = &r;
    if (rule == nullptr) {
      if (!other(options, arg)) return false;
      continue;
    }
    const char* value = rule->takesValue && i + 1 < argc ? argv[++i] : nullptr;
    if (!rule->take(options, arg, value)) return false;
  }
  return true;
}

}  // namespace yaxo::text
