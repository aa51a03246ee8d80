#pragma once
// Process-wide registries through which the parts of the report library find
// each other: the report-object registry (classes with their palette data,
// which also makes them loadable by name), the property-editor registry and
// the export-filter registry.
//
//   frxObjects()->RegisterObject(TfrxDMPMemoView::StaticClass(), QImage(), "");
//   frxExportFilters()->Register(filter);

#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"

#include <QImage>

enum TfrxObjectCategory { ctData, ctReport, ctDialog, ctDMP };
RTL_ENUM_INFO(TfrxObjectCategory, "ctData", "ctReport", "ctDialog", "ctDMP")
using TfrxObjectCategories = TSet<TfrxObjectCategory>;

struct TfrxObjectItem {
  TClass ClassRef = nullptr;  // none for a category entry
  QImage ButtonBmp;
  int ButtonImageIndex = -1;
  String ButtonHint;
  String CategoryName;
  int Flags = 0;
  TfrxObjectCategories Category;
};

class TfrxObjectCollection {
 public:
  // Registers the class by name (so reports can create it) and appends an
  // entry; nothing when the class is there with the same flags. An empty
  // category is derived: data sets and databases ctData, dialog controls and
  // components ctDialog, others ctReport.
  void RegisterObject1(TClass ClassRef, const QImage& ButtonBmp, const String& ButtonHint = String(),
                       const String& CategoryName = String(), int Flags = 0, int ImageIndex = -1,
                       TfrxObjectCategories Category = TfrxObjectCategories());
  void RegisterObject(TClass ClassRef, const QImage& ButtonBmp, const String& CategoryName = String()) {
    RegisterObject1(ClassRef, ButtonBmp, String(), CategoryName);
  }
  void RegisterCategory(const String& CategoryName, const QImage& ButtonBmp, const String& ButtonHint,
                        int ImageIndex = -1);
  // Removes every entry of that class.
  void Unregister(TClass ClassRef);
  int Count() const { return int(FItems.size()); }
  const TfrxObjectItem& Items(int Index) const;
  const TfrxObjectItem* GetObjectItem(int Index) const { return &Items(Index); }

 private:
  std::vector<TfrxObjectItem> FItems;
};

struct TfrxPropertyEditorItem {
  PTypeInfo PropertyType = nullptr;
  TClass ComponentClass = nullptr;
  String PropertyName;
  TClass EditorClass = nullptr;
};

class TfrxPropertyEditorCollection {
 public:
  void Register(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName, TClass EditorClass);
  void RegisterEventEditor(TClass EditorClass);
  void UnRegister(TClass EditorClass);
  // The entry that edits the property (Algorithm of the designer), -1 when none.
  int GetPropertyEditor(PTypeInfo PropertyType, TObject* Component, const String& PropertyName) const;
  int Count() const { return int(FItems.size()); }
  const TfrxPropertyEditorItem& Items(int Index) const;
  int EventEditorItem() const { return FEventEditorItem; }

 private:
  std::vector<TfrxPropertyEditorItem> FItems;
  int FEventEditorItem = -1;
};

// An export filter (not owned by the registry).
class TObject;
struct TfrxExportFilterItem {
  TObject* Filter = nullptr;
};

class TfrxExportFilterCollection {
 public:
  // Appends unless Filter is none or there already.
  void Register(TObject* Filter);
  void Unregister(TObject* Filter);
  int Count() const { return int(FItems.size()); }
  const TfrxExportFilterItem* GetExportFilterItem(int Index) const;

 private:
  std::vector<TfrxExportFilterItem> FItems;
};

TfrxObjectCollection* frxObjects();
TfrxPropertyEditorCollection* frxPropertyEditors();
TfrxExportFilterCollection* frxExportFilters();
