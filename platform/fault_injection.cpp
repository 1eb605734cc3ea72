/*
 * Counts file operations by kind and makes a chosen one fail, move fewer bytes or end the process.
 * Arming fills one shared state under a spin lock, then sets a flag. FaultInjected tests that flag
 * first, and takes the lock to count and compare just when it is set.
 */
#include "platform/fault_injection.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace vext {

namespace {

// Tests arm faults from one thread; the lock only keeps a stray second thread sound.
// A spin on a flag, which every build has (the DOS one has no threads and no mutex).
struct SpinLock {
  std::atomic_flag flag = ATOMIC_FLAG_INIT;
};

class Hold {
 public:
  explicit Hold(SpinLock& lock) : lock_(lock) {
    while (lock_.flag.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Hold() { lock_.flag.clear(std::memory_order_release); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  SpinLock& lock_;
};

struct FaultState {
  SpinLock lock;
  int calls[kFaultOps] = {};
  FaultOp op = FaultOp::Open;
  int callNumber = 0;  // 0: count only
  int err = 0;
  FaultEffect effect = FaultEffect::Fail;
};

// Relaxed order is enough, because the fault's details are read under the lock.
std::atomic<bool> armed{false};

FaultState& State() {
  static FaultState state;
  return state;
}

void Reset(FaultState& s) {
  for (int& c : s.calls) c = 0;
}

}  // namespace

void ArmFault(FaultOp op, int callNumber, int err, FaultEffect effect) {
  FaultState& s = State();
  Hold hold(s.lock);
  Reset(s);
  s.op = op;
  s.callNumber = callNumber;
  s.err = err;
  s.effect = effect;
  armed.store(true, std::memory_order_relaxed);
}

// Counts start at 1, so call number 0 matches no call and the operation named here is irrelevant.
void CountFaultCalls() { ArmFault(FaultOp::Open, 0, 0); }

void DisarmFaults() {
  FaultState& s = State();
  Hold hold(s.lock);
  armed.store(false, std::memory_order_relaxed);
  Reset(s);
  s.callNumber = 0;
}

int FaultCalls(FaultOp op) {
  FaultState& s = State();
  Hold hold(s.lock);
  return s.calls[static_cast<int>(op)];
}

bool FaultInjected(FaultOp op, std::size_t* count) {
  if (!armed.load(std::memory_order_relaxed)) return false;
  FaultState& s = State();
  Hold hold(s.lock);
  const int n = ++s.calls[static_cast<int>(op)];
  if (s.callNumber == 0 || op != s.op || n != s.callNumber) return false;
  if (s.effect == FaultEffect::Kill) std::_Exit(kFaultKillStatus);
  if (s.effect == FaultEffect::Short && count != nullptr && *count > 1) {
    *count /= 2;
    // Armed at call 3 with 512 bytes, call 3 moves 256 and call 4 fails. A count of 1, or none
    // passed, fails at once.
    s.effect = FaultEffect::Fail;
    ++s.callNumber;
    return false;
  }
  errno = s.err;
  return true;
}

}  // namespace vext
