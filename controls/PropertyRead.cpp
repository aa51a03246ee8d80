// Reading a published class property without raising.
#include "platform/rtl/TypInfo.h"

class TPropInfo;
TObject* ReadClassPropertyEh(TObject* Instance, const TPropInfo* APropInfo);

TObject* ReadClassPropertyEh(TObject* Instance, const TPropInfo* APropInfo) {
  if (!Instance || !APropInfo || !APropInfo->PropType || APropInfo->Kind() != tkClass) return nullptr;
  try {
    return GetObjectProp(Instance, APropInfo);
  } catch (...) {
    return nullptr;
  }
}
