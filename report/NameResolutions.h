#pragma once
// TfrxNameResolutions: the names a report's name chain has met, each split
// once into its data source and field when it is `alias."field"`, with the
// data source that alias named and the slot where that data source keeps
// the field. Every text of every row asks for the same few names, so the
// next read of a name neither splits it, nor looks its data source up, nor
// searches the data source's fields.
//
//   TfrxResolvedName& e = names.Find(Expr);
//   if (e.NamesStamp != frxDataSetNamesStamp()) ...   // find e.DataSet again
//   Value = e.DataSet->GetValue(e.Field, e.Slot);
//
// A data source found by its alias is found again whenever any data source
// was named, renamed, freed, added to or removed from a report's list
// (frxDataSetNamesStamp); the data source itself tells when its fields
// changed (the slot's stamp). A name asked for again in the same string (a
// text object's expression, a compiled expression's argument to Get) is
// found by where its characters lie, without hashing it.

#include "platform/rtl/Classes.h"
#include "report/DataSources.h"

#include <QHash>

#include <array>
#include <deque>

struct TfrxResolvedName {
  String Text;
  // Empty unless the text is `alias."field"` as a whole.
  String Alias;
  String Field;
  // The data source of Alias as found under NamesStamp (0: not yet).
  quint64 NamesStamp = 0;
  TfrxDataSet* DataSet = nullptr;
  TfrxFieldSlot Slot;
};

class TfrxNameResolutions {
 public:
  using TEntry = TfrxResolvedName;

  // The entry of Name, made (and split) on first sight.
  TEntry& Find(const String& Name) {
    // A set of kWays places a string may be kept in, the one its hash names
    // first, the latest met first: a few strings whose places share a set
    // (where the heap happened to put them) do not push each other out at
    // every row.
    const size_t set = Bucket(Name) & ~(kWays - 1);
    for (size_t k = 0; k < kWays; ++k)
      if (Holds(FRecent[set + k], Name)) return *FRecent[set + k].Entry;
    TEntry& e = Lookup(Name);
    // Only texts whose characters are counted (the copy kept here shares
    // them, so they cannot change in place) are found by their place.
    if (Name.data_ptr().isMutable()) {
      for (size_t k = kWays - 1; k > 0; --k) FRecent[set + k] = std::move(FRecent[set + k - 1]);
      FRecent[set] = {Name, &e};
    }
    return e;
  }
  int Count() const { return int(FEntries.size()); }
  // Past a few thousand names the entries are forgotten, but not while an
  // entry is in use across a call that may ask for names (a data source's
  // own handler reading its field): Hold(true) ... Hold(false) around it.
  void Hold(bool Value) { FHeld += Value ? 1 : -1; }

 private:
  static constexpr size_t kRecent = 256;
  static constexpr size_t kWays = 4;
  // Texts lie close together: their places are spread by a multiplicative
  // hash.
  static size_t Bucket(const String& Name) {
    const auto p = quint64(reinterpret_cast<quintptr>(Name.constData()));
    return size_t((p * 0x9E3779B97F4A7C15ull) >> 56);
  }
  TEntry& Lookup(const String& Name);

  // A string met lately (the same name may come in several strings) and
  // its entry.
  struct TRecent {
    String Text;
    TEntry* Entry = nullptr;
  };

  static bool Holds(const TRecent& Recent, const String& Name) {
    return Recent.Entry && Recent.Text.data_ptr().isSharedWith(Name.data_ptr()) &&
           Recent.Text.constData() == Name.constData() && Recent.Text.size() == Name.size();
  }

  QHash<String, TEntry*> FIndex;
  std::deque<TEntry> FEntries;
  std::array<TRecent, kRecent> FRecent{};
  int FHeld = 0;
};
