/*
 * Keeps named values in one flat list whose order carries the grouping: a name with a leading
 * blank opens a category, and the entries after it belong to it. Look-ups go through IndexOf, so
 * headers and variables share one name space and the first match wins. Loading and saving pass the
 * entries through TfrxXMLSerializer as "item" elements in list order. TfrxArray uses the same
 * entries without categories, keyed by the text of a value.
 */
#include "report/Variables.h"

#include "platform/rtl/Streams.h"
#include "report/Serializer.h"
#include "report/XMLDocument.h"

namespace {

bool IsHeader(const String& Name) { return Name.startsWith(QLatin1Char(' ')); }

}  // namespace

// The class given here is what the collection creates, and the casts in Add, Insert and Items rely
// on it.
TfrxVariables::TfrxVariables() : TCollection(TfrxVariable::StaticClass()) {}

int TfrxVariables::IndexOf(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Variant TfrxVariables::Variables(const String& Name) const {
  const int i = IndexOf(Name);
  return i < 0 ? Variant::Null() : Items(i)->Value();
}

void TfrxVariables::SetVariables(const String& Name, const Variant& Value) {
  const int i = IndexOf(Name);
  // A new variable lands at the end and so falls into the last category, if there is one.
  TfrxVariable* v = i >= 0 ? Items(i) : Add();
  if (i < 0) v->SetName(Name);
  v->SetValue(Value);
}

int TfrxVariables::CategoryIndex(const String& Category) const { return IndexOf(QLatin1Char(' ') + Category); }

int TfrxVariables::CategoryEnd(int Header) const {
  int i = Header + 1;
  while (i < Count() && !IsHeader(Items(i)->Name()) && !Items(i)->Name().isEmpty()) ++i;
  return i;
}

void TfrxVariables::AddVariable(const String& ACategory, const String& AName, const Variant& AValue) {
  const int header = CategoryIndex(ACategory);
  if (header < 0) return;
  // The name is sought in all categories: a variable found elsewhere gets the value but stays
  // where it is.
  const int existing = IndexOf(AName);
  if (existing >= 0) {
    Items(existing)->SetValue(AValue);
    return;
  }
  // With " A", "x", " B" and category A, end is 2, so the new entry goes in before " B".
  const int end = CategoryEnd(header);
  TfrxVariable* v = end >= Count() ? Add() : Insert(end);
  v->SetName(AName);
  v->SetValue(AValue);
}

void TfrxVariables::DeleteVariable(const String& Name) {
  const int i = IndexOf(Name);
  if (i >= 0) Delete(i);
}

void TfrxVariables::DeleteCategory(const String& Name) {
  const int header = CategoryIndex(Name);
  if (header < 0) return;
  // Unnamed entries do not stop this run as they do in CategoryEnd; they go with the category.
  int end = header + 1;
  while (end < Count() && !IsHeader(Items(end)->Name())) ++end;
  // From the back, so that the indexes still to be deleted keep their meaning.
  for (int i = end - 1; i >= header; --i) Delete(i);
}

void TfrxVariables::GetCategoriesList(TStrings* List, bool ClearList) const {
  if (ClearList) List->Clear();
  for (int i = 0; i < Count(); ++i) {
    const String& name = Items(i)->Name();
    if (IsHeader(name)) List->Add(name.mid(1, 255));
  }
}

void TfrxVariables::GetVariablesList(const String& Category, TStrings* List) const {
  List->Clear();
  int from = 0;
  if (!Category.isEmpty()) {
    const int header = CategoryIndex(Category);
    if (header < 0) return;
    from = header + 1;
  }
  for (int i = from; i < Count(); ++i) {
    const String& name = Items(i)->Name();
    if (IsHeader(name) || name.isEmpty()) break;
    List->Add(name);
  }
}

void TfrxVariables::LoadFromFile(const String& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TfrxVariables::LoadFromStream(TStream* Stream) {
  // Emptied first, so a document with another root leaves no variables.
  Clear();
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream);
  if (doc.Root()->Name().compare(QLatin1StringView("variables"), Qt::CaseInsensitive) == 0)
    LoadFromXMLItem(doc.Root(), doc.OldVersion());
}

void TfrxVariables::LoadFromXMLItem(TfrxXMLItem* Item, bool OldXMLFormat) {
  Clear();
  TfrxXMLSerializer serializer(nullptr);
  serializer.SetOldFormat(OldXMLFormat);
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    if (child->Name().compare(QLatin1StringView("item"), Qt::CaseInsensitive) != 0) continue;
    // Names are not compared here: of two equal ones in the file both are kept, and IndexOf finds
    // the first.
    serializer.XMLToObj(child->Text(), Add());
  }
}

void TfrxVariables::SaveToFile(const String& FileName) {
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

void TfrxVariables::SaveToStream(TStream* Stream) {
  TfrxXMLDocument doc;
  doc.SetAutoIndent(true);
  doc.Root()->SetName(QStringLiteral("variables"));
  SaveToXMLItem(doc.Root());
  doc.SaveToStream(Stream);
}

void TfrxVariables::SaveToXMLItem(TfrxXMLItem* Item) {
  TfrxXMLSerializer serializer(nullptr);
  for (int i = 0; i < Count(); ++i) Item->Add(QStringLiteral("item"))->SetText(serializer.ObjToXML(Items(i)));
}

TfrxArray::TfrxArray() : TCollection(TfrxVariable::StaticClass()) {}

int TfrxArray::IndexOf(const Variant& Name) const {
  // Keys are compared as texts, so the number 1 and the text "1" name the same entry.
  const String key = VarToStr(Name);
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name().compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Variant TfrxArray::Variables(const Variant& Index) const {
  const int i = IndexOf(Index);
  return i < 0 ? Variant::Null() : Items(i)->Value();
}

void TfrxArray::SetVariables(const Variant& Index, const Variant& Value) {
  const int i = IndexOf(Index);
  TfrxVariable* v = i >= 0 ? Items(i) : static_cast<TfrxVariable*>(Add());
  if (i < 0) v->SetName(VarToStr(Index));
  v->SetValue(Value);
}

TfrxVariables* frxGlobalVariables() {
  // Created on the first call and shared from then on; the caller must not free it.
  static TfrxVariables variables;
  return &variables;
}

RTL_CLASS_IMPL(TfrxVariable)
RTL_CLASS_IMPL(TfrxVariables)
RTL_CLASS_IMPL(TfrxArray)
