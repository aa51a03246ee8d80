/*
 * Supplies reports with records, from event handlers or from a database table, behind one set of
 * cursor calls (Open, First, Next, Eof, GetValue). Data sources enter a process-wide list when
 * built, and lookups by user name walk it. A table source takes over the table's open and close
 * events in Initialize, fills its visible fields on opening and gives the events back in Finalize
 * or its destructor. Reads open the source when needed, and found fields are remembered under a
 * stamp that is renewed when the field list or the table changes. Report objects refer to a source
 * through a link holding both pointer and name.
 */
#include "report/DataSources.h"

#include "platform/data/BlobFields.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/Report.h"
#include "report/Resources.h"
#include "report/WideStrings.h"

namespace {

String Quoted(const String& UserName, const String& Index) {
  return UserName + QStringLiteral(".\"") + Index + QLatin1Char('"');
}

// Stamps come from one counter: no two field lists ever share one.
quint64 NextStamp() {
  static quint64 stamp = 0;
  // The first stamp is 1, so a slot stamped 0 matches no field list.
  return ++stamp;
}

// Moves on when a user name is set, so that a result remembered by name can be checked by
// comparing one number.
quint64 NamesStamp = 1;

}  // namespace

quint64 frxDataSetNamesStamp() { return NamesStamp; }
void frxDataSetNamesChanged() { ++NamesStamp; }

// ---- dialog component -------------------------------------------------------------

TfrxDialogComponent::TfrxDialogComponent(TComponent* AOwner) : TfrxReportComponent(AOwner) {
  SetWidth(28);
  SetHeight(28);
  // Components start with csPreviewVisible, so it has to be taken out here.
  ExcludeComponentStyle(csPreviewVisible);
}

TfrxCustomDatabase::TfrxCustomDatabase(TComponent* AOwner) : TfrxDialogComponent(AOwner) {}

// ---- the global list ----------------------------------------------------------------

TfrxGlobalDataSetList* frxDataSetList() {
  // Built on the first call, so a data source created during static initialisation already finds
  // the list.
  static TfrxGlobalDataSetList list;
  return &list;
}

// The given DataSet is the fallback: it comes back when no listed source matches, and unsearched
// when there is no Owner. An empty name gives nullptr even if a fallback was passed.
TfrxDataSet* frxFindDataSet(TfrxDataSet* DataSet, const String& Name, TComponent* Owner) {
  if (Name.isEmpty()) return nullptr;
  if (!Owner) return DataSet;
  const bool ownerIsReport = dynamic_cast<TfrxReport*>(Owner) != nullptr;
  TList* list = frxDataSetList();
  for (int i = 0; i < list->Count(); ++i) {
    auto* ds = static_cast<TfrxDataSet*>(list->Items(i));
    // A report does not see sources owned by another report, so two reports may each own a
    // "Customers". Sources with any other owner, or none, stay visible to it.
    if (ownerIsReport && dynamic_cast<TfrxReport*>(ds->Owner()) && ds->Owner() != Owner) continue;
    if (ds->UserName().compare(Name, Qt::CaseInsensitive) == 0) return ds;
  }
  return DataSet;
}

void frxGetDataSetList(TStrings* List) {
  List->Clear();
  TList* list = frxDataSetList();
  for (int i = 0; i < list->Count(); ++i) {
    auto* ds = static_cast<TfrxDataSet*>(list->Items(i));
    // Disabled sources are left out here, although frxFindDataSet still finds them by name.
    if (!ds->UserName().isEmpty() && ds->Enabled()) List->AddObject(ds->UserName(), ds);
  }
}

// ---- TfrxDataSet ----------------------------------------------------------------------

TfrxDataSet::TfrxDataSet(TComponent* AOwner) : TfrxDialogComponent(AOwner) {
  // The source is listed before it has a user name. Until it gets one no lookup matches it,
  // because frxFindDataSet refuses an empty name.
  TfrxDataSetListLock lock(frxDataSetList());
  frxDataSetList()->Add(this);
}

TfrxDataSet::~TfrxDataSet() {
  // The report and the bands that name it hear of it while it is whole.
  BeforeDestruction();
  TfrxDataSetListLock lock(frxDataSetList());
  frxDataSetList()->Remove(this);
}

