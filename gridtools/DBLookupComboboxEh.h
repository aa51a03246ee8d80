#pragma once
// TCustomDBLookupComboboxEh: an edit box that chooses one record of a list
// dataset. It holds the key of the chosen record (KeyValue: the values of
// the KeyField fields, a variant array for several, Null for none), shows
// that record's ListField text, completes typed text against the list,
// steps through it with Up, Down and the wheel, and drops down a data grid
// of the list (TPopupDataGridEh) under itself. TDBLookupComboboxEh
// publishes it.
//
// Three ways to bind it:
//   key fields         DataSource + DataField "client_id" (or "a;b"): the
//                      field(s) hold the key; ListSource, KeyField and
//                      ListField describe the list
//   lookup field       DataField names one lookup field: its key fields,
//                      lookup dataset and result field give the rest
//   data-independent   no DataSource: the box keeps the key itself; the list
//                      dataset stays on the chosen record (the sign-in list)
//
//   auto* user = new TDBLookupComboboxEh(Form);
//   user->SetListSource(UsersSource);
//   user->SetKeyField("id");
//   user->SetListField("name");          // typing "Ив" moves users to "Иванов Иван"
//   Variant id = user->KeyValue();       // Null while nobody is chosen
//
// Styles: csDropDownListEh (the default) keeps the text to list values: the
// edit window is read-only, a typed character extends the text before the
// caret and locates the first record whose list text begins with it (the
// completed tail selected), Backspace selects one more character, Delete
// clears the key; csDropDownEh lets the user type freely and takes the key
// of the record whose text matches, Null for a text not in the list.
//
// Errors of the list dataset (a lost connection) are never taken for "not
// found": the box is left as after a failed search and the error goes on to
// the caller (from a key or mouse event, to the application's handler).
//
// Every move of the list dataset the box makes itself runs inside its
// internal list-movement count (InrenalListDataChanging).
//
// DBLookupComboboxEh.cpp holds the binding, the key and the data cycle;
// DBLookupComboboxEhInput.cpp the text matching, keys, stepping and mouse;
// DBLookupComboboxEhDropDown.cpp the drop-down grid and the list filter.
// The box is a front over parts that keep their state to themselves: the
// key (DBLookupComboboxEhKey.h), the drop-down list (DBLookupComboboxEhListBox.h)
// and what it keeps of its text while matching it (DBLookupComboboxEhText.h).

#include "dbcontrols/DBEditEh.h"
#include "grid/AxisBarEditButtons.h"
#include "grid/DBLookupGridEh.h"
#include "grid/LookupGridOwner.h"
#include "gridtools/DBLookupComboboxEhListBox.h"
#include "platform/data/VariantValues.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>
#include <vector>

class TDataSet;
class TDBLookupComboboxKeyEh;
class TDBLookupComboboxTextEh;
class TPopupDataGridEh;
class QEvent;
class QObject;

enum TDBLookupComboboxEhStyle { csDropDownEh, csDropDownListEh };
RTL_ENUM_INFO(TDBLookupComboboxEhStyle, "csDropDownEh", "csDropDownListEh")

using TNotInListEventEh = std::function<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
// Filters the drop-down box's list dataset by FilterText (replaces the
// default "[f] like '…'" filter).
using TSimpleTextApplyFilterEh = std::function<void(TObject* Sender, TDataSet* DataSet, const String& FieldName,
                                                    TLSAutoFilterTypeEh Operation, const String& FilterText)>;

// The settings of the drop-down grid. ListSource, when set, is the list the
// box types against and drops down while it has the focus (a filtered copy
// of the list, say); ListSourceAutoFilter then filters it as the user types.
//
// Columns, ColumnDefValues and Options are the drop-down grid's own (the
// owner's lookup grid, reached through ILookupGridOwner): columns added here
// are the grid's columns, with their titles and widths, in place of one
// column per list field:
//
//   TColumnEh* c = box->DropDownBox()->Columns()->Add();
//   c->SetFieldName("vendor");
//   c->Title()->SetCaption("Артикул");
//   c->SetWidth(150);
//
// Without an owner that offers a lookup grid there are no columns or
// column defaults, the options are empty, and writes to them do nothing.
class TLookupComboboxDropDownBoxEh : public TColumnDropDownBoxEh {
  RTL_CLASS(TLookupComboboxDropDownBoxEh, TColumnDropDownBoxEh)
 public:
  explicit TLookupComboboxDropDownBoxEh(TPersistent* AOwner = nullptr);
  RTL_REPUBLISH(Rows, .Default(7))
  // "*" for datasets without features of their own.
  String GetLikeWildcardForSeveralCharacters() const;

