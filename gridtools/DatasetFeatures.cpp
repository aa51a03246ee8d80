// The base dataset features, the SQL-text features and the registry.

#include "gridtools/DatasetFeatures.h"

#include "gridtools/ADOFeatures.h"
#include "gridtools/GridToolsConsts.h"
#include "gridtools/SQLTextRewrite.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DropDownBoxFilter.h"
#include "grouping/MTDataStruct.h"
#include "platform/data/DataSet.h"

#include <limits>
#include <memory>
#include <vector>

// ---- TDatasetFeaturesEh -------------------------------------------------------------------

String TDatasetFeaturesEh::BuildSortingString(TObject* AGrid, TDataSet* DataSet) {
  // The sort markers come from the grid's description of itself, so an object that can't give one
  // yields an empty string, just like a missing dataset.
  TDBGridFeaturesStateEh grid;
  if (!GetDBGridFeaturesState(AGrid, grid) || !DataSet) return String();
  QStringList entries;
  for (const TSortMarkedFieldEh& f : grid.SortMarkedColumns) {
    const String desc = f.Descending ? QStringLiteral(" DESC") : String();
    TField* field = DataSet->FindField(f.FieldName);
    // A lookup field is replaced by its key fields, each repeating the marker's direction: a
    // descending mark on a field with KeyFields "a;b" gives "[a] DESC, [b] DESC". A name the
    // dataset doesn't know goes in unchanged through the other branch.
    if (field && field->Lookup()) {
      std::vector<TField*> keys;
      DataSet->GetFieldList(keys, field->KeyFields());
      for (TField* key : keys) entries << QLatin1Char('[') + key->FieldName() + QLatin1Char(']') + desc;
    } else {
      entries << QLatin1Char('[') + f.FieldName + QLatin1Char(']') + desc;
    }
  }
  return entries.join(QStringLiteral(", "));
}

bool TDatasetFeaturesEh::CanFilterField(TField* Field) {
  // ApplySimpleTextFilter asks this only when it collects the fields itself; fields named by the
  // caller don't pass through here.
  return Field->FieldKind() == fkData || Field->FieldKind() == fkInternalCalc;
}

bool TDatasetFeaturesEh::CheckFieldForSimpleTextFilter(TField* Field) {
  // Numbers, dates and other types fall to the default, so the simple text filter builds no LIKE
  // term for them.
  switch (Field->DataType()) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftOraClob:
    case ftGuid:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftOraInterval: return true;
    default: return false;
  }
}

String TDatasetFeaturesEh::GetLikeWildcardForSeveralCharacters() { return QStringLiteral("*"); }

TNullComparisonSyntaxEh TDatasetFeaturesEh::NullComparisonSyntax(TObject* AGrid, TDataSet* DataSet) {
  // Neither argument matters here; a derived class can choose by grid or dataset, as
  // TSQLDatasetFeaturesEh::ApplyFilter passes both.
  return ncsAsIsNullEh;
}

void TDatasetFeaturesEh::ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen) {}

void TDatasetFeaturesEh::ApplySimpleTextFilter(TDataSet* DataSet, const String& FieldNames,
                                               TLSAutoFilterTypeEh Operation, const String& FilterText) {
  if (!DataSet) return;
  std::vector<TField*> fields;
  if (FieldNames.isEmpty() || FieldNames == QLatin1String("*")) {
    for (int i = 0; i < DataSet->FieldCount(); ++i)
      if (CanFilterField(DataSet->Fields()[i])) fields.push_back(DataSet->Fields()[i]);
  } else {
    DataSet->GetFieldList(fields, FieldNames);
  }
  // This returns before Filtered is touched, so clearing the text never switches filtering on.
  if (FilterText.isEmpty()) {
    DataSet->SetFilter(String());
    return;
  }
  const String w = GetLikeWildcardForSeveralCharacters();
  // The trailing wildcard is added for either operation, the leading one only for "contains":
  // "abc" becomes 'abc*' or '*abc*'.
  const String prefix = Operation == lsftContainsEh ? w : String();
  // The text is searched for as typed: its own wildcards match themselves.
  String text = EscapeLocalLikeWildcards(FilterText);
  // The text ends up inside a quoted literal, so each quote is doubled: O'Neil becomes O''Neil.
  // The wildcards around it are added later, outside the escaped text, and therefore keep their
  // special meaning.
  text.replace(QLatin1Char('\''), QStringLiteral("''"));
  QStringList terms;
  for (TField* f : fields) {
    if (!CheckFieldForSimpleTextFilter(f)) continue;
    terms << QLatin1Char('[') + f->FieldName() + QStringLiteral("] like '") + prefix + text + w + QLatin1Char('\'') +
                 LocalLikeEscapeClause();
  }
  DataSet->SetFilter(terms.join(QStringLiteral(" OR ")));
  // Switched on after the new text is set, so that a dataset that was not filtered doesn't first
  // apply its old Filter.
  DataSet->SetFiltered(true);
}

