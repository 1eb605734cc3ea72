// The caller of a node: the user on line there, by the record number that the host's
// node file gives (the tool then reads that record, never a name). Run in the add-on's
// directory (VEXTDATA.DAT names the board). Nothing is written.
#pragma once

#include <cstdint>
#include <string>

namespace vext::spool {

struct NodeCaller {
  bool found = false;
  std::int32_t user = -1;  // record number in USERS.DAT, when found
  std::string refusal;  // why not, otherwise
};

NodeCaller CallerAtNode(int node);

}  // namespace vext::spool
