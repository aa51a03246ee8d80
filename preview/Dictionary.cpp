/*
 * Keeps an append-only list of source names, and a hash that leads from a case-folded alias to its
 * row in that list. Lookups go from the alias through the hash to the row, which gives both the
 * name and the object. The sorted alias list is a cache: adding marks it stale and Names rebuilds
 * it. Clear empties all of these together, because the stored indexes and used runs mean nothing
 * without the rows.
 */
#include "preview/Dictionary.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "report/Component.h"

#include <algorithm>
#include <cstdint>

namespace {

// An alias as the sorted list compares it: each letter without its case.
String AliasKey(const String& Name) {
  String key = Name;
  for (QChar& c : key) c = c.toCaseFolded();
  return key;
}

}  // namespace

TfrxDictionary::TfrxDictionary()
    : FNames(std::make_unique<TStringList>()), FSourceNames(std::make_unique<TStringList>()) {
  FNames->SetSorted(true);
}

TfrxDictionary::~TfrxDictionary() = default;

void TfrxDictionary::Clear() {
  FNames->Clear();
  FNamesSorted = true;
  FAliases.clear();
  FIndex.clear();
  FSourceNames->Clear();
  // Runs left over here would make the numbering skip: with [1, 3) still recorded, the first "m"
  // after a Clear would become "m3" instead of "m1".
  FUsedRuns.clear();
}

void TfrxDictionary::Add(const String& Name, const String& SourceName, TfrxComponent* Obj) {
  const int index = FSourceNames->AddObject(SourceName, Obj);
  // An alias given twice keeps its first entry.
  const String key = AliasKey(Name);
  if (FIndex.contains(key)) return;
  FIndex.insert(key, index);
  FAliases.push_back({Name, index});
  FNamesSorted = false;
}

TStringList* TfrxDictionary::Names() const {
  if (!FNamesSorted) {
    std::vector<std::pair<String, int>> sorted = FAliases;
    // The sort is stable, so aliases that compare equal here stay in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& A, const auto& B) { return AnsiCompareText(A.first, B.first) < 0; });
    TUpdateLock lock(FNames.get());
    // With sorting off, the entries are appended in the order just computed instead of each being
    // inserted by search.
    FNames->SetSorted(false);
    FNames->Clear();
    // The object slot carries the row number in SourceNames, not a pointer, so it must not be
    // dereferenced.
    for (const auto& [name, index] : sorted) FNames->AddObject(name, reinterpret_cast<TObject*>(std::intptr_t(index)));
    FNames->SetSorted(true);
    FNamesSorted = true;
  }
  return FNames.get();
}

String TfrxDictionary::AddUnique(const String& Base, const String& SourceName, TfrxComponent* Obj) {
  const String name = CreateUniqueName(Base);
  Add(name, SourceName, Obj);
  return name;
}

String TfrxDictionary::CreateUniqueName(const String& Base) const {
  const auto used = [this, key = AliasKey(Base)](int I) { return FIndex.contains(key + QString::number(I)); };
  int i = 10000;
  while (i > 1 && !used(i)) i /= 2;
  // With m1 to m50 used, the halving passes 78 and stops at 39. The first call then steps to 51
  // and records [39, 51); once m51 is added, the next call jumps from 39 straight to 51 and needs
  // one more step to reach 52.
  std::pair<int, int>& run = FUsedRuns[Base];
  const bool inRun = run.first <= i && i < run.second;
  const int start = inRun ? run.first : i;
  if (inRun) i = run.second;
  while (used(i)) ++i;
  run = {start, i};
  return Base + QString::number(i);
}

int TfrxDictionary::SourceIndex(const String& Name) const { return FIndex.value(AliasKey(Name), -1); }

TfrxComponent* TfrxDictionary::GetObject(const String& Name) const {
  const int i = SourceIndex(Name);
  return i < 0 ? nullptr : static_cast<TfrxComponent*>(FSourceNames->Objects(i));
}

String TfrxDictionary::GetSourceName(const String& Name) const {
  const int i = SourceIndex(Name);
  return i < 0 ? String() : FSourceNames->Strings(i);
}
