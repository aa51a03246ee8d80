// Data functions: reading a published class property without raising (apart
// from DataFunctions.cpp, which cannot include the property information
// together with the data-access types).
#include "controls/DataFunctions.h"
#include "platform/rtl/TypInfo.h"

TObject* ReadClassPropertyEh(TObject* Instance, const TPropInfo* APropInfo) {
  if (!Instance || !APropInfo || !APropInfo->PropType || APropInfo->Kind() != tkClass) return nullptr;
  try {
    return GetObjectProp(Instance, APropInfo);
  } catch (...) {
    return nullptr;
  }
}
