#pragma once
// TAxisBarEh: a column of the axis grid, one item of its TGridAxisBarsEh.
// A column names the field it shows (FieldName), binds to it while the
// grid's dataset is open, and holds its look and behaviour. Most settings
// are assigned values: until a column is given its own, it reads a default
// from the grid, from the grid's column defaults (ColumnDefValues) or from
// the bound field, and a column outside a grid reads fixed values
// (clWindow, tlTop, False ...). Setters come in kinds:
//
//   notify    Color, Alignment, ReadOnly, Checkboxes, AlwaysShowEditButton,
//             EndEllipsis, Layout, HighlightRequired, BiDiMode: the own value,
//             the bit, Changed(false) (nothing for an equal own value)
//   quiet     AutoDropDown, DblClickNextVal, ToolTips, DropDownSizing,
//             DropDownShowTitles: the own value and the bit, no report
//   default-aware  LookupDisplayFields, TextEditing: own only when it differs
//             from the default (or is own already); Changed(false) always
//   WordWrap  always own; Changed(false) only for a new effective value
//   Font      copied in; any change of the own font assigns it
//
// A column the grid made for its default layout (not Stored) mirrors its
// field: its Alignment, ReadOnly and title Caption go to the field, moving it
// moves the field, and unbinding restores its defaults.
//
// The kind of a column (GetBarType) decides how its cells are drawn and
// edited: check boxes, a lookup, a data list, a picture, a pick list, an
// image list, a key-to-text pick list, or plain text.
//
// AxisBar.cpp holds the model (settings, binding, kind, editability, copy),
// AxisBarValues.cpp the texts and values of the cells (display and edit
// text, key and pick lists, check boxes, writing values back, stepping,
// clipboard and picture commands).
//
// Feature parts. The column keeps its own settings and hands the state of
// an optional feature to a part of its own header, made with the column and
// freed after its own fields: the pick, key and image lists
// (AxisBarLists.h), the buttons of its cell editor (AxisBarCellButtons.h)
// and its lookup settings with the drop-down data grid (AxisBarLookup.h).
// The column's settings of a feature hand over to its part in one line; a
// part asks the column what it needs through the part's host interface,
// which the column implements privately.

#include "controls/DynVars.h"
#include "controls/MRUList.h"
#include "controls/SpecRow.h"
#include "dbcontrols/LookupData.h"
#include "grid/AxisBarCellButtons.h"
#include "grid/AxisBarEditButtons.h"
#include "grid/AxisBarLists.h"
#include "grid/AxisBarLookup.h"
#include "grid/AxisBarTitle.h"
#include "grid/AxisColCellParams.h"
#include "grid/DBAxisGrid.h"
#include "grid/LookupGridOwner.h"
#include "grid/STFilter.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/ImageList.h"

#include <functional>
#include <memory>

class TEditButtonsBoxEh;
class TPopupDataGridEh;
class TPopupMenu;
class TCustomForm;
class TPicture;

enum TAxisBarEhType {
  ctCommon,
  ctPickList,
  ctLookupField,
  ctKeyPickList,
  ctKeyImageList,
  ctCheckboxes,
  ctGraphicData,
  ctDataList
};

using TColCellUpdateDataEventEh =
    std::function<void(TObject* Sender, String& Text, Variant& Value, bool& UseText, bool& Handled)>;
using TNotInListEventEh = std::function<void(TObject* Sender, const String& NewText, bool& RecheckInList)>;
// Whether the grid's editor (Sender) marks its text as a missing required
// value; DrawState comes in as the grid decided.
using TAxisBarCheckDrawRequiredStateEventEh =
    std::function<void(TObject* Sender, const String& Text, bool& DrawState)>;

class TAxisBarEh;
// A drop-down form opened from a column's cell editor, and its closing
// (Button: nullptr for the column's main button).
using TDBAxisGridShowDropDownFormEventEh =
    std::function<void(TCustomDBAxisGridEh* Grid, TAxisBarEh* Column, TEditButtonEh* Button,
                       TCustomForm*& DropDownForm, TDynVarsEh* DynParams)>;