  // The grid's columns; setting copies Value into them.
  TDBGridColumnsEh* Columns() const;
  void SetColumns(TDBGridColumnsEh* Value);
  // The columns are stored only while they are the user's own (customised).
  bool StoreColumns() const;
  RTL_PUBLISH(Columns, .Stored(&TLookupComboboxDropDownBoxEh::StoreColumns))
  // The grid's defaults of its columns; setting copies Value into them.
  TColumnDefValuesEh* ColumnDefValues() const;
  void SetColumnDefValues(TColumnDefValuesEh* Value);
  RTL_PUBLISH(ColumnDefValues)
  TDBLookupGridEhOptions Options() const;
  void SetOptions(TDBLookupGridEhOptions Value);
  RTL_PUBLISH(Options, .Default(TDBLookupGridEhOptions{dlgColLinesEh}))
  // Whether the grid's sort markers (dlgAutoSortMarkingEh) sort its list in
  // memory rather than by the list's statement. The lookup grid has no flag
  // of its own for it: the box keeps it.
  RTL_PROPERTY(bool, SortLocal, false, )
  // The settings of a drop-down box, its grid's column defaults, columns
  // (when customised there; else this box's are cleared) and options among
  // them; the auto-filter, the list field names, SortLocal and the special
  // row stay.
  void Assign(TPersistent* Source) override;

 private:
  ILookupGridOwner* GridOwner() const;
  TDBLookupGridEh* LookupGrid() const;
};

