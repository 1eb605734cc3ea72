// The line a door was started with, taken back from the command interpreter that ran
// it. DOSBox's COMMAND /C drops every quote of its line before the program sees it
// (W "Hi there" arrives as W Hi there) but keeps the line itself in its own command
// tail, where the program's parent holds it.
#pragma once

#include <string>
#include <string_view>

namespace vext {

// The command tail to split into the program's words: parentTail's text after
// "/C PROGRAM" where PROGRAM has programPath's name (any directory or extension) and
// ownTail is exactly what DOSBox makes of that text (its quotes dropped, its
// redirections taken out), less the redirections outside quotes; else ownTail (a
// shell that kept the quotes, another program's line, a line without quotes).
std::string DoorTail(std::string_view ownTail, std::string_view parentTail,
                     std::string_view programPath);

}  // namespace vext
