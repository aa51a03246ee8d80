/*
 * Keeps three process-wide lists, of report object classes, property editors and export filters,
 * each a vector behind an accessor that returns the same instance on every call. Registering
 * appends an entry, so an index is a position in registration order, and removing an entry moves
 * the later ones down. The editor list also remembers the position of its event editor and picks
 * the entry that suits a given property.
 */
#include "report/Registries.h"

#include "platform/rtl/RtlConsts.h"
#include "report/DataSources.h"
#include "report/DialogControl.h"

void TfrxObjectCollection::RegisterObject1(TClass ClassRef, const QImage& ButtonBmp, const String& ButtonHint,
                                           const String& CategoryName, int Flags, int ImageIndex,
                                           TfrxObjectCategories Category) {
  // The same class with other flags gets an entry of its own. Category entries hold no class and
  // are skipped here.
  for (const TfrxObjectItem& item : FItems)
    if (item.ClassRef && item.ClassRef == ClassRef && item.Flags == Flags) return;
  if (ClassRef) RegisterClass(ClassRef);
  if (ClassRef && Category.Empty()) {
    if (ClassRef->InheritsFrom(TfrxDataSet::StaticClass()) || ClassRef->InheritsFrom(TfrxCustomDatabase::StaticClass()))
      Category = {ctData};
    else if (ClassRef->InheritsFrom(TfrxDialogControl::StaticClass()) ||
             ClassRef->InheritsFrom(TfrxDialogComponent::StaticClass()))
      Category = {ctDialog};
    else
      Category = {ctReport};
  }
  FItems.push_back({ClassRef, ButtonBmp, ImageIndex, ButtonHint, CategoryName, Flags, Category});
}

void TfrxObjectCollection::RegisterCategory(const String& CategoryName, const QImage& ButtonBmp,
                                            const String& ButtonHint, int ImageIndex) {
  FItems.push_back({nullptr, ButtonBmp, ImageIndex, ButtonHint, CategoryName, 0, {}});
}

void TfrxObjectCollection::Unregister(TClass ClassRef) {
  // Category entries hold a null class, so passing nullptr removes all of them.
  std::erase_if(FItems, [&](const TfrxObjectItem& I) { return I.ClassRef == ClassRef; });
}

const TfrxObjectItem& TfrxObjectCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  // The reference points into the vector: registering or removing an entry can invalidate it.
  return FItems[size_t(Index)];
}

void TfrxPropertyEditorCollection::Register(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                                            TClass EditorClass) {
  FItems.push_back({PropertyType, ComponentClass, PropertyName, EditorClass});
}

void TfrxPropertyEditorCollection::RegisterEventEditor(TClass EditorClass) {
  FItems.push_back({nullptr, nullptr, String(), EditorClass});
  // A second event editor takes over this position, while the earlier entry stays in the list.
  FEventEditorItem = Count() - 1;
}

void TfrxPropertyEditorCollection::UnRegister(TClass EditorClass) {
  // Runs from the end so that an erase shifts only entries already visited.
  for (int i = Count() - 1; i >= 0; --i) {
    if (FItems[size_t(i)].EditorClass != EditorClass) continue;
    FItems.erase(FItems.begin() + i);
    if (FEventEditorItem == i)
      FEventEditorItem = -1;
    else if (FEventEditorItem > i)
      --FEventEditorItem;
  }
}

int TfrxPropertyEditorCollection::GetPropertyEditor(PTypeInfo PropertyType, TObject* Component,
                                                    const String& PropertyName) const {
  if (PropertyType) {
    const String type = PropertyType->Name.toLower();
    // Event types are recognised by name alone, so TfrxClickObjectEvent gives the event editor for
    // whatever component, or -1 while none is registered.
    if (type.startsWith(QLatin1StringView("tfrx")) && type.endsWith(QLatin1StringView("event")))
      return FEventEditorItem;
  }
  int found = -1;
  for (int i = Count() - 1; i >= 0; --i) {
    const TfrxPropertyEditorItem& item = FItems[size_t(i)];
    if (item.ComponentClass) {
      // An entry bound to a class ignores the property's type. The scan runs downwards, so the
      // latest matching registration wins.
      if (Component && Component->InheritsFrom(item.ComponentClass) &&
          item.PropertyName.compare(PropertyName, Qt::CaseInsensitive) == 0)
        return i;
    } else if (item.PropertyType == PropertyType && PropertyType) {
      if (item.PropertyName.isEmpty())
        found = i;
      else if (item.PropertyName.compare(PropertyName, Qt::CaseInsensitive) == 0)
        return i;
    }
  }
  return found;
}

const TfrxPropertyEditorItem& TfrxPropertyEditorCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)];
}

void TfrxExportFilterCollection::Register(TObject* Filter) {
  if (!Filter) return;
  for (const auto& item : FItems)
    if (item.Filter == Filter) return;
  FItems.push_back({Filter});
}

void TfrxExportFilterCollection::Unregister(TObject* Filter) {
  // Only the pointer is held, so a filter has to be unregistered before it is freed.
  std::erase_if(FItems, [&](const TfrxExportFilterItem& I) { return I.Filter == Filter; });
}

const TfrxExportFilterItem* TfrxExportFilterCollection::GetExportFilterItem(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return &FItems[size_t(Index)];
}

TfrxObjectCollection* frxObjects() {
  // Built on the first call, so start-up code in other source files can register whatever the
  // order of static initialisation.
  static TfrxObjectCollection objects;
  return &objects;
}

TfrxPropertyEditorCollection* frxPropertyEditors() {
  static TfrxPropertyEditorCollection editors;
  return &editors;
}

TfrxExportFilterCollection* frxExportFilters() {
  static TfrxExportFilterCollection filters;
  return &filters;
}