void TfrxDataSet::SetName(const String& NewName) {
  TfrxDialogComponent::SetName(NewName);
  // Only the first component name becomes the user name. Renaming "Customers" to "Customers1"
  // later leaves UserName at "Customers", so references by user name still hold.
  if (!NewName.isEmpty() && FUserName.isEmpty()) {
    FUserName = NewName;
    frxDataSetNamesChanged();
  }
}

void TfrxDataSet::SetUserName(const String& Value) {
  if (Value.trimmed().isEmpty()) throw Exception(frxResources()->Get(QStringLiteral("prInvProp")));
  FUserName = Value;
  frxDataSetNamesChanged();
}

String TfrxDataSet::GetDisplayText(const String&) { return String(); }
int TfrxDataSet::GetDisplayWidth(const String&) { return 10; }
TfrxFieldType TfrxDataSet::GetFieldType(const String&) { return fftNumeric; }
Variant TfrxDataSet::GetValue(const String&) { return Variant::Null(); }

void TfrxDataSet::Open() {
  if (OnOpen) OnOpen(this);
}

void TfrxDataSet::Close() {
  if (OnClose) OnClose(this);
}

void TfrxDataSet::First() {
  FRecNo = 0;
  FEof = false;
  if (OnFirst) OnFirst(this);
}

void TfrxDataSet::Next() {
  FEof = false;
  ++FRecNo;
  // With a count of 3 the records are 0, 1 and 2. The third Next reaches 3, steps back to 2 and
  // sets FEof, so the record number stays on the last record and OnNext does not run.
  if (RangeEnd() == reCount && FRecNo >= RangeEndCount()) {
    FRecNo = RangeEndCount() - 1;
    FEof = true;
    return;
  }
  if (OnNext) OnNext(this);
}

void TfrxDataSet::Prior() {
  --FRecNo;
  if (OnPrior) OnPrior(this);
}

bool TfrxDataSet::Eof() {
  // A count of 0 is at its end right after First. Without reCount the answer starts as false, and
  // for a source that does not override Eof only OnCheckEOF can then end the loop.
  bool result = RangeEnd() == reCount && (FRecNo >= RangeEndCount() || FEof);
  if (OnCheckEOF) OnCheckEOF(this, result);
  return result;
}

// The count is known only when the range runs from the first record to a fixed count; 0 otherwise
// stands for unknown, not for empty.
int TfrxDataSet::RecordCount() { return RangeBegin() == rbFirst && RangeEnd() == reCount ? RangeEndCount() : 0; }

bool TfrxDataSet::HasField(const String& FieldName) {
  TStringList list;
  // Searches the names on offer, which for a table with aliases are the aliases and not the
  // table's field names.
  GetFieldList(&list);
  return list.IndexOf(FieldName) >= 0;
}

// ---- TfrxUserDataSet ---------------------------------------------------------------------

TfrxUserDataSet::TfrxUserDataSet(TComponent* AOwner) : TfrxDataSet(AOwner), FFields(std::make_unique<TStringList>()) {}

TfrxUserDataSet::~TfrxUserDataSet() = default;

TStrings* TfrxUserDataSet::Fields() const { return FFields.get(); }
void TfrxUserDataSet::SetFields(TStrings* Value) { FFields->Assign(Value); }

Variant TfrxUserDataSet::GetValue(const String& Index) {
  Variant v = Variant::Null();
  if (OnGetValue) OnGetValue(Index, v);
  // Both handlers work on the same value: the second receives what the first left and has the last
  // word.
  if (OnNewGetValue) OnNewGetValue(this, Index, v);
  return v;
}

String TfrxUserDataSet::GetDisplayText(const String& Index) {
  String result;
  if (OnGetValue) {
    Variant v = Variant::Null();
    OnGetValue(Index, v);
    result = VarToStr(v);
  }
  if (OnNewGetValue) {
    // Here each handler starts from its own Null, and the last one installed decides the text.
    Variant v = Variant::Null();
    OnNewGetValue(this, Index, v);
    result = VarToStr(v);
  }
  return result;
}