void TDatasetFeaturesEh::ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) {}

TMTDataFieldEh* TDatasetFeaturesEh::CreateAndAsignMTDateField(TMTDataStructEh* DataStruct, TField* AField) {
  return DataStruct->BuildAndCopyDataFieldForField(AField);
}

void TDatasetFeaturesEh::FillSTFilterListDataValues(TObject* AGrid, TColumnEh* Column, TStrings* Items) {
  auto* grid = dynamic_cast<TCustomDBGridEh*>(AGrid);
  if (grid && grid->Center()) grid->Center()->StandardFillSTFilterListDataValues(grid, Column, Items);
}

// ---- TSQLDatasetFeaturesEh ----------------------------------------------------------------

void TSQLDatasetFeaturesEh::ApplyFilter(TObject* Sender, TDataSet* DataSet, bool IsReopen) {
  TDBGridFeaturesStateEh grid;
  if (!GetDBGridFeaturesState(Sender, grid)) return;
  // The local branch works on the dataset the grid reports and leaves its SQL alone; the other
  // branch rewrites the SQL property of the DataSet passed in.
  if (grid.FilterLocal) {
    const String filter = GetExpressionAsFilterString(grid, GetOneExpressionAsLocalFilterString, nullptr, false,
                                                      SupportsLocalLike(), NullComparisonSyntax(Sender, DataSet));
    if (!grid.DataSet) return;
    grid.DataSet->SetFilter(filter);
    grid.DataSet->SetFiltered(true);
  } else {
    ApplyFilterSQLBasedDataSet(grid, DataSet, DateValueToSQLString(), SQLPropName(), IsReopen);
  }
}

void TSQLDatasetFeaturesEh::ApplySorting(TObject* Sender, TDataSet* DataSet, bool IsReopen) {
  TDBGridFeaturesStateEh grid;
  if (!GetDBGridFeaturesState(Sender, grid)) return;
  // Raised before the rewrite, so the SQL text is still untouched when the caller gets the
  // exception.
  if (grid.SortLocal) RaiseMsg<Exception>(SSQLFeaturesLocalSort, DataSet ? DataSet->Name() : String());
  ApplySortingForSQLBasedDataSet(grid, DataSet, SortUsingFieldName(), IsReopen, SQLPropName());
}

// The inherited ApplyFilter and ApplySorting read the property name on each call, so changing it
// here is enough to redirect both.
TCommandTextDatasetFeaturesEh::TCommandTextDatasetFeaturesEh() { SetSQLPropName(QStringLiteral("CommandText")); }

// ---- the registry -----------------------------------------------------------------------

namespace {
// The data grid finds the features from the start.
[[maybe_unused]] const bool GridFeaturesInstalled = (InstallDBGridEhDatasetFeatures(), true);
}  // namespace

namespace {

struct TFeaturesEntry {
  String ClassName;
  std::unique_ptr<TDatasetFeaturesEh> Features;
};

// The registered features in order of registration. Objects replaced by a
// later registration stay alive (a caller may still hold one) until the
// list goes when the program ends; the entries go first to last.
struct TDatasetFeaturesList {
  std::vector<TFeaturesEntry> Entries;
  std::vector<std::unique_ptr<TDatasetFeaturesEh>> Replaced;
  // Erasing from the front fixes the order, which the vector's own destructor doesn't promise.
  // This body runs before the members are destroyed, so the replaced objects go after the entries.
  ~TDatasetFeaturesList() {
    while (!Entries.empty()) Entries.erase(Entries.begin());
  }
};

// The list, with the registrations of the start made on first use.
TDatasetFeaturesList& DatasetFeaturesList() {
  static TDatasetFeaturesList list;
  static bool started = false;
  if (!started) {
    // Set before registering: RegisterDatasetFeaturesEh calls this function again, and with the
    // flag still false that would recurse without end.
    started = true;
    RegisterADODatasetFeaturesEh();
  }
  return list;
}

// Steps from AClass up to the ancestor named Name (0: the class itself);
// the largest Integer when none is.
int GetDatasetFeaturesDeep(TClass AClass, const String& Name) {
  const String upper = Name.toUpper();
  int depth = 0;
  // Each step to the parent adds one: the class itself gives 0, its parent 1, its grandparent 2.
  // Names are compared without regard to case, as in the registry.
  for (TClass c = AClass; c; c = c->ClassParent(), ++depth)
    if (c->ClassName().toUpper() == upper) return depth;
  return std::numeric_limits<int>::max();
}

}  // namespace

