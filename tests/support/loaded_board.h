// A test gives a run a hand-made board: a copy of the one it has loaded, changed, and
// put in its place whole.
#pragma once

#include <functional>
#include <utility>

#include "tool/run_context.h"

namespace vext::test {

inline void ChangeLoadedBoard(RunContext& ctx, const std::function<void(LoadedBoard&)>& change) {
  LoadedBoard board = ctx.board();
  change(board);
  ctx.LoadBoard(std::move(board));
}

}  // namespace vext::test
