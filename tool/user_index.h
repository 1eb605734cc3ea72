// USERS.IDX in memory: read whole in one read, then walked as a tree without further
// file work. Entries marked deleted are passed over: the host gives a deleted user's
// record number to its next new user, so a deleted name must not lead there.
#pragma once

#include <cstdint>
#include <string>

#include "core/index_record.h"
#include "platform/big_buffer.h"
#include "tool/run_context.h"

namespace vext {

class UserIndex {
 public:
  // FatalError 9 when the file cannot be opened.
  static UserIndex Load(RunContext& ctx);

  struct Walk {
    std::int64_t position = -1;  // of the entry found; -1 when none
    bool pastEnd = false;        // a link named a record past the end of the file
  };
  // The walk from the root for name, already upper-cased. A walk that comes back to a
  // record it has visited ends as not found. With a user number, only an entry of that
  // user is found: the walk goes on past the same name of another (to the right, where
  // a name equal to an entry's is put).
  Walk Find(const std::string& upperName, std::int16_t userNum = -1) const;

  const UserIndexRecord& at(std::int64_t position) const {
    return reinterpret_cast<const UserIndexRecord*>(bytes_.get())[position];
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  BigBuffer bytes_;
  std::int64_t count_ = 0;  // whole records read
};

}  // namespace vext
