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
#include <vector>

class TfsMethodHelper;
struct TfrxResolvedName;

// A part of a plain expression computed as its compiled function computes
// it, without the script's calls and designators: a literal (its value as
// the script reads it), a field in angle brackets (the name handed to Get),
// a call of a library function on its arguments, or one of the operators
// + - * / on two operands, computed by the script's own operator function.
// The operands are computed left to right, a call's arguments all before
// the call, as the script does.
struct TfrxDirectNode {
  enum TKind : unsigned char { dnConst, dnField, dnCall, dnOperator };
  TKind Kind = dnConst;
  Variant Value;
  String Ref;
  TfsMethodHelper* Method = nullptr;
  Variant (*Operator)(const Variant& Left, const Variant& Right) = nullptr;
  // A field's entry of the name chain (nullptr: Ref is asked for by name).
  TfrxResolvedName* Named = nullptr;
  // A call's arguments; an operator's left and right operand.
  std::vector<TfrxDirectNode> Operands;
};

// The value of an expression that reads nothing but data fields, kept with
// the read stamps of the fields (TfrxDataSet::ReadStamp) it was computed
// under: a text object and a total of the same expression compute it once a
// row. Shared by the texts that differ only in outer brackets and spaces.
struct TfrxKeptValue {
  // The most fields a kept expression reads.
  static constexpr int kMaxReads = 8;
  using TStamps = std::array<quint64, kMaxReads>;
  // The names `alias."field"` the expression reads, each an entry of the
  // same resolutions, and their read stamps when Value was computed.
  std::vector<TfrxResolvedName*> Reads;
  TStamps Stamps{};
  // The fields' slots' stamps then: a name that finds another field of the
  // same record (the data source's field list changed) is read again.
  TStamps SlotStamps{};
  Variant Value;
  bool Valid = false;
  bool ConvertNulls = false;  // the engine option it was computed under
  // Values computed and kept, and kept values used: a value that no other
  // text uses again is soon no longer kept (it would only cost its stamps).
  int Stores = 0;
  int Hits = 0;
  bool Worth() const { return Hits > 0 || Stores < 8; }
  // A plain expression whose parts the report can compute itself (Tree) is
  // computed without running its compiled function, once the script has
  // compiled its text (Compiled): the text's type errors stay the script's.
  bool Direct = false;
  bool Compiled = false;
  TfrxDirectNode Tree;
};

struct TfrxResolvedName {
  String Text;
  // Empty unless the text is `alias."field"` as a whole.
  String Alias;
  String Field;
  // The data source of Alias as found under NamesStamp (0: not yet).
  quint64 NamesStamp = 0;
  TfrxDataSet* DataSet = nullptr;
  TfrxFieldSlot Slot;
  // The type a Null value of the field converts by, found under the slot's
  // stamp SlotTypeStamp (0: not yet).
  quint64 SlotTypeStamp = 0;
  TfrxFieldType SlotType = fftNumeric;
  // Whether the text is an identifier (-1: not known yet).
  signed char Identifier = -1;
  // For a text that is an expression: whether its value can be kept (found
  // on first use, forgotten when a build prepares its script) and where.
  enum TKeep : unsigned char { kpUnknown, kpKept, kpNever };
  TKeep Keep = kpUnknown;
  TfrxKeptValue* Kept = nullptr;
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
  // Counts the times the entries were forgotten.
  quint64 Flushes() const { return FFlushes; }
  // The kept value of the expressions whose key is Key, made empty on
  // first use; it lives as long as the entries do.
  TfrxKeptValue& KeptFor(const String& Key);
  // Every entry's keeping found again, every kept value dropped.
  void ForgetKept();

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
  QHash<String, TfrxKeptValue*> FKeptIndex;
  std::deque<TfrxKeptValue> FKept;
  std::array<TRecent, kRecent> FRecent{};
  int FHeld = 0;
  quint64 FFlushes = 0;
};