void RegisterDatasetFeaturesEh(TClass DatasetFeaturesClass, TClass DataSetClass) {
  // Held by a unique_ptr from the start, so the early return for a null dataset class frees the
  // new object.
  std::unique_ptr<TDatasetFeaturesEh> features(DatasetFeaturesClass->CreateAs<TDatasetFeaturesEh>());
  features->SetDataSetClass(DataSetClass);
  if (!DataSetClass) return;
  // The drop-down lists of lookup cells and lookup combo boxes filter their
  // datasets in the filter syntax these features know.
  // An in-memory table that takes its structure from a dataset's fields
  // asks the features of that dataset's class.
  MTDatasetFeaturesFieldBuilder = [](TMTDataStructEh* DataStruct, TField* Field) -> TMTDataFieldEh* {
    TDatasetFeaturesEh* f = Field ? GetDatasetFeaturesForDataSet(Field->DataSet()) : nullptr;
    return f ? f->CreateAndAsignMTDateField(DataStruct, Field) : nullptr;
  };
  // When no features are found the result is false and Wildcard keeps the caller's value.
  DropDownBoxLikeWildcardProc = [](TDataSet* DataSet, String& Wildcard) {
    TDatasetFeaturesEh* f = GetDatasetFeaturesForDataSet(DataSet);
    if (f) Wildcard = f->GetLikeWildcardForSeveralCharacters();
    return f != nullptr;
  };
  // The first call makes the start registrations before this one is stored, so a later
  // registration for one of those classes replaces the built-in entry instead of being replaced by
  // it.
  TDatasetFeaturesList& list = DatasetFeaturesList();
  for (TFeaturesEntry& e : list.Entries) {
    if (e.ClassName.compare(DataSetClass->ClassName(), Qt::CaseInsensitive) == 0) {
      // The old object is moved away first, because assigning over it would delete it while a
      // caller may still hold its pointer. The entry keeps its place, so ties in the lookup are
      // decided as before.
      list.Replaced.push_back(std::move(e.Features));
      e.Features = std::move(features);
      return;
    }
  }
  list.Entries.push_back({DataSetClass->ClassName(), std::move(features)});
}

TDatasetFeaturesEh* GetDatasetFeaturesForDataSetClass(TClass DataSetClass) {
  if (!DataSetClass) return nullptr;
  int best = std::numeric_limits<int>::max();
  TDatasetFeaturesEh* result = nullptr;
  for (const TFeaturesEntry& e : DatasetFeaturesList().Entries) {
    const TClass registered = e.Features->DataSetClass();
    if (!registered || !DataSetClass->InheritsFrom(registered)) continue;
    const int depth = GetDatasetFeaturesDeep(DataSetClass, registered->ClassName());
    // The strict comparison leaves a tie with the earlier registration. For a class with no entry
    // of its own, a registered parent (1) wins over a registered grandparent (2), whichever was
    // registered first.
    if (depth < best) {
      best = depth;
      result = e.Features.get();
    }
  }
  // The registry keeps ownership; callers must not delete the object.
  return result;
}

TDatasetFeaturesEh* GetDatasetFeaturesForDataSet(TDataSet* DataSet) {
  // The lookup uses the object's run-time class, so a descendant passed as TDataSet still finds
  // its own features.
  return DataSet ? GetDatasetFeaturesForDataSetClass(DataSet->ClassType()) : nullptr;
}

RTL_CLASS_IMPL(TDatasetFeaturesEh)
RTL_CLASS_IMPL(TSQLDatasetFeaturesEh)
RTL_CLASS_IMPL(TCommandTextDatasetFeaturesEh)