void TfrxUserDataSet::GetFieldList(TStrings* List) { List->Assign(FFields.get()); }
int TfrxUserDataSet::FieldsCount() { return FFields->Count(); }

// ---- TfrxCustomDBDataSet -----------------------------------------------------------------

TfrxCustomDBDataSet::TfrxCustomDBDataSet(TComponent* AOwner)
    : TfrxDataSet(AOwner), FAliases(std::make_unique<TStringList>()), FFields(std::make_unique<TStringList>()) {
  FFields->SetSorted(true);
  // A name added twice is dropped silently and keeps its first entry. Being sorted, the list's
  // indexes do not follow the field order of the table.
  FFields->SetDuplicates(dupIgnore);
  FieldsChanged();
  // Any edit of the list renews the stamp, which outdates the slots filled from it. The direct
  // call above gives the list its first stamp.
  FFields->OnChange = [this](TObject*) { FieldsChanged(); };
}

void TfrxCustomDBDataSet::FieldsChanged() { FFieldsStamp = NextStamp(); }

TfrxCustomDBDataSet::~TfrxCustomDBDataSet() = default;

TStrings* TfrxCustomDBDataSet::FieldAliases() const { return FAliases.get(); }
void TfrxCustomDBDataSet::SetFieldAliases(TStrings* Value) { FAliases->Assign(Value); }

// Alias lines read "Field=Alias", split at the first "=". With "CUST_NO=Customer", "customer"
// gives "CUST_NO"; a name without an alias comes back unchanged, so callers may pass either kind.
String TfrxCustomDBDataSet::ConvertAlias(const String& Alias) const {
  for (int i = 0; i < FAliases->Count(); ++i) {
    const String line = FAliases->Get(i);
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq < 0) continue;
    if (line.mid(eq + 1).compare(Alias, Qt::CaseInsensitive) == 0) return line.left(eq);
  }
  return Alias;
}

// The reverse of ConvertAlias: "cust_no" gives "Customer" for the same line.
String TfrxCustomDBDataSet::GetAlias(const String& FieldName) const {
  for (int i = 0; i < FAliases->Count(); ++i) {
    const String line = FAliases->Get(i);
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq < 0) continue;
    if (line.left(eq).compare(FieldName, Qt::CaseInsensitive) == 0) return line.mid(eq + 1);
  }
  return FieldName;
}

int TfrxCustomDBDataSet::FieldsCount() {
  TStringList list;
  GetFieldList(&list);
  return list.Count();
}

// ---- TfrxDBDataset -------------------------------------------------------------------------

TfrxDBDataset::TfrxDBDataset(TComponent* AOwner) : TfrxCustomDBDataSet(AOwner) {}

TfrxDBDataset::~TfrxDBDataset() {
  // The table keeps no handler of a freed data source.
  if (FHooked) {
    FHooked->AfterOpen = FSaveOpenEvent;
    FHooked->BeforeClose = FSaveCloseEvent;
  }
}

void TfrxDBDataset::SetDataSetOrSource(TDataSet* ADataSet, TDataSource* ASource) {
  if (FDataSet && FDataSet != ADataSet) FDataSet->RemoveFreeNotification(this);
  if (FDataSource && FDataSource != ASource) FDataSource->RemoveFreeNotification(this);
  FDataSet = ADataSet;
  FDataSource = ASource;
  if (FDataSet) FDataSet->FreeNotification(this);
  if (FDataSource) FDataSource->FreeNotification(this);
  // A table set directly wins over the data source. Initialize works this out again, since the
  // data source may have been pointed at another table meanwhile.
  FDS = FDataSet ? FDataSet : (FDataSource ? FDataSource->DataSet() : nullptr);
  // Fields found in another table are found again.
  FieldsChanged();
}

// Setting a table drops the data source and the other way round; setting nullptr leaves the other
// one in place.
void TfrxDBDataset::SetDataSet(TDataSet* Value) { SetDataSetOrSource(Value, Value ? nullptr : FDataSource); }

void TfrxDBDataset::SetDataSource(TDataSource* Value) { SetDataSetOrSource(Value ? nullptr : FDataSet, Value); }

