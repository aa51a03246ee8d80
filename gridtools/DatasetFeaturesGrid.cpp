// The data grid's way to the registered dataset features.

#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "gridtools/DatasetFeatures.h"
#include "platform/data/DataSet.h"

namespace {

// The grid's features interface over the features registered for each
// dataset's class.
class TDBGridDatasetFeaturesLinkEh : public IDBGridDatasetFeaturesEh {
 public:
  // The features are looked up anew on each call, so one link object serves datasets of different
  // classes; when the lookup gives null, the call does nothing.
  void ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) override {
    if (TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(DataSet)) f->ApplySorting(Sender, DataSet, IsReopen);
  }
  void ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen) override {
    if (TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(DataSet)) f->ApplyFilter(Sender, DataSet, IsReopen);
  }
  void ApplySimpleTextFilter(TDataSet* DataSet, const String& FieldNames, const String& FilterText,
                             int Operation) override {
    // The features take the operation ahead of the filter text, while the grid's interface passes
    // it last as a plain int, hence the cast and the changed order.
    if (TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(DataSet))
      f->ApplySimpleTextFilter(DataSet, FieldNames, TLSAutoFilterTypeEh(Operation), FilterText);
  }
  bool LocateText(TObject* Sender, const String& FieldName, const String& Text, TLocateTextOptionsEh Options,
                  TLocateTextDirectionEh Direction, TLocateTextMatchingEh Matching,
                  TLocateTextTreeFindRangeEh TreeFindRange, unsigned TimeOut) override {
    // No dataset is passed in, so it is taken from the sender; without features the answer is
    // false, the same as for text not found.
    TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(SenderDataSet(Sender));
    return f && f->LocateText(Sender, FieldName, Text, Options, Direction, Matching, TreeFindRange, TimeOut);
  }
  void ExecuteFindDialog(TObject* Sender, const String& Text, const String& FieldName, bool Modal) override {
    if (TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(SenderDataSet(Sender)))
      f->ExecuteFindDialog(Sender, Text, FieldName, Modal);
  }
  void FillSTFilterListDataValues(TCustomDBGridEh* Grid, TColumnEh* Column, TStrings* Items) override {
    if (TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(SenderDataSet(Grid)))
      f->FillSTFilterListDataValues(Grid, Column, Items);
  }

 private:
  // The dataset of a grid sender (the search and the find dialog are asked
  // with the grid alone).
  static TDataSet* SenderDataSet(TObject* Sender) {
    // A null sender, a sender of another type and a grid without a data source all end in null
    // here.
    auto* grid = dynamic_cast<TCustomDBGridEh*>(Sender);
    return grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
  }
};

}  // namespace

void InstallDBGridEhDatasetFeatures() {
  // Static because the proc below hands out its address to grids; the object has no fields, so
  // sharing it mixes nothing up.
  static TDBGridDatasetFeaturesLinkEh link;
  SetDBGridEhDatasetFeaturesProc([](TDataSet* DataSet) -> IDBGridDatasetFeaturesEh* {
    return GetDatasetFeaturesForDataSet(DataSet) ? &link : nullptr;
  });
}
