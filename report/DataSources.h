#pragma once
// Report data sources: the small cursor the building engine reads rows
// through (First, Next, Eof, values by field name).
//
//   auto* src = new TfrxDBDataset(form);       // over a query of the form
//   src->SetUserName("Orders");                // the name reports use
//   src->SetDataSet(query);
//   src->FieldAliases()->Add("client=Customer");   // "-name=" hides a field
//
// TfrxDataSet holds the row-range rules (all rows, from the current row, up
// to the current row, a count of rows); TfrxUserDataSet answers values
// through events and counts rows for data bands without a data source;
// TfrxDBDataset runs over a TDataSet. Every data source is in one list of
// the process (frxFindDataSet finds them by user name); a data source owned
// by one report is never found from another report. TfrxCustomDatabase is
// the interface of a database connection on a report's data page.

#include "platform/data/DataLink.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ScopeGuard.h"
#include "report/Component.h"

class TfrxWideStrings;

enum TfrxRangeBegin { rbFirst, rbCurrent };
RTL_ENUM_INFO(TfrxRangeBegin, "rbFirst", "rbCurrent")
enum TfrxRangeEnd { reLast, reCurrent, reCount };
RTL_ENUM_INFO(TfrxRangeEnd, "reLast", "reCurrent", "reCount")
enum TfrxFieldType { fftNumeric, fftString, fftBoolean, fftDateTime };
RTL_ENUM_INFO(TfrxFieldType, "fftNumeric", "fftString", "fftBoolean", "fftDateTime")

using TfrxCheckEOFEvent = std::function<void(TObject* Sender, bool& Eof)>;
using TfrxGetValueEvent = std::function<void(const String& VarName, Variant& Value)>;
using TfrxNewGetValueEvent = std::function<void(TObject* Sender, const String& VarName, Variant& Value)>;

class TField;

// Where a data source found a field by its name, kept by the caller that
// reads the same name row after row: the next read goes straight to the
// field while the data source's fields stay as they were (the data source
// changes its stamp whenever its field list changes or it closes).
struct TfrxFieldSlot {
  quint64 Stamp = 0;
  TField* Field = nullptr;
};

// A number that changes whenever a data source is named or renamed, or
// added to or removed from a report's list (one freed leaves its report's
// list): a data source found by its name is found again once it changed.
quint64 frxDataSetNamesStamp();
void frxDataSetNamesChanged();

// A non-visual report component (data sources, databases): 28 by 28 pixels
// on a data page, not shown in the preview.
class TfrxDialogComponent : public TfrxReportComponent {
  RTL_CLASS(TfrxDialogComponent, TfrxReportComponent)
 public:
  explicit TfrxDialogComponent(TComponent* AOwner);
};

// A database connection component of a report (placed on its data page):
// what every connection offers the report and its data sources. At this
// level nothing connects: the getters answer false, empty or none and the
// setters do nothing. No connection component derives from it in this
// program; a host that links one overrides the steps.
class TfrxCustomDatabase : public TfrxDialogComponent {
  RTL_CLASS(TfrxCustomDatabase, TfrxDialogComponent)
 public:
  explicit TfrxCustomDatabase(TComponent* AOwner);

  virtual void SetConnected(bool Value) {}
  virtual void SetDatabaseName(const String& Value) {}
  virtual void SetLoginPrompt(bool Value) {}
  virtual void SetParams(TStrings* Value) {}
  virtual bool GetConnected() { return false; }
  virtual String GetDatabaseName() { return String(); }
  virtual bool GetLoginPrompt() { return false; }
  virtual TStrings* GetParams() { return nullptr; }
  // The connection's settings as one text, and back.
  virtual String ToString() { return String(); }
  virtual void FromString(const String& Connection) {}
  virtual void SetLogin(const String& Login, const String& Password) {}
};

class TfrxDataSet : public TfrxDialogComponent {
  RTL_CLASS(TfrxDataSet, TfrxDialogComponent)
 public:
  explicit TfrxDataSet(TComponent* AOwner);
  ~TfrxDataSet() override;

  // A new name becomes the user name while there is none.
  void SetName(const String& NewName) override;

