// The faults the fault tables inject: every kind of call, and each way one fails.
#pragma once

#include <utility>

#include "platform/fault_injection.h"

namespace vext::test {

inline constexpr FaultOp kFaultOpKinds[] = {FaultOp::Open, FaultOp::Read, FaultOp::Write,
                                            FaultOp::Sync, FaultOp::Rename};

// Every kind of call fails; a write may also stop half-way, as on a full disk.
inline constexpr std::pair<FaultOp, FaultEffect> kFaultCases[] = {
    {FaultOp::Open, FaultEffect::Fail},   {FaultOp::Read, FaultEffect::Fail},
    {FaultOp::Write, FaultEffect::Fail},  {FaultOp::Write, FaultEffect::Short},
    {FaultOp::Sync, FaultEffect::Fail},   {FaultOp::Rename, FaultEffect::Fail},
};

inline const char* FaultOpName(FaultOp op) {
  switch (op) {
    case FaultOp::Open: return "open";
    case FaultOp::Read: return "read";
    case FaultOp::Write: return "write";
    case FaultOp::Sync: return "sync";
    case FaultOp::Rename: return "rename";
  }
  return "?";
}

}  // namespace vext::test
