#pragma once
// Small tables for the in-memory table data tests: a store built from
// (name, type, size) triples, records added from value lists, a column read
// back as a list, a notificator that records what it hears, and the message
// of an exception a call raises.

#include "grouping/MTIndex.h"
#include "grouping/MemTableData.h"
#include "grouping/RecordsListNotificator.h"
#include "platform/data/VariantValues.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

struct TFieldSpec {
  const char* Name;
  TFieldType Type;
  int Size = 0;
};

inline std::unique_ptr<TMemTableDataEh> MakeTable(std::initializer_list<TFieldSpec> Fields) {
  auto table = std::make_unique<TMemTableDataEh>(nullptr);
  for (const TFieldSpec& f : Fields)
    table->DataStruct()->BuildDataFieldForDef(QString::fromUtf8(f.Name), f.Type, f.Size, 0);
  return table;
}

// Adds a posted record with the values in field order (missing ones Null).
inline TMemoryRecordEh* AddRow(TMemTableDataEh* Table, std::initializer_list<Variant> Values) {
  TMemoryRecordEh* rec = Table->RecordsList()->NewRecord();
  int i = 0;
  for (const Variant& v : Values) rec->SetDataValue(i++, dvvValueEh, v);
  rec->Post();
  return rec;
}

// Edits field Field of the record at Index to Value and posts.
inline void EditRow(TMemTableDataEh* Table, int Index, int Field, const Variant& Value) {
  TMemoryRecordEh* rec = Table->RecordsList()->Rec(Index);
  rec->Edit();
  rec->SetDataValue(Field, dvvValueEh, Value);
  rec->Post();
}

// The current values of one field, in record order, as texts ("<null>" for
// Null).
inline std::vector<String> Column(TMemTableDataEh* Table, int Field) {
  std::vector<String> result;
  TRecordsListEh* list = Table->RecordsList();
  for (int i = 0; i < list->Count(); ++i) {
    const Variant v = list->Rec(i)->GetDataValue(Field, dvvValueEh);
    result.push_back(v.IsNull() ? QStringLiteral("<null>") : VarToStr(v));
  }
  return result;
}

inline std::vector<String> Texts(std::initializer_list<const char*> Items) {
  std::vector<String> result;
  for (const char* s : Items) result.push_back(QString::fromUtf8(s));
  return result;
}

// The index's items as (key text, record position) pairs.
inline std::vector<std::pair<String, int>> IndexItems(const TMTIndexEh* Index) {
  std::vector<std::pair<String, int>> result;
  for (int i = 0; i < Index->Count(); ++i) {
    const Variant v = Index->Item(i)->Value;
    result.emplace_back(v.IsNull() ? QStringLiteral("<null>") : AnyVarToStrEh(v), Index->Item(i)->RecIndex);
  }
  return result;
}

// A notificator that records the actions it hears.
class TRecordingNotificator : public TRecordsListNotificatorEh {
 public:
  TRecordingNotificator() : TRecordsListNotificatorEh(nullptr) {}
  std::vector<int> Actions;
  int StructChanges = 0;
  void DataEvent(TMemoryRecordEh*, int, TRecordsListNotification Action) override { Actions.push_back(int(Action)); }
  void StructChanged(TMemTableDataEh*) override { ++StructChanges; }
  int CountOf(int Action) const { return int(std::count(Actions.begin(), Actions.end(), Action)); }
};

// The message of the exception E that Fn raises ("" when none is raised).
template <typename E = Exception, typename F>
String MessageOf(F&& Fn) {
  try {
    Fn();
  } catch (const E& e) {
    return e.Message();
  }
  return String();
}