void TfrxDBDataset::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxCustomDBDataSet::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Forgotten first, so that neither Finalize nor the destructor writes handlers back into a freed
  // table.
  if (AComponent == FHooked) FHooked = nullptr;
  if (AComponent == FDataSet) SetDataSetOrSource(nullptr, FDataSource);
  if (AComponent == FDataSource) SetDataSetOrSource(FDataSet, nullptr);
}

void TfrxDBDataset::Initialize() {
  FDS = FDataSet ? FDataSet : (FDataSource ? FDataSource->DataSet() : nullptr);
  if (!FDS) throw Exception(Format(frxResources()->Get(QStringLiteral("dbNotConn")), {Name()}));
  // The same table must not be hooked twice: the handler saved the second time would be our own,
  // and AfterOpen would then call itself without end.
  if (FHooked != FDS) {
    FHooked = FDS;
    FSaveOpenEvent = FDS->AfterOpen;
    FSaveCloseEvent = FDS->BeforeClose;
    FDS->AfterOpen = [this](TDataSet* Sender) { AfterOpen(Sender); };
    FDS->BeforeClose = [this](TDataSet* Sender) { BeforeClose(Sender); };
  }
  SetEndFlag(false);
  SetInitialized(false);
}

void TfrxDBDataset::Finalize() {
  if (!FDS) return;
  // The bookmark has to be used before Close, which clears it and closes the table. It is set only
  // for ranges that begin or end at the current record, and puts the table back where Open found
  // it.
  if (!FBookmark.isEmpty()) {
    if (FDS->Active() && FDS->BookmarkValid(FBookmark)) FDS->GotoBookmark(FBookmark);
    FBookmark.clear();
  }
  if (CloseDataSource()) Close();
  if (FHooked) {
    FHooked->AfterOpen = FSaveOpenEvent;
    FHooked->BeforeClose = FSaveCloseEvent;
    FHooked = nullptr;
    FSaveOpenEvent = nullptr;
    FSaveCloseEvent = nullptr;
  }
  SetInitialized(false);
}

// A null Sender means the call comes from Open and not from the table's event: the fields are
// filled again, but the saved handler does not run a second time.
void TfrxDBDataset::AfterOpen(TDataSet* Sender) {
  VisibleFields()->Clear();
  TStringList names;
  GetFieldList(&names);
  for (int i = 0; i < names.Count(); ++i) {
    TField* f = FDS ? FDS->FindField(ConvertAlias(names.Get(i))) : nullptr;
    // A name without a table field is kept with a null pointer; it then reads as Null and is not
    // reported as missing.
    VisibleFields()->AddObject(names.Get(i), f);
  }
  if (Sender && FSaveOpenEvent) FSaveOpenEvent(Sender);
}

void TfrxDBDataset::BeforeClose(TDataSet* Sender) {
  if (Sender && FSaveCloseEvent) FSaveCloseEvent(Sender);
  // The bookmark is given up with the open table, and the cleared Initialized flag makes the next
  // read open the source again.
  FBookmark.clear();
  SetInitialized(false);
  // The table's fields may be made anew when it opens again.
  FieldsChanged();
}

void TfrxDBDataset::Open() {
  if (Initialized()) return;
  // Set before the table opens: opening runs the table's AfterOpen handler, and a read from there
  // would otherwise enter Open again through OpenIfNeeded.
  SetInitialized(true);
  if (FDS) {
    if (!FDS->Active()) FDS->Open();
    // Needed for a table that was already open, whose event did not fire for this source.
    AfterOpen(nullptr);
    // Marks the record the table stands on before the report moves it: First returns to it for
    // rbCurrent, and Next stops at it for reCurrent.
    if (RangeBegin() == rbCurrent || RangeEnd() == reCurrent)
      FBookmark = FDS->GetBookmark();
    else
      FBookmark.clear();
  }
  TfrxCustomDBDataSet::Open();
}

void TfrxDBDataset::Close() {
  // OnClose runs first, before this method closes the table, so its handler can still read the
  // current record.
  TfrxCustomDBDataSet::Close();
  BeforeClose(nullptr);
  if (FDS) FDS->Close();
}

