// Text from outside the program (a record's title and tokens, the names of a
// folder's files) made safe to print on a terminal: an escape sequence in a
// title is then shown, not obeyed. yaxo-check prints every such field
// through it, on its lines and in its JSON.
//
// One form, which reads back one way: a C0 control (TAB, LF and CR too, since
// each field sits on one line), DEL and any byte that begins no well-formed
// UTF-8 character as \xHH; a C1 control U+0080-U+009F as \uHHHH (\u009b);
// a backslash as \\. Everything else is copied as it stands.
#pragma once

#include <string>
#include <string_view>

namespace yaxo::text {

void AppendVisible(std::string& out, std::string_view utf8);
std::string Visible(std::string_view utf8);
// CP932 text converted to UTF-8 and made visible: the listing's fields.
void AppendCp932AsVisible(std::string& out, std::string_view cp932);

// UTF-8 text as a JSON string, quotes included. Besides what JSON requires,
// DEL and the C1 controls are escaped too (\u007f, \u009b): the lines often
// go to a terminal, which could obey them.
std::string JsonString(std::string_view utf8);

}  // namespace yaxo::text
