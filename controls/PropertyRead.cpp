// Reading a published class property without raising.
#include "controls/DataFunctions.h"
#include "platform/rtl/TypInfo.h"

// Null arguments and properties of other kinds are turned away first; an exception from the getter
// also becomes nullptr.
TObject* ReadClassPropertyEh(TObject* Instance, const TPropInfo* APropInfo) {
  if (!Instance || !APropInfo || !APropInfo->PropType || APropInfo->Kind() != tkClass) return nullptr;
  try {
    return GetObjectProp(Instance, APropInfo);
  } catch (...) {
    return nullptr;
  }
}
