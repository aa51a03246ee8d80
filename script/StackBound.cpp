#include "script/StackBound.h"

#include "script/CustomVariable.h"
#include "script/ScriptConsts.h"

#include <pthread.h>

#include <algorithm>

namespace {

// The lowest address a script may reach on this thread's stack: its low end
// (at most fsMaxScriptStack below its high end) and the reserve above it.
// A thread whose stack cannot be asked for is given the reserve's worth
// more from where it stands.
std::uintptr_t FindStackFloor(std::uintptr_t Here) {
  pthread_attr_t attr;
  void* low = nullptr;
  std::size_t size = 0;
  bool known = false;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    known = pthread_attr_getstack(&attr, &low, &size) == 0 && size > 0;
    pthread_attr_destroy(&attr);
  }
  if (!known || Here < reinterpret_cast<std::uintptr_t>(low) || Here >= reinterpret_cast<std::uintptr_t>(low) + size)
    return Here > 2 * fsStackReserve ? Here - fsStackReserve : Here;
  const std::uintptr_t high = reinterpret_cast<std::uintptr_t>(low) + size;
  const std::size_t usable = std::min(size, fsMaxScriptStack);
  return high - usable + std::min(fsStackReserve, usable / 4);
}

}  // namespace

void fsStackCheckFailed(std::uintptr_t Here) {
  if (tfsStackFloor == UINTPTR_MAX) {
    tfsStackFloor = FindStackFloor(Here);
    if (Here >= tfsStackFloor) return;
  }
  RaiseMsg<EfsError>(SfsStackOverflow);
}

std::size_t fsStackLeft() {
  const std::uintptr_t here = fsStackHere();
  if (tfsStackFloor == UINTPTR_MAX) tfsStackFloor = FindStackFloor(here);
  return here > tfsStackFloor ? here - tfsStackFloor : 0;
}
