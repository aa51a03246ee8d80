// The sum list producer: finding a dataset's master source (apart from the
// producer's other files, which cannot include the property information
// together with the data-access types).
#include "platform/rtl/TypInfo.h"

const TPropInfo* DBSumListMasterSourceProp(const TObject* DataSet) {
  return DataSet ? GetPropInfo(DataSet, QStringLiteral("MasterSource")) : nullptr;
}
