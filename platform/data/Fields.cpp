// The dataset's field list.

#include "platform/data/Fields.h"

#include "platform/data/DBConsts.h"
#include "platform/data/Field.h"

#include <algorithm>

// Keeps a dataset's fields as an ordered list of pointers, searched from the front by name or
// number; adding, removing and moving change the list, not the field objects.
TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) DatabaseErrorMsg(FDataSet, SFieldIndexError);
  return FList[size_t(index)];
}

TField* TFields::FindField(const String& name) const {
  for (TField* f : FList)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

TField* TFields::FieldByName(const String& name) const {
  TField* f = FindField(name);
  if (!f) DatabaseErrorMsg(FDataSet, SFieldNotFound, name);
  return f;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  // Nothing here keeps numbers unique, so the first match in list order wins.
  for (TField* f : FList)
    if (f->FieldNo() == fieldNo) return f;
  return nullptr;
}

int TFields::IndexOf(const TField* field) const {
  auto it = std::find(FList.begin(), FList.end(), field);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

void TFields::Add(TField* field) {
  // Unnamed fields skip the check, so several can be listed at once.
  if (!field->FieldName().isEmpty() && FindField(field->FieldName()))
    DatabaseErrorMsg(FDataSet, SDuplicateFieldName, field->FieldName());
  FList.push_back(field);
}

void TFields::Remove(TField* field) {
  auto it = std::find(FList.begin(), FList.end(), field);
  if (it != FList.end()) FList.erase(it);
}

void TFields::Move(int from, int to) {
  TField* f = FList[size_t(from)];
  FList.erase(FList.begin() + from);
  // `to` counts after the removal, so it is the final index: Move(0, 2) turns A B C D into B C A
  // D. Both indexes must be in 0..Count()-1, as neither is checked.
  FList.insert(FList.begin() + to, f);
}
