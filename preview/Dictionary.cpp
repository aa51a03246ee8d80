#include "preview/Dictionary.h"

#include "report/Component.h"

#include <cstdint>

TfrxDictionary::TfrxDictionary()
    : FNames(std::make_unique<TStringList>()), FSourceNames(std::make_unique<TStringList>()) {
  FNames->SetSorted(true);
}

TfrxDictionary::~TfrxDictionary() = default;

void TfrxDictionary::Clear() {
  FNames->Clear();
  FSourceNames->Clear();
  FUsedRuns.clear();
}

void TfrxDictionary::Add(const String& Name, const String& SourceName, TfrxComponent* Obj) {
  const int index = FSourceNames->AddObject(SourceName, Obj);
  FNames->AddObject(Name, reinterpret_cast<TObject*>(std::intptr_t(index)));
}

String TfrxDictionary::AddUnique(const String& Base, const String& SourceName, TfrxComponent* Obj) {
  const String name = CreateUniqueName(Base);
  Add(name, SourceName, Obj);
  return name;
}

String TfrxDictionary::CreateUniqueName(const String& Base) const {
  int found;
  int i = 10000;
  while (i > 1 && !FNames->Find(Base + QString::number(i), found)) i /= 2;
  std::pair<int, int>& run = FUsedRuns[Base];
  const bool inRun = run.first <= i && i < run.second;
  const int start = inRun ? run.first : i;
  if (inRun) i = run.second;
  while (FNames->Find(Base + QString::number(i), found)) ++i;
  run = {start, i};
  return Base + QString::number(i);
}

int TfrxDictionary::SourceIndex(const String& Name) const {
  int found;
  if (!FNames->Find(Name, found)) return -1;
  return int(reinterpret_cast<std::intptr_t>(FNames->Objects(found)));
}

TfrxComponent* TfrxDictionary::GetObject(const String& Name) const {
  const int i = SourceIndex(Name);
  return i < 0 ? nullptr : static_cast<TfrxComponent*>(FSourceNames->Objects(i));
}

String TfrxDictionary::GetSourceName(const String& Name) const {
  const int i = SourceIndex(Name);
  return i < 0 ? String() : FSourceNames->Strings(i);
}
