#pragma once
// TfrxDictionary: the aliases of the prepared pages' source objects. Each
// alias ("m1", "b3") names one source object and its source name
// ("Page0.Memo1": the source page's index and the object's name).
//
//   String a = dict.AddUnique("m", "Page0.Memo1", memo);   // "m1"
//   dict.GetObject("M1") == memo;                           // any case
//
// Names keeps the aliases sorted without regard to case, each pointing at
// its entry of SourceNames, which keeps the insertion order. The aliases
// are found through a hash of their case-folded letters (as the sorted list
// compares them) and sorted only when Names is asked for: a page of 100,000
// objects took a sorted insertion each, every one moving half the list.

#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"

#include <QHash>

#include <memory>
#include <utility>
#include <vector>

class TfrxComponent;

class TfrxDictionary {
 public:
  TfrxDictionary();
  ~TfrxDictionary();
  TfrxDictionary(const TfrxDictionary&) = delete;
  TfrxDictionary& operator=(const TfrxDictionary&) = delete;

  void Clear();
  void Add(const String& Name, const String& SourceName, TfrxComponent* Obj);
  // CreateUniqueName(Base), then Add; returns the alias.
  String AddUnique(const String& Base, const String& SourceName, TfrxComponent* Obj);
  // Base followed by a number not yet used: a halving probe from 10000 finds
  // the highest used number range, then the first free number above it
  // (past the numbers of Base already known to be used, so that a page of
  // many objects of one base takes time linear in their number).
  String CreateUniqueName(const String& Base) const;
  TfrxComponent* GetObject(const String& Name) const;
  // "" when the alias is unknown.
  String GetSourceName(const String& Name) const;

  TStringList* Names() const;
  TStringList* SourceNames() const { return FSourceNames.get(); }

 private:
  int SourceIndex(const String& Name) const;

  // Sorted on demand from FAliases (each once, in the order first added).
  TOwnedPtr<TStringList> FNames;
  mutable bool FNamesSorted = true;
  std::vector<std::pair<String, int>> FAliases;  // alias, index in FSourceNames
  QHash<String, int> FIndex;                     // case-folded alias: index in FSourceNames
  TOwnedPtr<TStringList> FSourceNames;
  // Per base, numbers [first, end) that CreateUniqueName found used (aliases
  // are only taken out all at once, by Clear).
  mutable QHash<String, std::pair<int, int>> FUsedRuns;
};
