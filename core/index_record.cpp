/*
 * Keeps the name index as a binary tree inside a vector, where links are record numbers.
 * InsertIndexName chooses each branch by CompareIndexNames, so both must follow the host's order.
 */
#include "core/index_record.h"

#include <algorithm>

namespace vext {

int CompareIndexNames(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void InsertIndexName(std::vector<UserIndexRecord>& index, const std::string& name,
                     std::int16_t userNum) {
  UserIndexRecord entry;
  entry.Set(UserIndexRecord::IdxName, name);
  entry.Set(UserIndexRecord::IdxUserNum, userNum);
  entry.Set(UserIndexRecord::IdxLeft, -1);
  entry.Set(UserIndexRecord::IdxRight, -1);
  auto position = static_cast<std::int16_t>(index.size());
  if (!index.empty()) {
    std::size_t at = 0;
    for (;;) {
      UserIndexRecord& node = index[at];
      // Only a strictly lower name goes left, so a duplicate goes right and gets its own record.
      bool lower = CompareIndexNames(name, node.Get(UserIndexRecord::IdxName)) < 0;
      Int16Field link = lower ? UserIndexRecord::IdxLeft : UserIndexRecord::IdxRight;
      std::int16_t next = node.Get(link);
      if (next < 0) {
        node.Set(link, position);
        break;
      }
      at = static_cast<std::size_t>(next);
    }
  }
  // Appended last: the parent's link already names this slot, and growing the vector earlier could
  // invalidate node.
  index.push_back(entry);
}

}  // namespace vext