void TfrxDBDataset::OpenIfNeeded() {
  if (!Initialized()) Open();
}

void TfrxDBDataset::First() {
  OpenIfNeeded();
  if (FDS) {
    if (RangeBegin() == rbCurrent && !FBookmark.isEmpty())
      FDS->GotoBookmark(FBookmark);
    else
      FDS->First();
  }
  SetEndFlag(false);
  TfrxCustomDBDataSet::First();
}

void TfrxDBDataset::Next() {
  OpenIfNeeded();
  SetEndFlag(false);
  // The bookmarked record is the last one included. With both ends at the current record, First
  // goes to it and the first Next only sets the end flag, so one record is printed. The early
  // return leaves the table and the record number where they are.
  if (RangeEnd() == reCurrent && FDS && !FBookmark.isEmpty() &&
      FDS->CompareBookmarks(FDS->GetBookmark(), FBookmark) == 0) {
    SetEndFlag(true);
    return;
  }
  if (FDS) FDS->Next();
  TfrxCustomDBDataSet::Next();
}

void TfrxDBDataset::Prior() {
  OpenIfNeeded();
  if (FDS) FDS->Prior();
  TfrxCustomDBDataSet::Prior();
}

bool TfrxDBDataset::Eof() {
  OpenIfNeeded();
  // Asked first and on each call, so OnCheckEOF runs even at the table's end. The handler can end
  // the loop early but cannot carry it past the last row.
  const bool base = TfrxCustomDBDataSet::Eof();
  return base || (FDS && FDS->Eof()) || EndFlag();
}

// Keeps a small ring of recent answers. They are checked against the list when used and so need no
// clearing; a hit needs the exact spelling, while the search behind it decides for other
// spellings.
int TfrxDBDataset::VisibleFieldIndex(const String& Index) {
  TStringList* list = VisibleFields();
  // A remembered answer holds while the list still has the entry it found
  // there and reads names as it did.
  for (const TFieldLookup& l : FFieldLookups)
    if (l.Index >= 0 && l.Name == Index && l.Count == list->Count() && list->Get(l.Index) == l.Entry &&
        !list->CaseSensitive())
      return l.Index;
  const int index = list->IndexOf(Index);
  if (index >= 0 && !list->CaseSensitive()) {
    // Overwrites the oldest answer. Misses are not kept, so a name added to the list later is
    // found.
    FFieldLookups[FNextFieldLookup] = {Index, list->Get(index), index, list->Count()};
    FNextFieldLookup = (FNextFieldLookup + 1) % kFieldLookups;
  }
  return index;
}

// nullptr stands both for an unknown name and for a listed name without a table field.
TField* TfrxDBDataset::VisibleField(const String& Index) const {
  const int i = VisibleFields()->IndexOf(Index);
  return i >= 0 ? static_cast<TField*>(VisibleFields()->Objects(i)) : nullptr;
}

void TfrxDBDataset::FieldNotFound(const String& Index, bool) {
  TfrxReport* report = ReportRef();
  if (!report) return;
  // Gives a line such as Memo1: message Orders."Price", led by the object being printed. Without a
  // report nothing is recorded.
  report->Errors()->Add(report->CurObject() + QStringLiteral(": ") +
                        frxResources()->Get(QStringLiteral("dbFldNotFound")) + QLatin1Char(' ') +
                        Quoted(UserName(), Index));
}

Variant TfrxDBDataset::GetValue(const String& Index) {
  OpenIfNeeded();
  // One search of the sorted list for the field that goes with the name.
  const int index = VisibleFieldIndex(Index);
  if (index < 0) {
    FieldNotFound(Index, false);
    return Variant::Null();
  }
  return ValueOf(static_cast<TField*>(VisibleFields()->Objects(index)));
}

bool TfrxDBDataset::FindSlot(const String& Index, TfrxFieldSlot& Slot) {
  // Only the stamp is compared, not the name, so a slot must be used for one Index only; with
  // another name it would return the first name's field.
  if (Slot.Stamp == FieldsStamp()) return true;
  const int index = VisibleFieldIndex(Index);
  if (index < 0) return false;
  Slot = {FieldsStamp(), static_cast<TField*>(VisibleFields()->Objects(index))};
  return true;
}

