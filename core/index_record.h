// USERS.IDX: the host's name index, a binary tree of 45-byte records with the root
// at record 0; and SHORTMSG.DAT, the host's short messages (163-byte records).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed_record.h"

namespace vext {

struct UserIndexRecord : FixedRecord<45> {
  static constexpr TextField IdxName{0, 36};
  static constexpr Int16Field IdxUserNum{37};
  static constexpr Int16Field IdxLeft{39};
  static constexpr Int16Field IdxRight{41};
  static constexpr ByteField IdxDeleted{44};
};

struct ShortMessageRecord : FixedRecord<163> {
  static constexpr TextField ShortMsgText{0, 160};
  static constexpr Int16Field ShortMsgUser{161};
};

// Name order of the index: bytes compared unsigned over the shorter length, then the
// shorter name is the lower one. Returns <0, 0, >0.
int CompareIndexNames(std::string_view a, std::string_view b);

// Adds an entry for name as the host does: walk from the root, lower names to the
// left, others to the right, and hang the new record on the empty link. Used to
// build index files for sample boards and tests; the tool never reshapes the tree.
void InsertIndexName(std::vector<UserIndexRecord>& index, const std::string& name,
                     std::int16_t userNum);

}  // namespace vext
