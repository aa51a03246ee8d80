#pragma once
// TDBAxisGridInplaceEdit: the cell editor of the data grids. To the base
// grid's editor it adds what a data cell needs: an edit style per cell
// (pick list, lookup or data list, calendar, calculator, drop-down form,
// ellipsis, up-down), the column's edit buttons at its right edge, the
// completion of typed text against the column's pick list or lookup list,
// a paste that keeps to the column's rules, and the column's recent entries.
//
// The grid makes one editor and loads every cell into it (UpdateContents).
// The value being edited lives in the grid (EditText, EditKeyValue): the
// editor writes both whenever a list choice, a completion or a paste
// changes the text.
//
// Lists show without taking the focus: the editor keeps the keyboard and
// forwards the moving keys to the shown list. Alt+Down drops the list down,
// Alt+Up and Enter close it taking its value, Esc closes it and puts the
// text back.
//
// DBAxisGridInplaceEdit.cpp holds the edit style and the cell loading,
// DBAxisGridInplaceEditKeys.cpp the keys, completion and clipboard,
// DBAxisGridInplaceEditLists.cpp the drop-down lists,
// DBAxisGridInplaceEditButtons.cpp the edit buttons, drop-down forms and
// recent entries.
//
// The button box and the drop-down forms' call parameters are the editor's
// plumbing part (TEditPlumbingEh, made without a label), as in the
// data-aware edit controls: a form still open when the editor hides or goes
// is closed without its value being taken.

#include "controls/BaseGrid.h"
#include "controls/ComboEdit.h"
#include "controls/InplaceEdit.h"
#include "dbcontrols/EditPlumbing.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class TAxisBarEh;
class TCustomDBAxisGridEh;
class TDataSource;
class TDynVarsEh;
class TEditButtonControlEh;
class TEditButtonEh;
class TEditButtonsBoxEh;
class TEditOverlayEh;
class TMRUListEh;
class TMRUListboxEh;
class TPopupDataGridEh;
class TPopupListboxEh;
class TPopupMonthCalendarEh;
class TWinControl;

// The edit style of a column's cells that do not hold the editor (the grid
// draws their buttons by it).
TEditStyle GetColumnEditStile(TAxisBarEh* Column);
// List styles drop a list down; lookup styles take keys from a dataset.
bool IsListEditStyleEh(TEditStyle Style);
bool IsLookupEditStyleEh(TEditStyle Style);
bool IsPickListEditStyleEh(TEditStyle Style);

class TDBAxisGridInplaceEdit : public TInplaceEdit, public IComboEditEh, public IEditPlumbingOwnerEh {
  RTL_CLASS(TDBAxisGridInplaceEdit, TInplaceEdit)
 public:
  explicit TDBAxisGridInplaceEdit(TComponent* AOwner);
  ~TDBAxisGridInplaceEdit() override;

  TCustomDBAxisGridEh* GetGrid() const;
  // The column at the grid's selected index (nullptr when none).
  TAxisBarEh* GetAxisBar() const;

