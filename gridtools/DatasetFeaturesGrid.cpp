// The data grid's way to the registered dataset features.

#include "grid/DBGridEhCenter.h"
#include "gridtools/DatasetFeatures.h"
#include "platform/data/DataSet.h"

namespace {

// The grid's features interface over the features registered for each
// dataset's class.
class TDBGridDatasetFeaturesLinkEh : public IDBGridDatasetFeaturesEh {
 public:
  void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) override {
    if (TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(DataSet)) f->ApplySorting(Sender, DataSet, IsReopen);
  }
  void ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen) override {
    if (TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(DataSet)) f->ApplyFilter(Sender, DataSet, IsReopen);
  }
  void ApplySimpleTextFilter(TDataSet* DataSet, const String& FieldNames, const String& FilterText,
                             int Operation) override {
    if (TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(DataSet))
      f->ApplySimpleTextFilter(DataSet, FieldNames, TLSAutoFilterTypeEh(Operation), FilterText);
  }
};

}  // namespace

void InstallDBGridEhDatasetFeatures() {
  static TDBGridDatasetFeaturesLinkEh link;
  SetDBGridEhDatasetFeaturesProc([](TDataSet* DataSet) -> IDBGridDatasetFeaturesEh* {
    return GetDatasetFeaturesForDataSet(DataSet) ? &link : nullptr;
  });
}
