// The caller of a node: the user on line there, from the host's node file. Run in
// the add-on's directory (VEXTDATA.DAT names the board). Nothing is written.
#pragma once

#include <string>

namespace vext::spool {

struct NodeCaller {
  bool found = false;
  std::string handle;   // when found
  std::string refusal;  // why not, otherwise
};

NodeCaller CallerAtNode(int node);

}  // namespace vext::spool
