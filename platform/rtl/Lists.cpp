/*
 * Implements a list of pointers, an owning list of objects and lists of strings with an object
 * beside each. TList reports items that come and go through Notify, and TObjectList frees objects
 * from there. TStrings builds searching, name=value access and text conversion on a few virtual
 * methods such as Get, Insert and Delete, and TStringList supplies the storage, sorting and change
 * events. A sorted TStringList is searched by halving, which holds only while its items stay in
 * CompareStrings order; hence it refuses Put, Insert and Move. BeginUpdate and EndUpdate nest and
 * fold the events of many changes into one pair.
 */
#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>

// ---- TList ----------------------------------------------------------------

TList::~TList() { Clear(); }

void TList::Error(int Index) const { ListIndexError(Index); }

// Shrinking goes through Delete from the end, so each item that is not null is notified; growing
// fills with nulls, which are not.
void TList::SetCount(int Value) {
  if (Value < 0) RaiseMsg<EListError>(SListCountError, Value);
  while (Count() > Value) Delete(Count() - 1);
  FList.resize(size_t(Value), nullptr);
}

// A capacity below Count raises, and reserve does not give memory back for a smaller one.
void TList::SetCapacity(int Value) {
  if (Value < Count()) RaiseMsg<EListError>(SListCapacityError, Value);
  FList.reserve(size_t(Value));
}

void* TList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) Error(Index);
  return FList[size_t(Index)];
}