  virtual String GetDisplayText(const String& Index);
  virtual int GetDisplayWidth(const String& Index);
  virtual TfrxFieldType GetFieldType(const String& Index);
  virtual Variant GetValue(const String& Index);
  // GetValue(Index) through a slot the caller keeps for Index: a data
  // source that can finds the field once and then reads it directly.
  virtual Variant GetValue(const String& Index, TfrxFieldSlot& Slot) { return GetValue(Index); }
  // A number that stays the same exactly as long as GetValue(Index, Slot)
  // would give the same value (the read stamp of its table's record,
  // TDataSet::ReadStamp); 0 when the data source cannot tell, which is
  // never the same. A caller that keeps what it computed from the field
  // uses it again while the number stays.
  virtual quint64 ReadStamp(const String& Index, TfrxFieldSlot& Slot) { return 0; }
  virtual void Initialize() {}
  virtual void Finalize() {}
  virtual void Open();
  virtual void Close();
  virtual void First();
  virtual void Next();
  virtual void Prior();
  virtual bool Eof();
  virtual int FieldsCount() { return 0; }
  virtual bool IsBlobField(const String& FieldName) { return false; }
  virtual int RecordCount();
  // Copies a blob field into a wide string list or a stream.
  virtual void AssignBlobTo(const String& FieldName, TObject* Obj) {}
  virtual void GetFieldList(TStrings* List) { List->Clear(); }
  bool HasField(const String& FieldName);

  RTL_PROPERTY(bool, Enabled, true, )
  RTL_PROPERTY(TfrxRangeBegin, RangeBegin, rbFirst, )
  RTL_PROPERTY(TfrxRangeEnd, RangeEnd, reLast, )
  RTL_PROPERTY(int, RangeEndCount, 0, )
  const String& UserName() const { return FUserName; }
  // An empty (or blank) name raises "prInvProp"; the name stays.
  virtual void SetUserName(const String& Value);
  RTL_PUBLISH(UserName)
  RTL_EVENT(TfrxCheckEOFEvent, OnCheckEOF)
  RTL_EVENT(TNotifyEvent, OnFirst)
  RTL_EVENT(TNotifyEvent, OnNext)
  RTL_EVENT(TNotifyEvent, OnPrior)

  RTL_PUBLIC_PROPERTY(bool, CloseDataSource, false, )
  RTL_PUBLIC_PROPERTY(bool, OpenDataSource, true, )
  // The report building with this data source (set when a build starts).
  RTL_PUBLIC_PROPERTY(TfrxReport*, ReportRef, nullptr, )
  int RecNo() const { return FRecNo; }
  TNotifyEvent OnOpen;
  TNotifyEvent OnClose;

 protected:
  bool EndFlag() const { return FEof; }
  void SetEndFlag(bool Value) { FEof = Value; }
  bool Initialized() const { return FInitialized; }
  void SetInitialized(bool Value) { FInitialized = Value; }

 private:
  bool FEof = false;
  String FUserName;
  bool FInitialized = false;
  int FRecNo = 0;
};

class TfrxUserDataSet : public TfrxDataSet {
  RTL_CLASS(TfrxUserDataSet, TfrxDataSet)
 public:
  explicit TfrxUserDataSet(TComponent* AOwner);
  ~TfrxUserDataSet() override;

  String GetDisplayText(const String& Index) override;
  Variant GetValue(const String& Index) override;
  void GetFieldList(TStrings* List) override;
  int FieldsCount() override;

  TStrings* Fields() const;
  void SetFields(TStrings* Value);
  RTL_PUBLISH(Fields)
  RTL_EVENT(TfrxGetValueEvent, OnGetValue)
  RTL_EVENT(TfrxNewGetValueEvent, OnNewGetValue)

 private:
  TOwnedPtr<TStringList> FFields;
};

class TfrxCustomDBDataSet : public TfrxDataSet {
  RTL_CLASS(TfrxCustomDBDataSet, TfrxDataSet)
 public:
  explicit TfrxCustomDBDataSet(TComponent* AOwner);
  ~TfrxCustomDBDataSet() override;

  // The table field of an alias (any case); the alias itself when none.
  String ConvertAlias(const String& Alias) const;
  // The alias of a table field (any case); the name itself when none.
  String GetAlias(const String& FieldName) const;
  int FieldsCount() override;

  RTL_PUBLISH(CloseDataSource)
  // Lines "field=Alias"; a field written "-field" is hidden.
  TStrings* FieldAliases() const;
  void SetFieldAliases(TStrings* Value);
  RTL_PUBLISH(FieldAliases)
  RTL_PUBLISH(OpenDataSource, .Default(true))

 protected:
  // The names the report sees, each with its table field (or none).
  TStringList* VisibleFields() const { return FFields.get(); }
  // Changes with every change of VisibleFields and when the data source
  // closes: a field slot filled under another stamp is looked up again.
  quint64 FieldsStamp() const { return FFieldsStamp; }
  void FieldsChanged();

 private:
  quint64 FFieldsStamp = 0;
  TOwnedPtr<TStringList> FAliases;
  TOwnedPtr<TStringList> FFields;
};

class TfrxDBDataset : public TfrxCustomDBDataSet {
  RTL_CLASS(TfrxDBDataset, TfrxCustomDBDataSet)
 public:
  explicit TfrxDBDataset(TComponent* AOwner);
  ~TfrxDBDataset() override;