Variant TfrxDBDataset::GetValue(const String& Index, TfrxFieldSlot& Slot) {
  OpenIfNeeded();
  if (!FindSlot(Index, Slot)) {
    // Not kept: the missing field is reported on every read, as before.
    FieldNotFound(Index, false);
    return Variant::Null();
  }
  return ValueOf(Slot.Field);
}

// Unlike GetValue this does not open the source. It answers 0 when it has no stamp to offer:
// source not opened, name not found, no field behind it, or a BCD field.
quint64 TfrxDBDataset::ReadStamp(const String& Index, TfrxFieldSlot& Slot) {
  if (!Initialized() || !FindSlot(Index, Slot)) return 0;
  const TField* f = Slot.Field;
  // A BCD value follows BCDToCurrency too.
  if (!f || f->DataType() == ftFMTBcd) return 0;
  const TDataSet* table = f->DataSet();
  return table ? table->ReadStamp() : 0;
}

Variant TfrxDBDataset::ValueOf(TField* f) const {
  if (!f) return Variant::Null();
  switch (f->DataType()) {
    case ftFMTBcd:
      // Null is tested before the typed reads, so an empty field stays Null and does not turn into
      // a zero or a date.
      if (f->IsNull()) return Variant::Null();
      return BCDToCurrency() ? Variant(f->AsCurrency()) : Variant(f->AsFloat());
    case ftLargeint:
      if (f->IsNull()) return Variant::Null();
      return Variant(f->AsLargeInt());
    case ftTimeStamp:
      if (f->IsNull()) return Variant::Null();
      return Variant::FromDateTime(f->AsDateTime());
    default: break;
  }
  // A memo holds text (its bytes are UTF-8), any other blob its bytes as
  // 8-bit text.
  if (f->IsBlob()) return Variant(f->AsString());
  return f->Value();
}

String TfrxDBDataset::GetDisplayText(const String& Index) {
  OpenIfNeeded();
  // Without an open table the text is the reference itself, such as Orders."Price".
  if (!FDS || !FDS->Active()) return Quoted(UserName(), Index);
  // With no visible fields the name goes straight to the table, without alias conversion.
  if (VisibleFields()->Count() == 0) {
    TField* f = FDS->FindField(Index);
    return f ? f->DisplayText() : String();
  }
  const int index = VisibleFields()->IndexOf(Index);
  if (index < 0) {
    FieldNotFound(Index, true);
    // GetValue answers Null for a missing field; here the message also becomes the text shown in
    // its place.
    return frxResources()->Get(QStringLiteral("dbFldNotFound")) + QLatin1Char(' ') + Quoted(UserName(), Index);
  }
  TField* f = static_cast<TField*>(VisibleFields()->Objects(index));
  if (!f) return String();
  if (f->DataType() == ftWideString) return f->AsWideString();
  return f->DisplayText();
}

// Does not open the source: when the table has no such field object, the width comes from its
// field definitions. A string defined with size 40 gives 40, and an unknown field gives 10.
int TfrxDBDataset::GetDisplayWidth(const String& Index) {
  const String name = ConvertAlias(Index);
  if (FDS) {
    if (TField* f = FDS->FindField(name)) return f->DisplayWidth();
    try {
      FDS->FieldDefs().Update();
    } catch (const Exception&) {  // the definitions stay as they are
    }
    if (const TFieldDef* d = FDS->FieldDefs().Find(name)) {
      switch (d->DataType()) {
        case ftString:
        case ftWideString: return d->Size();
        case ftDateTime: return 20;
        case ftLargeint: return 15;
        default: return 10;
      }
    }
  }
  return 10;
}

TfrxFieldType TfrxDBDataset::GetFieldType(const String& Index) {
  TField* f = FDS ? FDS->FindField(ConvertAlias(Index)) : nullptr;
  if (!f) return fftNumeric;
  switch (f->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftFmtMemo:
    case ftWideMemo:
    case ftWideString: return fftString;
    case ftBoolean: return fftBoolean;
    // An empty date stays empty: it has no zero to print.
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return fftDateTime;
    // Types not listed above count as numeric, as does a field that is not found.
    default: return fftNumeric;
  }
}

