#include "platform/door_line.h"

#include <gtest/gtest.h>

namespace vext {
namespace {

constexpr const char* kExe = "C:\\VEXT\\VEXTRIL.EXE";

// own and parent as DOSBox 0.74's COMMAND /C left them (measured there).
TEST(DoorLineTest, QuotedWordsComeBackFromTheLineCommandRan) {
  const struct {
    const char* own;
    const char* parent;
    const char* tail;
  } cases[] = {
      {" [Zephyr] W Hello there friend", " /C C:\\VEXT\\VEXTRIL.EXE [Zephyr] W \"Hello there friend\"",
       " [Zephyr] W \"Hello there friend\""},
      {" C 1 New York", " /c vextril C 1 \"New York\"", " C 1 \"New York\""},
      {" S 90210  x", " /C VEXTRIL.EXE S \"90210\" \"\" x", " S \"90210\" \"\" x"},
      {" W Hi   there", " /C C:\\VEXT\\VEXTRIL.EXE W \"Hi   there\"", " W \"Hi   there\""},
      // DOSBox redirected the output already: the quoted > is the tool's, the rest goes.
      {" [Zephyr] W a c", " /C C:\\VEXT\\VEXTRIL.EXE [Zephyr] W \"a>b\" c",
       " [Zephyr] W \"a>b\" c"},
      {" W Look  now", " /C C:\\VEXT\\VEXTRIL.EXE W \"Look >here now\"", " W \"Look >here now\""},
      {" P A.ANS ", " /C C:\\VEXT\\VEXTRIL.EXE P A.ANS \"\" >> OUT.TXT", " P A.ANS \"\" "},
      {" W a b c", " /C C:\\VEXT\\VEXTRIL.EXE W \"a b\"c", " W \"a b\"c"},
      // A quote inside a word is DOSBox's to keep; the quoted words still come back.
      {" [q\"uote] W Hi there", " /C C:\\VEXT\\VEXTRIL.EXE [q\"uote] W \"Hi there\"",
       " [q\"uote] W \"Hi there\""},
      // Not the line this tail came from: the tail stands.
      {" W Hello", " /C C:\\VEXT\\VEXTRIL.EXE W \"Hello there\"", " W Hello"},
      {" W Hi there", " /C C:\\VEXT\\OTHER.EXE W \"Hi there\"", " W Hi there"},
      {" W Hi there", " /C C:\\VEXT\\HI.BAT", " W Hi there"},
      {" W Hi there", "/INIT AUTOEXEC.BAT", " W Hi there"},
      {" W Hi there", "", " W Hi there"},
      // The shell kept the quotes (MS-DOS, FreeDOS), or there were none.
      {" W \"Hi there\"", " /C C:\\VEXT\\VEXTRIL.EXE W \"Hi there\"", " W \"Hi there\""},
      {" W Hi", " /C C:\\VEXT\\VEXTRIL.EXE W Hi > OUT", " W Hi"},
  };
  for (const auto& c : cases) EXPECT_EQ(DoorTail(c.own, c.parent, kExe), c.tail) << c.parent;
}

}  // namespace
}  // namespace vext