void TList::SetItems(int Index, void* Item) {
  if (Index < 0 || Index >= Count()) Error(Index);
  void* old = FList[size_t(Index)];
  // Without this an owning list would free the object it goes on holding.
  if (old == Item) return;
  // Stored before the notifications, so they find the new item in place; the old item is reported
  // before the new one.
  FList[size_t(Index)] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

int TList::Add(void* Item) {
  FList.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) Error(Index);
  FList.insert(FList.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) Error(Index);
  void* item = FList[size_t(Index)];
  // The slot goes before the notification, so an object freed by it is no longer in the list while
  // its destructor runs.
  FList.erase(FList.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

// Takes out the first match only and returns its former index, or -1. The item counts as deleted,
// so an owning list frees it; Extract hands it over instead.
int TList::Remove(void* Item) {
  int i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

// Reports lnExtracted rather than lnDeleted, so TObjectList does not free the object and the
// caller now owns it. Returns null when the item is not in the list.
void* TList::Extract(void* Item) {
  int i = IndexOf(Item);
  if (i < 0) return nullptr;
  FList.erase(FList.begin() + i);
  Notify(Item, lnExtracted);
  return Item;
}

int TList::IndexOf(void* Item) const {
  auto it = std::find(FList.begin(), FList.end(), Item);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

void TList::Clear() {
  // Items leave one by one so that a notification may look at the list.
  while (!FList.empty()) Delete(Count() - 1);
  // Gives the storage back as well, which erasing alone does not do.
  FList.shrink_to_fit();
}

// The same items stay in the list, so there are no notifications.
void TList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) Error(Index1);
  if (Index2 < 0 || Index2 >= Count()) Error(Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

// NewIndex is the item's final position: moving 0 to 2 in A B C D gives B C A D. The vector is
// changed directly because Delete would make an owning list free the item.
void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (NewIndex < 0 || NewIndex >= Count()) Error(NewIndex);
  void* item = Items(CurIndex);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, item);
}

// Closes the gaps left by nulls and keeps the order of the rest. Nulls are not notified elsewhere
// either.
void TList::Pack() { FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end()); }

// Items that compare equal keep their order. Compare must order items consistently, as
// std::stable_sort requires.
void TList::Sort(const TListSortCompare& Compare) {
  std::stable_sort(FList.begin(), FList.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

void TList::Assign(const TList& Source) {
  // Clear would empty the source too.
  if (&Source == this) return;
  Clear();
  // Only the pointers are copied, so at most one of the two lists may own the objects.
  for (void* p : Source.FList) Add(p);
}

// ---- TObjectList ----------------------------------------------------------

TObjectList::~TObjectList() { Clear(); }

// Acts on lnDeleted only, so extracted items survive. The destructor calls Clear itself because by
// the time ~TList runs, a virtual call no longer reaches this version.
void TObjectList::Notify(void* Ptr, TListNotification Action) {
  if (FOwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
}

// A negative AStartAt starts at 0, and null items are passed over. AExact takes only AClass
// itself, otherwise descendants match too.
int TObjectList::FindInstanceOf(TClass AClass, bool AExact, int AStartAt) const {
  for (int i = std::max(AStartAt, 0); i < Count(); ++i) {
    TObject* o = Items(i);
    if (!o) continue;
    if (AExact ? o->ClassType() == AClass : o->InheritsFrom(AClass)) return i;
  }
  return -1;
}

// ---- TStrings -------------------------------------------------------------

void TStrings::Error(const String& Msg, int Data) const {
  // The number is filled in only where the message has a place for it; QString::arg warns when
  // there is none.
  throw EStringListError(Msg.contains(QLatin1String("%1")) ? Msg.arg(Data) : Msg);
}

void TStrings::IndexError(int Index) const { ListIndexError<EStringListError>(Index); }

// The object is fetched first because deleting the line drops it. TStringList replaces the text in
// place instead.
void TStrings::Put(int Index, const String& S) {
  TObject* o = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, o);
}

int TStrings::Add(const String& S) {
  int i = Count();
  Insert(i, S);
  return i;
}

// Uses the index Add returns, since a descendant may put the string somewhere other than the end.
int TStrings::AddObject(const String& S, TObject* AObject) {
  int i = Add(S);
  PutObject(i, AObject);
  return i;
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::AddStrings(const TStrings* Strings) {
  if (!Strings) return;
  TUpdateLock lock(this);
  // Taken once: when a list is added to itself, a count read on each pass would grow with it and
  // the loop would not end.
  const int n = Strings->Count();  // Strings may be this list
  for (int i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::Exchange(int Index1, int Index2) {
  TUpdateLock lock(this);
  String s = Get(Index1);
  TObject* o = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s);
  PutObject(Index2, o);
}

// NewIndex is checked before anything is removed, and Get checks CurIndex, so a bad index leaves
// the list unchanged. NewIndex is the position after the removal.
void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (NewIndex < 0 || NewIndex >= Count()) IndexError(NewIndex);
  TUpdateLock lock(this);
  String s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, s, o);
}

// Ignores case. IndexOf and IndexOfName compare through this method, so an override changes them
// as well.
int TStrings::CompareStrings(const String& S1, const String& S2) const { return AnsiCompareText(S1, S2); }

int TStrings::IndexOf(const String& S) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

// The name ends at the first separator: "A=B=C" has the name "A". Lines without a separator are
// passed over.
int TStrings::IndexOfName(const String& Name) const {
  for (int i = 0, n = Count(); i < n; ++i) {
    const String s = Get(i);
    const qsizetype p = s.indexOf(FNameValueSeparator);
    if (p >= 0 && CompareStrings(s.left(p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Compares the exact text, case included, unlike IndexOf; the objects play no part.
bool TStrings::Equals(const TStrings* Strings) const {
  if (!Strings || Strings->Count() != Count()) return false;
  for (int i = 0, n = Count(); i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TStrings*>(Source);
  // A null source or one that is not a TStrings is left to TPersistent.
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  TUpdateLock lock(this);
  Clear();
  // The text settings come along with the items. They are set after Clear and before the items are
  // added.
  FDelimiter = src->FDelimiter;
  FQuoteChar = src->FQuoteChar;
  FNameValueSeparator = src->FNameValueSeparator;
  FStrictDelimiter = src->FStrictDelimiter;
  FLineBreak = src->FLineBreak;
  AddStrings(src);
}

String TStrings::Names(int Index) const {
  const String s = Get(Index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.left(p) : String();
}

String TStrings::Values(const String& Name) const {
  int i = IndexOfName(Name);
  // Skips the name and its separator: for "Port=80" and the name "port", mid(5) gives "80".
  return i >= 0 ? Get(i).mid(Name.size() + 1) : String();
}

// An empty Value deletes the line, so a name with an empty value cannot be set this way. A found
// line takes the given spelling: setting "port" to "81" turns "Port=80" into "port=81".
void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  if (!Value.isEmpty()) {
    if (i < 0) i = Add(String());
    Put(i, Name + FNameValueSeparator + Value);
  } else if (i >= 0) {
    Delete(i);
  }
}

String TStrings::ValueFromIndex(int Index) const {
  // Lets the -1 of a failed IndexOfName be passed straight in.
  if (Index < 0) return String();
  const String s = Get(Index);
  const qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.mid(p + 1) : String();
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
  if (!Value.isEmpty()) {
    // A negative index adds a line, which has no name yet, so the result is "=" and the value with
    // the default separator.
    if (Index < 0) Index = Add(String());
    Put(Index, Names(Index) + FNameValueSeparator + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

// Each item ends with the line break, the last one too, so a list of one empty string differs from
// an empty list.
String TStrings::Text() const {
  String r;
  for (int i = 0, n = Count(); i < n; ++i) {
    r += Get(i);
    r += FLineBreak;
  }
  return r;
}

// CR LF, a lone CR and a lone LF each end a line, whatever FLineBreak is. A break at the very end
// adds no empty item: "a\r\nb\r\n" gives two items, "a\n\nb" gives three.
void TStrings::SetText(const String& Value) {
  TUpdateLock lock(this);
  Clear();
  const qsizetype n = Value.size();
  qsizetype p = 0;
  // The next CR and LF, each looked for again only once passed (the
  // library's own search is many times faster than a loop over the text).
  qsizetype cr = -2, lf = -2;
  while (p < n) {
    qsizetype start = p;
    // -2 means not searched yet and -1 none left, so a text without CR is searched for it once and
    // not again for every line.
    if (cr != -1 && cr < p) cr = Value.indexOf(QLatin1Char('\r'), p);
    if (lf != -1 && lf < p) lf = Value.indexOf(QLatin1Char('\n'), p);
    // A break that does not occur counts as the end of the text, which makes the rest the last
    // item.
    p = std::min(cr < 0 ? n : cr, lf < 0 ? n : lf);
    Add(Value.mid(start, p - start));
    if (p < n && Value[p] == QLatin1Char('\r')) ++p;
    if (p < n && Value[p] == QLatin1Char('\n')) ++p;
  }
}

// CommaText keeps its classic rules whatever the delimiter settings: ',' and
// '"', and blanks separate items too.
String TStrings::CommaText() const { return DelimitedTextWith(QLatin1Char(','), QLatin1Char('"'), false); }

void TStrings::SetCommaText(const String& Value) {
  SetDelimitedTextWith(Value, QLatin1Char(','), QLatin1Char('"'), false);
}

String TStrings::DelimitedText() const { return DelimitedTextWith(FDelimiter, FQuoteChar, FStrictDelimiter); }

void TStrings::SetDelimitedText(const String& Value) {
  SetDelimitedTextWith(Value, FDelimiter, FQuoteChar, FStrictDelimiter);
}

String TStrings::DelimitedTextWith(QChar Delim, QChar Quote, bool Strict) const {
  const int n = Count();
  // A single empty item is written as two quotes, since plain empty text would read back as no
  // items.
  if (n == 1 && Get(0).isEmpty()) return String(2, Quote);
  String r;
  for (int i = 0; i < n; ++i) {
    String s = Get(i);
    // Quotes only what would not read back as one item. With ',' and '"', "a b" is quoted unless
    // Strict is set, as a blank would otherwise split it.
    const bool quote = std::any_of(s.begin(), s.end(), [&](QChar c) {
      return c == Quote || c == Delim || (!Strict && c.unicode() <= ' ') || c.unicode() == 0;
    });
    if (quote) s = AnsiQuotedStr(s, Quote);
    if (i > 0) r += Delim;
    r += s;
  }
  return r;
}

// Unless Strict is set, blanks separate items and those around a delimiter are dropped: "a b, c"
// gives a, b and c. With Strict it gives "a b" and " c".
void TStrings::SetDelimitedTextWith(const String& Value, QChar Delim, QChar Quote, bool Strict) {
  auto blank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; };
  TUpdateLock lock(this);
  Clear();
  const qsizetype n = Value.size();
  qsizetype p = 0;
  if (!Strict)
    while (p < n && blank(Value[p])) ++p;
  while (p < n) {
    String s;
    if (Value[p] == Quote) {
      String rest;
      s = AnsiExtractQuotedStr(Value.mid(p), Quote, &rest);
      // Turns what is left over into a position in Value: for "\"a b\",c" of 7 characters the rest
      // is ",c", so p is 5, the comma.
      p = n - rest.size();
    } else {
      const qsizetype start = p;
      while (p < n && Value[p] != Delim && (Strict || Value[p].unicode() > ' ')) ++p;
      s = Value.mid(start, p - start);
    }
    Add(s);
    if (!Strict)
      while (p < n && blank(Value[p])) ++p;
    if (p < n && Value[p] == Delim) {
      if (p + 1 == n) Add(String());  // a trailing delimiter ends with an empty item
      ++p;
      if (!Strict)
        while (p < n && blank(Value[p])) ++p;
    }
  }
}

void TStrings::BeginUpdate() {
  // Called before the count goes up, because Changing is silent while the count is above 0;
  // EndUpdate lowers the count first for the same reason.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the count does not go below 0.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

// ---- TStringList ----------------------------------------------------------

TStringList::~TStringList() {
  // The handlers are dropped first, so an object's destructor that touches this list cannot set
  // off an event while the list is being destroyed.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (Item& it : FList) FreeAndNil(it.O);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

String TStringList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FList[size_t(Index)].S;
}

void TStringList::Put(int Index, const String& S) {
  // New text in place could break the order that Find depends on.
  if (FSorted) Error(String::fromUtf8(SSortedListError), 0);
  if (Index < 0 || Index >= Count()) IndexError(Index);
  Changing();
  FList[size_t(Index)].S = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FList[size_t(Index)].O;
}

// Permitted on a sorted list, since the order depends on the text alone.
void TStringList::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  Changing();
  FList[size_t(Index)].O = AObject;
  Changed();
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int index = Count();
  // An unsorted list skips Find and appends at Count. In a sorted one Find also sets index when
  // there is no match, to the place where S belongs.
  if (FSorted && Find(S, index)) {
    // The existing item keeps its object; AObject is not stored and stays with the caller.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) Error(RtlMsg(SDuplicateString), 0);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) Error(String::fromUtf8(SSortedListError), 0);
  if (Index < 0 || Index > Count()) IndexError(Index);
  InsertItem(Index, S, AObject);
}

// Makes no checks of its own: InsertObject has checked the index, and AddObject has it from Count
// or Find. This is how a sorted list takes new items while refusing Insert.
void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, Item{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  Changing();
  TObject* o = FList[size_t(Index)].O;
  FList.erase(FList.begin() + Index);
  // Freed after the slot is gone but before Changed, so handlers do not come across the object.
  if (FOwnsObjects) delete o;
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<Item> old;
  // The items are moved aside first, so destructors that look at the list find it empty.
  old.swap(FList);
  if (FOwnsObjects)
    for (Item& it : old) delete it.O;
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) IndexError(Index1);
  if (Index2 < 0 || Index2 >= Count()) IndexError(Index2);
  Changing();
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (FSorted) Error(String::fromUtf8(SSortedListError), 0);
  if (CurIndex < 0 || CurIndex >= Count()) IndexError(CurIndex);
  if (NewIndex < 0 || NewIndex >= Count()) IndexError(NewIndex);
  Changing();
  Item item = std::move(FList[size_t(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  // NewIndex counts positions after the removal, as in TList::Move.
  FList.insert(FList.begin() + NewIndex, std::move(item));
  Changed();
}

int TStringList::IndexOf(const String& S) const {
  // Halving needs the sorted order; an unsorted list is read through from the start.
  if (!FSorted) return TStrings::IndexOf(S);
  int index = -1;
  return Find(S, index) ? index : -1;
}

void TStringList::SetCapacity(int Value) {
  // A value below Count is ignored here, where TList raises.
  if (Value >= Count()) FList.reserve(size_t(Value));
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// Index gets the match, or the place to insert S: looking for "d" in a, c, e moves l to 2 and ends
// with Index 2 and false. The list must be in CompareStrings order.
bool TStringList::Find(const String& S, int& Index) const {
  bool found = false;
  int l = 0, h = Count() - 1;
  while (l <= h) {
    int i = (l + h) / 2;
    int c = CompareStrings(FList[size_t(i)].S, S);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      if (c == 0) {
        found = true;
        // Ends the search at this match. With dupAccept it goes on to the left instead, so Index
        // is the first of several equal items.
        if (FDuplicates != dupAccept) l = i;
      }
    }
  }
  Index = l;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList* List, int a, int b) {
    return List->CompareStrings(List->FList[size_t(a)].S, List->FList[size_t(b)].S);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // Fewer than two items need no sorting, and no events are raised.
  if (Count() < 2) return;
  Changing();
  // Sort positions, comparing through the callback by index as the original
  // does, then rearrange the items.
  std::vector<int> order(FList.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  // Only positions are sorted, so the items stay put while Compare reads them by index. For b, c,
  // a the order becomes 2, 0, 1, and the loop below collects a, b, c.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(FList.size());
  for (int i : order) sorted.push_back(std::move(FList[size_t(i)]));
  FList.swap(sorted);
  Changed();
}

// Existing items are sorted before the flag is set; duplicates already in the list stay, whatever
// FDuplicates says. Turning it off leaves the order as it is.
void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // CompareStrings now orders differently, so the items are sorted again to keep Find working.
  if (FSorted) Sort();
}

RTL_CLASS_IMPL(TList)
RTL_CLASS_IMPL(TObjectList)
RTL_CLASS_IMPL(TStrings)
RTL_CLASS_IMPL(TStringList)