void TfrxDBDataset::GetFieldList(TStrings* List) {
  List->Clear();
  TStrings* aliases = FieldAliases();
  if (aliases->Count() > 0) {
    for (int i = 0; i < aliases->Count(); ++i) {
      const String line = aliases->Get(i);
      const int eq = int(line.indexOf(QLatin1Char('=')));
      const String field = eq < 0 ? line : line.left(eq);
      // Once there are aliases, they alone decide what is offered, and a leading "-" hides a
      // field. "ID=Number", "-NOTE=Note" and "CITY" give "Number" and "CITY". AfterOpen builds the
      // visible fields from this list, so hidden fields cannot be read by name either.
      if (field.startsWith(QLatin1Char('-'))) continue;
      List->Add(eq < 0 ? line : line.mid(eq + 1));
    }
    return;
  }
  if (!FDS) return;
  try {
    FDS->GetFieldNames(List);
    for (int i = 0; i < FDS->AggFields().Count(); ++i) List->Add(FDS->AggFields().Fields(i)->FieldName());
  } catch (const Exception&) {  // a table that cannot list its fields offers none
  }
}

bool TfrxDBDataset::IsBlobField(const String& FieldName) {
  OpenIfNeeded();
  TField* f = VisibleField(FieldName);
  return f && f->IsBlob();
}

void TfrxDBDataset::AssignBlobTo(const String& FieldName, TObject* Obj) {
  OpenIfNeeded();
  TField* f = VisibleField(FieldName);
  auto* blob = dynamic_cast<TBlobField*>(f);
  // Covers an unknown name as well as a field that is not a blob; the target object then keeps its
  // contents.
  if (!blob) return;
  const QByteArray bytes = blob->AsBytes();
  const bool wide = blob->BlobType() == ftWideMemo;
  if (auto* lines = dynamic_cast<TfrxWideStrings*>(Obj)) {
    // Wide memo bytes are taken as UTF-16, two per unit: 10 bytes give 5 units.
    lines->SetText(wide ? String::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
                        : blob->AsString());
  } else if (auto* stream = dynamic_cast<TStream*>(Obj)) {
    stream->WriteBuffer(bytes);
    // Rewound so that the reader starts at the beginning. The bytes went in at the stream's
    // current position, so callers should pass an empty stream.
    stream->SetPosition(0);
  }
}

int TfrxDBDataset::RecordCount() {
  OpenIfNeeded();
  // The table's own count, whatever range is set.
  return FDS ? FDS->RecordCount() : 0;
}

// ---- links from report objects ----------------------------------------------------------

void TfrxDataSetLink::Bind(TfrxDataSet* Value) {
  // Besides saving work, this keeps the holder from registering again for the same source. It is
  // the holder, not the link, that hears when the source is freed.
  if (FDataSet == Value) return;
  if (FDataSet) FDataSet->RemoveFreeNotification(FHolder);
  FDataSet = Value;
  if (FDataSet) FDataSet->FreeNotification(FHolder);
}

void TfrxDataSetLink::SetDataSet(TfrxDataSet* Value) {
  Bind(Value);
  FName = Value ? Value->UserName() : String();
}

void TfrxDataSetLink::SetName(const String& Value, bool KeepWhenMissing) {
  // The name is kept even if no source answers to it, so the reference is not lost while its data
  // source is absent.
  FName = Value;
  TfrxDataSet* found = FHolder->FindDataSet(FDataSet, Value);
  // With KeepWhenMissing a failed search leaves the earlier source bound under the new name;
  // otherwise the link is emptied.
  if (found || !KeepWhenMissing) Bind(found);
}

RTL_CLASS_IMPL(TfrxDialogComponent)
RTL_CLASS_IMPL(TfrxCustomDatabase)
RTL_CLASS_IMPL(TfrxGlobalDataSetList)
RTL_CLASS_IMPL(TfrxDataSet)
RTL_CLASS_IMPL(TfrxUserDataSet)
RTL_CLASS_IMPL(TfrxCustomDBDataSet)
RTL_CLASS_IMPL(TfrxDBDataset)