class TCustomDBLookupComboboxEh : public TCustomDBEditEh,
                                  public ILookupGridOwner,
                                  private IDBLookupComboboxListBoxHostEh {
  RTL_CLASS(TCustomDBLookupComboboxEh, TCustomDBEditEh)
 public:
  explicit TCustomDBLookupComboboxEh(TComponent* AOwner);
  ~TCustomDBLookupComboboxEh() override;

  // ---- binding ----
  const String& DataField() const { return FDataFieldName; }
  void SetDataField(const String& Value);
  // '' in lookup mode.
  String KeyField() const;
  void SetKeyField(const String& Value);
  const String& ListField() const { return FListFieldName; }
  void SetListField(const String& Value);
  int ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(int Value);
  // nullptr in lookup mode.
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* Value);
  TDBLookupComboboxEhStyle Style() const { return FStyle; }
  void SetStyle(TDBLookupComboboxEhStyle Value);
  RTL_PROPERTY(bool, CaseInsensitiveTextSearch, true, )
  TLookupComboboxDropDownBoxEh* DropDownBox() const { return FDropDownBox.get(); }
  void SetDropDownBox(TLookupComboboxDropDownBoxEh* Value) { FDropDownBox->Assign(Value); }
  // The first data field (nullptr without one).
  TField* Field() const { return FDataFields.empty() ? nullptr : FDataFields.front(); }
  bool LookupMode() const { return FLookupMode; }
  bool ListActive() const { return FListActive; }
  // Nothing is bound: the box is a plain edit box.
  bool KeyTextIndependent() const { return FKeyTextIndependent; }
  TField* ListFieldObject() const { return FListField; }
  const std::vector<TField*>& ListFields() const { return FListFields; }
  const std::vector<TField*>& MasterFields() const { return FMasterFields; }
  // Unbinds: no data source, no names.
  void ClearDataProps();

  // ---- the key ----
  const Variant& KeyValue() const;
  // Runs KeyValueChanged only for a different value (VarEquals).
  void SetKeyValue(const Variant& Value);
  // Sets the key and writes it at once (Null: nothing chosen).
  virtual void SelectKeyValue(const Variant& Value);
  void Clear() { SelectKeyValue(Null()); }
  // Locates the key in the list dataset, which moves there.
  virtual bool LocateKey();
  // Matches Str against the list field (a prefix when PartialKey): found,
  // the key and text follow, the completed tail selected.
  virtual bool LocateStr(const String& Str, bool PartialKey);
  // One record forward (or back); the first when the key is not in the list.
  virtual void SelectNextValue(bool IsPrior);
  virtual bool CanModify(bool TryEdit);
  // Whole text selected, the caret at its start.
  virtual void SelectAll();
  virtual bool InrenalListDataChanging() { return FInrenalListDataChanging > 0; }
  void BeginInrenalListDataChanging() { ++FInrenalListDataChanging; }
  void EndInrenalListDataChanging() { --FInrenalListDataChanging; }

  // ---- the drop-down (DBLookupComboboxEhDropDown.cpp) ----
  bool ListVisible() const { return FListBox->Visible(); }
  TPopupDataGridEh* DataList() const { return FListBox->Grid(); }
  virtual void DropDown(TEditButtonEh* AEditButton = nullptr);
  void CloseUp(bool Accept) override;
  // Filters the drop-down box's list dataset ('' removes the filter).
  void RefilterDropDownBoxListSource(const String& FilterText);
  // "[FieldName] like '<FilterText>*'" (also "*" before for lsftContainsEh):
  // the text matches as typed, its quotes and wildcards escaped.
  virtual void DefaultDropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, const String& FilterText,
                                                 TLSAutoFilterTypeEh Operation);

  // ---- ILookupGridOwner ----
  void SetDropDownBoxListSource(TDataSource* AListSource) override;
  TDBLookupGridEh* GetLookupGrid() override;
  TDBLookupGridEhOptions GetOptions() override;
  void SetOptions(TDBLookupGridEhOptions Value) override;

  void UpdateData() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The drop-down grid's own events, read and written there.
  TDBGridEhCheckButtonEvent OnDropDownBoxCheckButton() const;
  void SetOnDropDownBoxCheckButton(TDBGridEhCheckButtonEvent Value);
  TDBGridEhDrawColumnCellEvent OnDropDownBoxDrawColumnCell() const;
  void SetOnDropDownBoxDrawColumnCell(TDBGridEhDrawColumnCellEvent Value);
  TDBGridEhGetCellParamsEvent OnDropDownBoxGetCellParams() const;
  void SetOnDropDownBoxGetCellParams(TDBGridEhGetCellParamsEvent Value);
  TNotifyEvent OnDropDownBoxSortMarkingChanged() const;
  void SetOnDropDownBoxSortMarkingChanged(TNotifyEvent Value);
  TDBGridEhTitleBtnClickEvent OnDropDownBoxTitleBtnClick() const;
  void SetOnDropDownBoxTitleBtnClick(TDBGridEhTitleBtnClickEvent Value);

  RTL_EVENT(TCloseUpEventEh, OnCloseUp)
  RTL_EVENT(TNotifyEvent, OnDropDown)
  RTL_EVENT(TSimpleTextApplyFilterEh, OnDropDownBoxApplyTextFilter)
  RTL_EVENT(TNotifyEvent, OnKeyValueChanged)
  RTL_EVENT(TNotInListEventEh, OnNotInList)

 protected:
  class TListSourceLinkEh;

  // ---- steps ----
  virtual bool CompatibleVarValue(const std::vector<TField*>& AFieldsArr, const Variant& AValue);
  virtual int GetListFieldsWidth();
  virtual bool LocateDataSourceKey(TDataSource* DataSource);
  virtual bool SpecListMode();
  virtual void KeyValueChanged();
  virtual void ListLinkDataChanged() {}
  virtual void ProcessSearchStr(const String& Str);
  virtual void SpecRowChanged(TObject* Sender);
  virtual void UpdateDataFields();
  virtual void UpdateListFields();
  virtual void UpdateListLinkDataSource();
  virtual void ResetDisplayText();
  void UpdateKeyTextIndependent();
  void StartDropDownBoxListSourceFilter();
  void StopDropDownBoxListSourceFilter();
  void ListMouseCloseUp(TObject* Sender, bool Accept);
  // The list source in use: the drop-down box's while focused, else the
  // full one (the lookup field's list in lookup mode, else ListSource).
  TDataSource* UsedListSource() const;
  TDataSource* FullListSource() const;
  TDataSet* ListDataSet() const;
  // The list link's source now.
  TDataSource* ListLinkSource() const;

  // ---- the edit box's steps ----
  TEditButtonEh* CreateEditButton() override;
  TAlignment DefaultAlignment() const override;
  bool IsValidChar(QChar InputChar) const override;
  bool ButtonEnabled() const override;
  Variant GetVariantValue() const override;
  void DataChanged() override;
  void InternalSetText(const String& AText) override;
  void InternalSetValue(const Variant& AValue) override;
  void UpdateControlReadOnly() override;
  void ActiveChanged() override;
  void SetFocused(bool Value) override;
  void Change() override;

  // ---- keys and mouse (DBLookupComboboxEhInput.cpp) ----
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void CMCancelMode(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Click() override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // In csDropDownListEh the mouse buttons are the box's alone: the edit
  // window places no caret and selects nothing, a right-button release asks
  // for the context menu; the pointer is the arrow.
  void NativeCreated() override;
  // A press dragged from the box or its main button into the shown grid is
  // handed over to the grid.
  bool TraceMouseMoveForPopupListbox(TObject* Sender, int X, int Y);

  // ---- edit buttons ----
  void EditButtonDownDefaultAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool TopButton,
                                   bool& AutoRepeat, bool& Handled) override;
  void EditButtonClickDefaultAction(TEditButtonEh*, TEditButtonControlEh*, bool&) override {}
  void EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) override;
  void DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool& Handled) override;

  // Sets the shown text without touching the modified flags.
  void SetDisplayText(const String& AText);
  // The key of the list dataset's current record.
  Variant CurrentListKey() const;
  // The special row is visible and covers Key (holds it, or shows for keys
  // not in the list while Found is false).
  bool SpecRowCovers(const Variant& Key, bool Found) const;
  String SpecRowText() const;

 private:
  // ---- IDBLookupComboboxListBoxHostEh ----
  TDataSet* ListBoxDataSet() const override { return ListDataSet(); }
  TDataSource* ListBoxSource() const override { return ListLinkSource(); }
  String ListBoxKeyFieldNames() const override;
  void ListBoxMouseCloseUp(bool Accept) override { ListMouseCloseUp(nullptr, Accept); }

  void SetLookupMode(bool Value);
  void CheckNotCircular();
  void CheckNotLookup();
  bool DeleteKeyClears();
  void TypeFreeText(QChar Key);
  bool ListStyleMouse(QObject* Watched, QEvent* E);
  void UpdateCursor();
  void MatchWholeText(int Caret);

  bool FDataFieldsUpdating = false;
  String FDataFieldName;
  std::vector<TField*> FDataFields;
  TOwnedPtr<TLookupComboboxDropDownBoxEh> FDropDownBox;
  int FInrenalListDataChanging = 0;
  TOwnedPtr<TDBLookupComboboxKeyEh> FKey;
  bool FKeyTextIndependent = true;
  bool FListActive = false;
  TOwnedPtr<TDBLookupComboboxListBoxEh> FListBox;
  TField* FListField = nullptr;
  int FListFieldIndex = 0;
  String FListFieldName;
  std::vector<TField*> FListFields;
  TOwnedPtr<TListSourceLinkEh> FListLink;
  TDataSource* FListSource = nullptr;
  bool FLockUpdateKeyTextIndependent = false;
  bool FLookupMode = false;
  TDataSource* FLookupSource = nullptr;
  String FMasterFieldNames;
  std::vector<TField*> FMasterFields;
  TDBLookupComboboxEhStyle FStyle = csDropDownListEh;
  TOwnedPtr<TDBLookupComboboxTextEh> FText;
};

// The lookup combo box with its settings published.
class TDBLookupComboboxEh : public TCustomDBLookupComboboxEh {
  RTL_CLASS(TDBLookupComboboxEh, TCustomDBLookupComboboxEh)
 public:
  explicit TDBLookupComboboxEh(TComponent* AOwner) : TCustomDBLookupComboboxEh(AOwner) {}

  RTL_PUBLISH(CaseInsensitiveTextSearch, .Default(true))
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(DropDownBox)
  RTL_PUBLISH(DynProps)
  RTL_PUBLISH(EditButtons)
  RTL_PUBLISH(Flat, .Default(false))
  RTL_PUBLISH(KeyField)
  RTL_PUBLISH(ListField)
  RTL_PUBLISH(ListFieldIndex, .Default(0))
  RTL_PUBLISH(ListSource)
  RTL_PUBLISH(ReadOnly, .Default(false))
  RTL_PUBLISH(Style, .Default(csDropDownListEh))
};