  // At the start of a build: the table's open and close handlers are
  // replaced (and chained); without a table "dbNotConn" is raised.
  void Initialize() override;
  // At the end: back to the bookmarked row, handlers given back.
  void Finalize() override;
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() override;
  Variant GetValue(const String& Index) override;
  Variant GetValue(const String& Index, TfrxFieldSlot& Slot) override;
  quint64 ReadStamp(const String& Index, TfrxFieldSlot& Slot) override;
  String GetDisplayText(const String& Index) override;
  int GetDisplayWidth(const String& Index) override;
  TfrxFieldType GetFieldType(const String& Index) override;
  void GetFieldList(TStrings* List) override;
  bool IsBlobField(const String& FieldName) override;
  void AssignBlobTo(const String& FieldName, TObject* Obj) override;
  int RecordCount() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  RTL_PUBLISH(DataSet, .Stored(&TfrxDBDataset::IsDataSetStored))
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  RTL_PUBLISH(DataSource, .Stored(&TfrxDBDataset::IsDataSetStored))
  RTL_PROPERTY(bool, BCDToCurrency, false, , .NoDefault())
  // The table read: DataSet, or else the data source's table.
  TDataSet* DS() const { return FDS; }

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool IsDataSetStored() const { return !Report(); }
  void SetDataSetOrSource(TDataSet* ADataSet, TDataSource* ASource);
  void OpenIfNeeded();
  void AfterOpen(TDataSet* Sender);
  void BeforeClose(TDataSet* Sender);
  TField* VisibleField(const String& Index) const;
  // VisibleFields()->IndexOf(Index), remembered for the few names a report
  // asks for over and over (every row asks for every field it shows).
  int VisibleFieldIndex(const String& Index);
  // The value of a field of the field list (none: Null).
  Variant ValueOf(TField* Field) const;
  void FieldNotFound(const String& Index, bool WithText);
  // Fills Slot for Index unless it holds the field under the present
  // stamp; false when there is no such field (Slot untouched).
  bool FindSlot(const String& Index, TfrxFieldSlot& Slot);

  // A name as asked for, the entry of the field list it found, where, and
  // how long the list was.
  struct TFieldLookup {
    String Name;
    String Entry;
    int Index = -1;
    int Count = 0;
  };
  static constexpr int kFieldLookups = 16;
  TFieldLookup FFieldLookups[kFieldLookups];
  int FNextFieldLookup = 0;

  TBookmark FBookmark;
  TDataSet* FDataSet = nullptr;
  TDataSource* FDataSource = nullptr;
  TDataSet* FDS = nullptr;
  TDataSet* FHooked = nullptr;  // the table whose handlers are replaced
  TDataSetNotifyEvent FSaveOpenEvent;
  TDataSetNotifyEvent FSaveCloseEvent;
};

// The data source a report object (a view, a data band, a page) names: the
// object itself and the name it was given by (the data source's user name
// while one is bound). The holder forwards its removal notifications.
class TfrxDataSetLink {
 public:
  explicit TfrxDataSetLink(TfrxComponent* AHolder) : FHolder(AHolder) {}
  TfrxDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TfrxDataSet* Value);
  String Name() const { return FDataSet ? FDataSet->UserName() : FName; }
  // Looks the name up from the holder (FindDataSet); with KeepWhenMissing the
  // data source bound so far stays when the name finds none.
  void SetName(const String& Value, bool KeepWhenMissing);
  void Removed(TComponent* AComponent) {
    if (AComponent == FDataSet) FDataSet = nullptr;
  }

 private:
  void Bind(TfrxDataSet* Value);
  TfrxComponent* FHolder;
  TfrxDataSet* FDataSet = nullptr;
  String FName;
};

// The data sources of the process: every TfrxDataSet enters the list when it
// is made and leaves it when it is freed, each time between Lock and Unlock.
// Reports are built on the user-interface thread only, so both do nothing;
// they mark where the list would be locked.
class TfrxGlobalDataSetList : public TList {
  RTL_CLASS(TfrxGlobalDataSetList, TList)
 public:
  void Lock() {}
  void Unlock() {}
};
// Lock / Unlock of the list for a scope.
RTL_PAIRED_GUARD(TfrxDataSetListLock, Lock, Unlock)

// The list (made when the report classes start, or when first asked for).
TfrxGlobalDataSetList* frxDataSetList();
// The first data source named Name (any case) that Owner may see: none for an
// empty name; DataSet unchanged without an owner or when nothing matches.
// Data sources owned by a report other than Owner are skipped.
TfrxDataSet* frxFindDataSet(TfrxDataSet* DataSet, const String& Name, TComponent* Owner);
// User name and object of every enabled data source with a user name.
void frxGetDataSetList(TStrings* List);
