// The MCI list as a caller would meet its codes: F4 chooses the caller whose values
// the slots then show, F5 shows a screen file as he will see it, F1 lists the keys.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/mci_record.h"
#include "editor/editor_context.h"
#include "tool/preview.h"

namespace vext {

struct MciCallerView {
  std::unique_ptr<CallerPreview> caller;  // none: the slots show captions
  std::string lastFile;                   // offered again at the next F5
  // The value of each code met since the page was last drawn, by its letters.
  std::map<std::string, std::string> values;

  bool Active() const { return caller != nullptr; }
  // The codes may have changed: values are worked out again.
  void Forget();
  // What the slot of rec shows: the caller's value of its code (the tool's words when
  // that fails).
  const std::string& SlotText(const MciRecord& rec);
};

// The expanded text a screen preview holds at most (the rows of the screen are bounded
// as well): a longer one is shown cut.
constexpr std::size_t kPreviewBytes = 1 << 20;

// F4: asks for a name on the hint row; an empty one goes back to the captions. A
// name that is not found leaves view as it was and gives the tool's words for it, the
// line for the hint row (empty when all went well).
std::string ChooseCaller(EditorContext& ctx, MciCallerView& view);
// F5: asks for a file (a caller first, when none is chosen) and shows it expanded for
// him until Esc. The line on why it could not, or empty.
std::string ViewScreenAsCaller(EditorContext& ctx, MciCallerView& view);
// The same for the file name, asking for a caller first when none is chosen.
std::string ShowScreenAsCaller(EditorContext& ctx, MciCallerView& view, const std::string& name);
// F1: a box of the list's keys over the list, closed by any key.
void ShowMciListKeys(EditorContext& ctx);
// The column titles name the caller while his values are shown.
void DrawMciTitles(EditorContext& ctx, const MciCallerView& view);
// A line on the hint row, as it stands (no key markup).
void WriteHintMessage(EditorContext& ctx, std::string_view text);

}  // namespace vext