using TDBAxisGridCloseDropDownFormEventEh =
    std::function<void(TCustomDBAxisGridEh* Grid, TAxisBarEh* Column, TEditButtonEh* Button, bool Accept,
                       TCustomForm* DropDownForm, TDynVarsEh* DynParams)>;

class TAxisBarEh : public TCollectionItem,
                   public ILookupColumnEh,
                   public ILookupGridOwner,
                   private IAxisBarListsHostEh,
                   private IAxisBarCellButtonsHostEh,
                   private IAxisBarLookupHostEh {
  RTL_CLASS(TAxisBarEh, TCollectionItem)
 public:
  explicit TAxisBarEh(TCollection* ACollection);
  ~TAxisBarEh() override;

  // ---- the field --------------------------------------------------------------
  const String& FieldName() const { return FFieldName; }
  // A new name (compared with case) binds the column again.
  void SetFieldName(const String& Value);
  RTL_PUBLISH(FieldName)
  // The bound field; looked up by name on reading while unbound and the
  // grid's dataset is open (the field's own spelling of the name wins).
  TField* GetField() override;
  TField* Field() { return GetField(); }
  virtual void SetField(TField* Value);
  // The bound field as it is, without looking it up.
  TField* BoundField() const { return FField; }
  // Binds by name (nullptr when the grid cannot give the field).
  virtual void BindField();

  // ---- assigned values -----------------------------------------------------------
  TAxisBarEhValues AssignedValues() const { return FAssignedValues; }
  // The set the column shares with its title.
  TAxisBarEhValues& AssignedValuesRef() { return FAssignedValues; }

  RTL_ASSIGNED_PROPERTY(TColor, Color, cvColor, Changed(false))
  TAlignment Alignment() const {
    return RtlAssignedGet(FAssignedValues, cvAlignment, FAlignment, [this] { return DefaultAlignment(); });
  }
  virtual void SetAlignment(TAlignment Value);
  bool IsAlignmentStored() const;
  RTL_PUBLISH(Alignment, .NoDefault().Stored(&TAxisBarEh::IsAlignmentStored))
  bool ReadOnly() const {
    return RtlAssignedGet(FAssignedValues, cvReadOnly, FReadonly, [this] { return DefaultReadOnly(); });
  }
  virtual void SetReadOnly(bool Value);
  bool IsReadOnlyStored() const;
  RTL_PUBLISH(ReadOnly, .NoDefault().Stored(&TAxisBarEh::IsReadOnlyStored))
  RTL_ASSIGNED_PROPERTY(bool, Checkboxes, cvCheckboxes, Changed(false), .Stored(&TAxisBarEh::IsCheckboxesAssigned))
  RTL_ASSIGNED_PROPERTY(bool, AlwaysShowEditButton, cvAlwaysShowEditButton, Changed(false))
  RTL_ASSIGNED_PROPERTY(bool, EndEllipsis, cvEndEllipsis, Changed(false))
  RTL_ASSIGNED_PROPERTY(TTextLayout, Layout, cvLayout, Changed(false))
  RTL_ASSIGNED_PROPERTY(bool, HighlightRequired, cvHighlightRequired, Changed(false))
  RTL_ASSIGNED_PROPERTY(TBiDiMode, BiDiMode, cvBiDiMode, Changed(false), .Stored(&TAxisBarEh::IsBiDiModeAssigned))
  RTL_ASSIGNED_PROPERTY(bool, AutoDropDown, cvAutoDropDown, )
  RTL_ASSIGNED_PROPERTY(bool, DblClickNextVal, cvDblClickNextVal, )
  RTL_ASSIGNED_PROPERTY(bool, ToolTips, cvToolTips, )
  RTL_ASSIGNED_PROPERTY(bool, DropDownSizing, cvDropDownSizing, )
  RTL_ASSIGNED_PROPERTY(bool, DropDownShowTitles, cvDropDownShowTitles, )
  String LookupDisplayFields() const {
    return RtlAssignedGet(FAssignedValues, cvLookupDisplayFields, FLookupDisplayFields,
                          [this] { return DefaultLookupDisplayFields(); });
  }
  virtual void SetLookupDisplayFields(const String& Value);
  bool IsLookupDisplayFieldsStored() const;
  RTL_PUBLISH(LookupDisplayFields, .Stored(&TAxisBarEh::IsLookupDisplayFieldsStored))
  // The input method of the column's cell editor: the grid's while the bit
  // is clear (default-aware, like LookupDisplayFields).
  TImeMode ImeMode() const {
    return RtlAssignedGet(FAssignedValues, cvImeMode, FImeMode, [this] { return DefaultImeMode(); });
  }
  virtual void SetImeMode(TImeMode Value);
  bool IsImeModeStored() const;
  RTL_PUBLISH(ImeMode, .NoDefault().Stored(&TAxisBarEh::IsImeModeStored))
  TImeName ImeName() const {
    return RtlAssignedGet(FAssignedValues, cvImeName, FImeName, [this] { return DefaultImeName(); });
  }
  virtual void SetImeName(const TImeName& Value);
  bool IsImeNameStored() const;
  RTL_PUBLISH(ImeName, .Stored(&TAxisBarEh::IsImeNameStored))
  bool TextEditing() const {
    return RtlAssignedGet(FAssignedValues, cvTextEditing, FTextEditing, [this] { return DefaultTextEditing(); });
  }
  void SetTextEditing(bool Value);
  bool IsTextEditingStored() const;
  RTL_PUBLISH(TextEditing, .NoDefault().Stored(&TAxisBarEh::IsTextEditingStored))
  bool WordWrap() const {
    return RtlAssignedGet(FAssignedValues, cvWordWrap, FWordWrap, [this] { return DefaultWordWrap(); });
  }
  virtual void SetWordWrap(bool Value);
  bool IsWordWrapAssigned() const { return FAssignedValues.Contains(cvWordWrap); }
  RTL_PUBLISH(WordWrap, .NoDefault().Stored(&TAxisBarEh::IsWordWrapAssigned))
  // The own font while cvFont is set, else a copy of the default font.
  TFont* Font() const;
  void SetFont(TFont* Value);
  bool IsFontAssigned() const { return FAssignedValues.Contains(cvFont); }
  RTL_PUBLISH(Font, .AssignedWhen(&TAxisBarEh::IsFontAssigned).Stored(&TAxisBarEh::IsFontAssigned))
  // Its own stored flag: True by default for lookup and key pick-list
  // columns without OnNotInList.
  bool LimitTextToListValues() const;
  void SetLimitTextToListValues(bool Value);
  bool LimitTextToListValuesStored() const { return FLimitTextToListValuesStored; }
  void SetLimitTextToListValuesStored(bool Value);
  RTL_PUBLISH(LimitTextToListValues, .NoDefault().Stored(&TAxisBarEh::LimitTextToListValuesStored))

  // The defaults while a bit is clear.
  virtual TColor DefaultColor() const;
  virtual TAlignment DefaultAlignment() const;
  virtual bool DefaultReadOnly() const;
  virtual TFont* DefaultFont() const;
  virtual bool DefaultCheckboxes() const;
  virtual bool DefaultAlwaysShowEditButton() const;
  virtual bool DefaultEndEllipsis() const;
  virtual TTextLayout DefaultLayout() const;
  virtual bool DefaultHighlightRequired() const;
  virtual TBiDiMode DefaultBiDiMode() const;
  virtual bool DefaultAutoDropDown() const;
  virtual bool DefaultDblClickNextVal() const;
  virtual bool DefaultToolTips() const;
  virtual bool DefaultDropDownSizing() const;
  virtual bool DefaultDropDownShowTitles() const;
  virtual String DefaultLookupDisplayFields() const;
  virtual TImeMode DefaultImeMode() const;
  virtual TImeName DefaultImeName() const;
  virtual bool DefaultTextEditing() const;
  virtual bool DefaultWordWrap() const;
  virtual bool DefaultLimitTextToListValues() const;

  // ---- plain settings ------------------------------------------------------------
  RTL_PROPERTY(String, DisplayFormat, String(), Changed(false))
  RTL_PROPERTY(String, EditMask, String(), Changed(false))
  RTL_PROPERTY(bool, ShowImageAndText, false, Changed(false))
  RTL_PROPERTY(int, DropDownWidth, 0, Changed(false))
  RTL_PROPERTY(bool, Visible, true, Changed(true))
  RTL_PROPERTY(int, NotInKeyListIndex, -1, InvalidateGrid())
  RTL_PROPERTY(int, DropDownRows, 7, )
  RTL_PROPERTY(int, Tag, 0, )
  RTL_PROPERTY(double, Increment, 1.0, )
  RTL_PROPERTY(bool, CaseInsensitiveTextSearch, true, )
  // Made on first reading; nullptr frees a list, a list copies Value.
  TStrings* PickList() const;
  void SetPickList(TStrings* Value);
  bool HasPickList() const;
  RTL_PUBLISH(PickList, .Stored(&TAxisBarEh::HasPickList))
  TStrings* KeyList() const;
  void SetKeyList(TStrings* Value);
  bool HasKeyList() const;
  RTL_PUBLISH(KeyList, .Stored(&TAxisBarEh::HasKeyList))
  TCustomImageList* ImageList() const;
  void SetImageList(TCustomImageList* Value);
  RTL_PUBLISH(ImageList)
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  RTL_PUBLISH(PopupMenu)
  TCellButtonStyleEh ButtonStyle() const;
  void SetButtonStyle(TCellButtonStyleEh Value);
  RTL_PUBLISH(ButtonStyle, .Default(cbsAuto))
  // The pick, key and image lists' state (grid/AxisBarLists.h).
  TAxisBarListsEh* ValueLists() const { return FValueLists.get(); }

  // ---- owned objects (setting one copies the value in) -------------------------------
  TAxisBarTitleEh* Title() const;
  void SetTitle(TAxisBarTitleEh* Value) { Title()->Assign(Value); }
  RTL_PUBLISH(Title)
  TAxisBarMainEditButtonEh* EditButton() const;
  void SetEditButton(TAxisBarMainEditButtonEh* Value) { EditButton()->Assign(Value); }
  RTL_PUBLISH(EditButton)
  TEditButtonsEh* EditButtons() const;
  void SetEditButtons(TEditButtonsEh* Value) { EditButtons()->Assign(Value); }
  RTL_PUBLISH(EditButtons)
  RTL_OWNED_PROPERTY(TColumnDropDownBoxEh, DropDownBox, )
  RTL_OWNED_PROPERTY(TSpecRowEh, DropDownSpecRow, )
  RTL_OWNED_PROPERTY(TMRUListEh, MRUList, )
  RTL_OWNED_PROPERTY(TDynVarsEh, DynProps, )
  TDBLookupDataEh* LookupParams() const;
  void SetLookupParams(TDBLookupDataEh* Value) { LookupParams()->Assign(Value); }
  RTL_PUBLISH(LookupParams)
  // The lookup settings' and the drop-down data grid's state
  // (grid/AxisBarLookup.h).
  TAxisBarLookupEh* Lookup() const { return FLookup.get(); }

  RTL_EVENT(TButtonClickEventEh, OnButtonClick)
  RTL_EVENT(TButtonDownEventEh, OnButtonDown)
  RTL_EVENT(TNotInListEventEh, OnNotInList)
  RTL_EVENT(TAxisBarCheckDrawRequiredStateEventEh, OnCheckDrawRequiredState)
  RTL_EVENT(TColCellUpdateDataEventEh, OnUpdateData)
  // The drop-down form of the column's main button.
  RTL_OWNED_PROPERTY(TDropDownFormCallParamsEh, DropDownFormParams, )
  RTL_EVENT(TDBAxisGridShowDropDownFormEventEh, OnOpenDropDownForm)
  RTL_EVENT(TDBAxisGridCloseDropDownFormEventEh, OnCloseDropDownForm)

  // ---- the column in its grid ----------------------------------------------------------
  // The grid of the collection; nullptr outside one.
  TCustomDBAxisGridEh* GetGrid() const override;
  TCustomDBAxisGridEh* Grid() const { return GetGrid(); }
  TDataSource* GetGridDataSource() const override;
  // The grid made it for its default layout.
  bool Stored() const { return FStored; }
  void SetStored(bool Value) { FStored = Value; }
  virtual bool SeenPassthrough() const { return !FStored; }
  // "Column_<index>_<FieldName>": how the collection finds it.
  String GetName() const;
  String DisplayName() const override;
  // Moving a column of the default layout moves its field in the dataset.
  void SetIndex(int Value) override;
  void SetCollection(TCollection* Value) override;

  virtual TAxisBarEhType GetBarType();
  // Whether the cell of the current record may be edited; with TryEdit the
  // dataset is put into edit state (the answer is then whether it is).
  bool CanModify(bool TryEdit);
  void CheckDataIsReadOnly(bool& AReadOnly) { AReadOnly = !CanModify(false); }
  // The column's cell parameters allow text editing.
  bool CanEditShow();
  bool IsTabStop();
  // Whether text wraps at RowHeight (more than one line of the font fits).
  virtual bool CurLineWordWrap(int RowHeight);
  int GetCellHeight(int Row);
  virtual int CalcRowHeight() { return 0; }
  virtual int GetDataCellHorzOffset() { return 3; }
  virtual bool IsDrawEditButton(int Row = 0) { return AlwaysShowEditButton(); }
  virtual TRect AxisBarRect(const TRect& AGridCellRect) { return AGridCellRect; }
  void LookupStateChanged() override;
  virtual void RecordChanged(TField* Field) {}
  virtual void Changed(bool AllItems);
  virtual void FontChanged();
  virtual void SpecRowChanged();
  // Narrows CellRect, a cell of the column, to the part its text uses.
  virtual void SetTextArea(TRect& CellRect);
  // The cell parameters of the current record; the column class supplies it.
  virtual void GetColCellParams(bool EditMode, TAxisColCellParamsEh* ColCellParamsEh);
  virtual void RestoreDefaults();
  void RefreshDefaultFont();
  // Everything but what the list in AxisBar.cpp leaves out (DynProps, the
  // special row, HighlightRequired, BiDiMode, TextEditing ...).
  void Assign(TPersistent* Source) override;

  // Right to left (the effective BiDiMode is the grid's until set).
  virtual bool UseRightToLeftReading();
  virtual bool UseRightToLeftAlignment();
  virtual bool UseRightToLeftScrollBar();
  unsigned DrawTextBiDiModeFlagsReadingOnly();

  // ---- edit buttons -------------------------------------------------------------------
  virtual int InplaceEditorButtonWidth();
  virtual int InplaceEditorButtonHeight();
  // The height the grid caches in the column when it lays it out.
  virtual int CalcInplaceEditorButtonHeight();
  void SetInplaceEditorButtonHeight(int Value);
  // The cell editor's buttons' state (grid/AxisBarCellButtons.h).
  TAxisBarCellButtonsEh* CellButtons() const { return FCellButtons.get(); }
  // Total width of the visible buttons.
  virtual int EditButtonsWidth();
  virtual bool IsEditButtonsBoxRequired();
  // Lays the box of edit-button controls out with this column's buttons at
  // the right of ARect (the column's part of the current cell) and shows it;
  // a click reaches the grid's EditButtonClick.
  virtual void UpdateEditButtonsBox(TEditButtonsBoxEh* Box, const TRect& ARect);
  // The list source of the drop-down box changed: the grid watches it.
  void SetDropDownBoxListSource(TDataSource* DataSource) override;
  // The controls' state and which button takes the default action: the
  // visible main button without handlers, else the first further button
  // without handlers (AxisBarDropDown.cpp).
  virtual void UpdateEditButtonControlsState(TEditButtonsBoxEh* Box);
  // A click and a press of a button control of the box (Sender).
  virtual void EditButtonClick(TObject* Sender);
  virtual void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled);
  // Drops the cell editor's list down when the grid's editor shows.
  void DropDown();
  // The cell editor's main button is held down (false without an editor of
  // this column).
  bool GetEditButtonPressed();
  void SetEditButtonPressed(bool Value);
  // The drop-down data grid, made on first use ("DataList", no owner).
  TPopupDataGridEh* GetDataList();
  bool DataListMade() const;
  TDBLookupGridEh* GetLookupGrid() override;
  TDBLookupGridEhOptions GetOptions() override;
  void SetOptions(TDBLookupGridEhOptions Value) override;
  // Filters the drop-down box's list dataset by the typed text.
  virtual void DropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, TLSAutoFilterTypeEh Operation,
                                          const String& FilterText);
  void DefaultDropDownBoxApplyTextFilter(TDataSet* DataSet, const String& FieldName, TLSAutoFilterTypeEh Operation,
                                         const String& FilterText);
  // Empties APopupMenu and fills it with the grid's items for this column.
  virtual void FormSystemPopupMenu(TPopupMenu* APopupMenu);
  // The drop-down list's field.
  virtual String GetDropDownBoxListField();

  // ---- values and texts (AxisBarValues.cpp) -------------------------------------------
  virtual String DisplayText();
  virtual String EditText();
  virtual Variant EditValue();
  // The grid's edit text; also sets the grid's edit text and edit key value.
  String GetEditText();
  void SetEditText(const String& Text);
  String GetEditMask();
  virtual int GetImageIndex();
  TCheckBoxState GetCheckboxState();
  void SetCheckboxState(TCheckBoxState Value);
  // Writes Text (UseText) or Value into the current record, through
  // OnUpdateData first.
  void UpdateDataValues(const String& Text, const Variant& Value, bool UseText);
  void SetValueAsText(const String& Text) { UpdateDataValues(Text, Text, true); }
  void SetValueAsVariant(const Variant& Value) { UpdateDataValues(String(), Value, false); }
  // Steps the cell to its next (1) or previous value; a database error of
  // the write reaches the caller.
  void SetNextFieldValue(double Increment);
  bool CanEditAcceptKey(QChar Key);
  String GetAcceptableEditText(const String& InputEditText);
  int LocatePickList(const String& Str, bool PartialKey);
  void FillColCellParams(TAxisColCellParamsEh* ColCellParamsEh);
  TDataSet* UsedLookupDataSet();
  TDataSet* FullListDataSet();
  // The bound field's picture; nullptr without a grid. The caller frees it.
  std::unique_ptr<TPicture> GetPictureFromBlobField();
  virtual void CopyValueToClipboard();
  virtual void CutValueToClipboard();
  virtual void PasteValueFromClipboard();
  virtual void ClearValue();
  virtual void LoadFromFileDialog();
  virtual void SaveToFileDialog();

 protected:
  // Factories of the owned objects, made on first use.
  virtual std::unique_ptr<TAxisBarTitleEh> CreateTitle();
  virtual std::unique_ptr<TDBLookupDataEh> CreateLookupData();
  virtual std::unique_ptr<TAxisBarMainEditButtonEh> CreateFirstEditButton();
  virtual std::unique_ptr<TEditButtonsEh> CreateEditButtons();
  // The scratch cell parameters of CanModify and CanEditShow (nullptr
  // without a grid).
  TAxisColCellParamsEh* CheckModifyColCellParams() const { return FCheckModifyColCellParamsEh.get(); }
  void InvalidateGrid();

 private:
  // What the feature parts ask of the column.
  void ValueImagesChanged() override;
  TComponent* ImageListWatcher() const override;
  std::unique_ptr<TAxisBarMainEditButtonEh> MakeEditButton() override;
  std::unique_ptr<TEditButtonsEh> MakeEditButtons() override;
  void CellButtonChanged(TObject* Sender) override;
  std::unique_ptr<TDBLookupDataEh> MakeLookupParams() override;
  TSpecRowEh* DataListSpecRow() const override;
  void OwnFontChanged(TObject* Sender);
  void CopyDefaultFont() const;
  bool LookupKeyTest();
  bool FieldKeyTest(TField* F);
  // Text stepping of the list kinds (SetNextFieldValue).
  void StepKeyList(const String& OldText, bool Forward);
  void StepPickList(bool Forward);
  void StepLookup(TField* FieldToChange, const String& OldText, bool Forward);
  bool IsMemoText(TField* F) const;

  // The feature parts, made with the column and freed after its own fields.
  TOwnedPtr<TAxisBarListsEh> FValueLists;
  TOwnedPtr<TAxisBarCellButtonsEh> FCellButtons;
  TOwnedPtr<TAxisBarLookupEh> FLookup;

  String FFieldName;
  TField* FField = nullptr;
  TAxisBarEhValues FAssignedValues;
  TAlignment FAlignment = taLeftJustify;
  bool FReadonly = false;
  String FLookupDisplayFields;
  TImeMode FImeMode = imDontCare;
  TImeName FImeName;
  bool FTextEditing = true;
  bool FWordWrap = false;
  TOwnedPtr<TFont> FFont;
  bool FLimitTextToListValues = false;
  bool FLimitTextToListValuesStored = false;
  TPopupMenu* FPopupMenu = nullptr;
  bool FStored = true;
  mutable TOwnedPtr<TAxisBarTitleEh> FTitle;
  TOwnedPtr<TAxisColCellParamsEh> FCheckModifyColCellParamsEh;
  TCustomDBAxisGridEh* FGrid = nullptr;
};