  // ---- style and contents ----------------------------------------------------------
  TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TEditStyle Value);
  TEditStyle EditButtonStyle() const { return FEditButtonStyle; }
  void SetEditButtonStyle(TEditStyle Value);
  void UpdateEditStyle();
  void UpdateActiveList();
  void UpdateContents() override;
  void BoundsChanged() override;
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  int ImageIndex() const { return FImageIndex; }
  // The image's place: the editor's height, the image width, 2 pixels from
  // the left after the tree area (mirrored right-to-left).
  TRect EditImageRect();
  virtual void UpdateImageIndex();
  // Text with the selected characters removed.
  void DeleteSeletedText(String& S);
  // The grid's edit text from the editor, and the key of a lookup text.
  void LocateListText();
  virtual void UserChange();
  // The list the style drops down (nullptr: none).
  TWinControl* ActiveList() const { return FActiveList; }

  // ---- drop-down lists (DBAxisGridInplaceEditLists.cpp) ----------------------------
  virtual void DropDown();
  void CloseUp(bool Accept) override;
  bool ListVisible() const { return FListVisible; }
  bool DroppedDown() const { return FDroppedDown; }
  // The lists, made on first use.
  TPopupListboxEh* PickList() const { return FPickList; }
  TPopupDataGridEh* DataList() const { return FDataList; }
  TPopupMonthCalendarEh* PopupMonthCalendar() const { return FPopupMonthCalendar; }
  virtual TWinControl* GetPopupCalculator();
  TWinControl* PopupCalculator() const { return FPopupCalculator; }
  bool CanDropCalculator();
  // Handles Enter, Esc, Alt+Up, Alt+Down and Ctrl+Enter for a list; Key 0
  // when taken.
  void DoDropDownKeys(Word& Key, TShiftState Shift);
  void RefilterDropDownBoxListSource(const String& FilterText);
  void StartDropDownBoxListSourceFilter();
  void StopDropDownBoxListSourceFilter();

  // ---- buttons, forms and recent entries (DBAxisGridInplaceEditButtons.cpp) --------
  TEditButtonsBoxEh* ButtonsBox() const { return FPlumbing ? FPlumbing->ButtonsBox() : nullptr; }
  void UpdateEditButtonControlList();
  void UpdateEditButtonControlsState();
  int FirstVisibleButtonIndex();
  bool GetEditButtonPressed();
  void SetEditButtonPressed(bool Value);
  TEditButtonEh* GetEditButtonByShortCut(TShortCut AShortCut);
  void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) override;
  void EditButtonClick(TObject* Sender) override;
  void EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) override {}
  void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void ButtonDown(bool IsDownButton, bool& Handled);
  void UpDownClick(TObject* Sender, bool Button);
  // Opens the form configured on the button (EditButton nullptr: the
  // column's, for the main button) through the plumbing's call parameters.
  virtual void CheckEditButtonDownForDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                  bool& Handled);
  // Opens the default drop-down form (GetDefaultDropDownForm) of a button
  // the same way: the grid's default action of a drop-down button.
  void ShowDefaultDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool& Handled);
  // The drop-down form open from the editor (nullptr: none).
  TCustomForm* OpenDropDownForm() const;
  void ShowDropDownForm(TControl* EditControl, TEditButtonEh* Button, TCustomForm*& DropDownForm,
                        TDynVarsEh* DynParams);
  void DropDownFormCloseProc(TControl* EditControl, TEditButtonEh* Button, bool Accept, TCustomForm* DropDownForm,
                             TDynVarsEh* DynParams) override;
  virtual void SetVarValue(const Variant& VarValue);
  virtual void GetVarValue(Variant& VarValue);
  virtual void GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose);
  TMRUListboxEh* GetMRUListControl();
  TMRUListEh* MRUList() const { return FMRUList; }
  virtual void FilterMRUItem(const String& AText, bool& Accept);
  void MRUListDropDown();
  void MRUListCloseUp(TObject* Sender, bool Accept);
  bool MRUListDroppedDown() const;

  void Invalidate() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void WMKillFocus(TMessage& Message) override;
  // Hidden, the editor closes a drop-down form still open from it.
  void CMVisibleChanged(TMessage& Message) override;
  void Change() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // The column's image beside the text is drawn on a layer over the edit
  // window (DrawEditImage).
  void NativeCreated() override;
  void NativeDestroying() override;
  // Image FImageIndex of the column's image list, centred in the image
  // rectangle, while the editor is visible.
  void DrawEditImage(TCanvas* Canvas);
  // The width of the grid's tree area when this is the first visible
  // column, else 0.
  int TreeAreaWidth();
  // A double click in a column with DblClickNextVal steps its value.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Sets the field's next value (SetNextFieldValue) and shows it.
  void StepFieldValue(double Increment);
  // Completes a typed character against the column's list; Key becomes
  // empty when the character was taken.
  virtual void DBCSKeyPress(String& Key);
  void CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) override;
  virtual TMRUListboxEh* CreateMRUListControl();
  // The formatting rectangle: the cell less the buttons and the image.
  virtual TRect CalcEditRect();
  // Pastes Text as the column allows (the clipboard's text).
  virtual void PasteText(const String& Text);
  bool ListKeyRoute(TMessage& Message);

 private:
  void ListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void HideActiveList();
  void CloseUpDataList(bool Accept);
  void CloseUpPickList(bool Accept);
  void CloseUpCalendar(bool Accept);
  void CloseUpCalculator(bool Accept);
  void StoreText(const String& Text);
  bool CompleteLookup(const String& Candidate, int CaretPos, const String& Tail, bool& Taken);
  bool CompletePickList(const String& Candidate, const String& Tail);
  void DeleteKey();
  void BackspaceKey(Word& Key, TShiftState Shift);
  // After a list showed: the editor keeps the keyboard and its window the
  // activation (a window manager may have given it to the list).
  void TakeBackKeyboard(TWinControl* Popup);

  TWinControl* FActiveList = nullptr;
  TPopupDataGridEh* FDataList = nullptr;
  bool FDroppedDown = false;
  TEditStyle FEditStyle = esSimple;
  bool FListColumnMothed = false;
  bool FLockCloseList = false;
  TOwnedPtr<TDataSource> FLookupSource;
  TMRUListEh* FMRUList = nullptr;
  TMRUListboxEh* FMRUListControl = nullptr;
  bool FNoClickCloseUp = false;
  TPopupListboxEh* FPickList = nullptr;
  TWinControl* FPopupCalculator = nullptr;
  TPopupMonthCalendarEh* FPopupMonthCalendar = nullptr;
  bool FUserTextChanged = false;
  bool FWordWrap = false;
  int FImageIndex = -1;
  TEditStyle FEditButtonStyle = esSimple;
  TOwnedPtr<TEditPlumbingEh> FPlumbing;
  bool FListVisible = false;
  bool FReadOnlyStoredFromColumn = false;
  int FFixedDownButton = -1;
  bool FSettingText = false;
  // A key-down the drop-down keys took: its character goes nowhere.
  bool FSkipChar = false;
  TEditOverlayEh* FOverlay = nullptr;
};
