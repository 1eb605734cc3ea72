// Injected failures for tests: the n-th open, read, write, sync or rename that the
// file code makes after arming fails with a chosen errno, or ends the process there
// as a kill would. Each call site asks once, in one line:
//
//   const int fd = FaultInjected(FaultOp::Open) ? -1 : ::open(path, flags);
//
// Unarmed, a call costs one relaxed atomic load and changes nothing.
#pragma once

#include <cstddef>

namespace vext {

enum class FaultOp { Open, Read, Write, Sync, Rename };
constexpr int kFaultOps = 5;

// What happens at the armed call.
enum class FaultEffect {
  Fail,   // the call fails with the armed errno
  Kill,   // the process ends at once (_Exit), before the call, with no clean-up
  Short,  // the call moves half its bytes (a full disk); the next one of its kind fails
};

// Arms one fault: the callNumber-th call of op (from 1) after arming. Arming again
// replaces it; the call counts restart.
void ArmFault(FaultOp op, int callNumber, int err, FaultEffect effect = FaultEffect::Fail);
// Only counts the calls of every op (to learn how many steps a command takes).
void CountFaultCalls();
void DisarmFaults();
// Calls of op seen since arming or counting began.
int FaultCalls(FaultOp op);
// Exit status of a process ended by FaultEffect::Kill.
constexpr int kFaultKillStatus = 86;

// The hook: true when this call must fail; errno is then set to the armed value.
// A call that moves bytes passes its count, which a Short fault halves.
bool FaultInjected(FaultOp op, std::size_t* count = nullptr);

}  // namespace vext