// The typed column of grids whose columns have widths (the data grid's
// column implements the width steps).
class TBaseColumnEh : public TAxisBarEh {
  RTL_CLASS(TBaseColumnEh, TAxisBarEh)
 public:
  explicit TBaseColumnEh(TCollection* ACollection);
  ~TBaseColumnEh() override;
  // The column's filter of the grid's filter row (grid/STFilter.h).
  TSTColumnFilterEh* STFilter() const { return FSTFilter.get(); }
  void SetSTFilter(TSTColumnFilterEh* Value);
  RTL_PUBLISH(STFilter)
  virtual bool GetAutoFitColWidth() const;
  virtual void SetAutoFitColWidth(bool Value);
  virtual int GetWidth() const;
  virtual void SetWidth(int Value);
  virtual void SetMaxWidth(int Value);
  virtual void SetMinWidth(int Value);

 private:
  TOwnedPtr<TSTColumnFilterEh> FSTFilter;
};

// The display text of a field under a display format: the field's own
// display text without a format; '' for a Null value; numbers and date-times
// formatted; any other field its display text (a format never blanks it).
String FormatFieldDisplayValue(TField* Field, const String& DisplayFormat);
// A field's value as a 32-bit integer (integer, large-integer, float,
// currency and BCD fields within the range); ValueOnError otherwise.
int SafeGetFieldAsInteger(TField* Field, int ValueOnError);
