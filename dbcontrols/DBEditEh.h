#pragma once
// TCustomDBEditEh: the edit box of the control library, a masked edit bound
// through a TFieldDataLinkEh to one field of a dataset, to several fields, or
// to nothing (it then keeps a value of its own). Every edit-like control of
// the library derives from it (date-time edit, combo box, memo, ...);
// TDBEditEh publishes it.
//
//   auto* edit = new TDBEditEh(Form);
//   edit->SetParent(Form);
//   edit->SetDataSource(OrdersSource);
//   edit->SetDataField("model");
//   edit->ControlLabel()->SetVisible(true);          // "Модель" beside it
//   edit->EditButtons()->Add()->SetStyle(ebsEllipsisEh);
//
// The data cycle:
// - loading: unfocused (or not modifiable) the edit shows the field's display
//   text, focused and modifiable its edit text; OnGetFieldData may supply the
//   value instead. A string field without a MaxLength of the edit limits
//   typing to its size, and the limit goes when the edit is bound elsewhere.
// - typing marks the link modified (the dataset goes into edit state at the
//   first change); Esc reloads the field's value; a character the field
//   refuses beeps.
// - writing: when the dataset asks (before a post) or when the edit loses the
//   focus; OnUpdateData may write the value itself. A write that fails keeps
//   the focus in the edit with its text selected. Assigning Text or Value in
//   code writes at once (the field shows its old value again when that
//   fails).
//
// Around the text: a main edit button and further buttons in a box at the
// right edge (EditButtonsBox.h), an image at the left (EditCompanions.h), a
// hint while empty, a red dotted line under an empty required field, a label
// beside the edit (ControlLabel.h) and the recent entries typed
// (MRUList()). A grid may host the edit as its in-place editor
// (SetInplaceEditHolder).
//
// The popups (a button's drop-down form, the recent-entries list box, the
// descendants' lists and calendars) open below the edit without taking the
// focus from it; each ends through the edit's CloseUp (IComboEditEh).
//
// Feature parts. The edit keeps its own state (the data link and the data
// cycle, its buttons, alignment and mask, read-only and focus) and hands the
// state of each optional feature to a part of its own header, made with the
// edit and freed after its own fields: the recent entries (DBEditEhMRU.h),
// the buttons' drop-down (DBEditEhDropDown.h), what it refused
// (DBEditEhRefusal.h), the grid that hosts it in place (DBEditEhInplace.h),
// the edit image (DBEditEhImage.h), the overlay and the active border
// (DBEditEhPaintState.h) and the hint and required mark of an empty value
// (DBEditEhEmptyValue.h); the label, the button box and the drop-down
// forms' parameters are the shared TEditPlumbingEh (EditPlumbing.h). This
// header only names the parts; a file that works on one includes its
// header. The edit's public and virtual steps of a feature hand over to its
// part in one line, and the part calls the edit's virtual steps where a
// descendant may take over, so a descendant still overrides them on the
// edit.

#include "controls/ComboEdit.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/DynVars.h"
#include "controls/EditButtonControl.h"
#include "controls/EditButtons.h"
#include "controls/MRUList.h"
#include "dbcontrols/ControlLabel.h"
#include "dbcontrols/DBEditEhMRU.h"
#include "dbcontrols/EditButtonsBox.h"
#include "dbcontrols/EditCompanions.h"
#include "dbcontrols/EditPlumbing.h"
#include "dbcontrols/FieldDataLink.h"
#include "dbcontrols/InplaceEditHolder.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/MaskEdit.h"

#include <functional>
#include <memory>

class TCustomDBEditEh;
class TEditOverlayEh;
class QWindow;

enum TDBEditEhValue { evAlignmentEh, evEditMaskEh };
using TDBEditEhValues = TSet<TDBEditEhValue>;

using TGetFieldDataEventEh = std::function<void(TObject* Sender, Variant& Value, bool& Handled)>;
using TUpdateDataEventEh = std::function<void(TObject* Sender, bool& Handled)>;
using TOnCheckDrawRequiredStateEventEh = std::function<void(TObject* Sender, bool& DrawState)>;
using TGetImageIndexEventEh = std::function<void(TObject* Sender, int& ImageIndex)>;
// A drop-down popup closed (Accept: its value was taken).
using TCloseUpEventEh = std::function<void(TObject* Sender, bool Accept)>;

// The default action of an edit button (set when the program starts; see
// DefaultDBEditEhEditButtonDefaultAction).
using TEditButtonDefaultActionProcEh =
    std::function<void(TControl* EditControl, TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                       bool IsMouseDown, bool& Handled)>;
extern TEditButtonDefaultActionProcEh DBEditEhEditButtonDefaultActionProc;
// The class of the form a drop-down button opens by default (a drop-down
// form class with a shared instance; the memo editor window).
extern TClass DefaultDBEditEhDropDownFormClass;
// A drop-down button pressed opens the default drop-down form; an ellipsis or
// glyph button clicked opens the memo editor window on the edit's text.
void DefaultDBEditEhEditButtonDefaultAction(TControl* EditControl, TEditButtonEh* EditButton,
                                            TEditButtonControlEh* EditButtonControl, bool IsMouseDown, bool& Handled);

// The message posted to an edit when a drop-down form it opened has closed
// (lParam: the button, or the edit itself); while it waits in the queue a
// press of that button does not open the form again.
constexpr UINT CM_DROPDOWNFORMCLOSEDEH = WM_USER;

class TMRUListboxEh;
class TDBEditDropDownEh;
class TDBEditRefusalEh;
class TDBEditInplaceEh;
class TDBEditImagePlaceEh;
class TDBEditPaintStateEh;
class TDBEditEmptyValueEh;

class TCustomDBEditEh : public TCustomMaskEdit,
                        public IControlLabelOwnerEh,
                        public IEditCompanionOwnerEh,
                        public IEditPlumbingOwnerEh,
                        public IComboEditEh,
                        public IInplaceEditEh,
                        private IDBEditMRUHostEh {
  RTL_CLASS(TCustomDBEditEh, TCustomMaskEdit)
 public:
  explicit TCustomDBEditEh(TComponent* AOwner);
  ~TCustomDBEditEh() override;

  // ---- binding and value ----
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value);
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLinkEh* DataLink() const { return FDataLink.get(); }
  // The value: the text as a string (a date or a key in descendants).
  Variant Value() const { return GetVariantValue(); }
  // Writes at once; the field shows its old value again when that fails.
  void SetValue(const Variant& Value) { SetVariantValue(Value); }
  // Unbound: no data source and no field name.
  virtual bool DataIndepended() const { return FDataLink->DataIndepended(); }
  virtual bool IsEmpty();

  // ---- looks and behaviour ----
  // The control's own read-only setting (the edit window is read-only also
  // while the field cannot be changed).
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // The explicitly set alignment, else the field's.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  // An explicitly set mask survives rebinding; else the field's mask is used.
  void SetEditMask(const String& Value) override;
  RTL_PROPERTY(bool, AlwaysShowBorder, false, UpdateDrawBorder())
  RTL_PROPERTY(bool, Flat, false, FlatChanged())
  RTL_PROPERTY(bool, HighlightRequired, false, Invalidate())
  // Shows the whole text as a hint when it does not fit.
  RTL_PROPERTY(bool, Tooltips, false, UpdateHintProcessing())
  // The edit takes Enter and Tab itself.
  virtual bool WantReturns() const { return FWantReturns; }
  virtual void SetWantReturns(bool Value) { FWantReturns = Value; }
  virtual bool WantTabs() const { return FWantTabs; }
  virtual void SetWantTabs(bool Value) { FWantTabs = Value; }
  virtual bool WordWrap() const { return FWordWrap; }
  virtual void SetWordWrap(bool Value);

  // ---- companions ----
  TEditButtonEh* EditButton() const { return FEditButton.get(); }
  void SetEditButton(TEditButtonEh* Value) { FEditButton->Assign(Value); }
  TEditButtonsEh* EditButtons() const { return FEditButtons.get(); }
  void SetEditButtons(TEditButtonsEh* Value) { FEditButtons->Assign(Value); }
  TDynVarsEh* DynProps() const { return FDynProps.get(); }
  void SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }
  TMRUListEh* MRUList() const;
  void SetMRUList(TMRUListEh* Value);
  TControlEmptyDataInfoEh* EmptyDataInfo() const;
  void SetEmptyDataInfo(TControlEmptyDataInfoEh* Value);
  // The hint and the required mark's state (dbcontrols/DBEditEhEmptyValue.h).
  TDBEditEmptyValueEh* EmptyValue() const { return FEmptyValue.get(); }
  TEditImageEh* EditImage() const;
  void SetEditImage(TEditImageEh* Value);
  // The image list of the edit image; setting one makes the image visible.
  TCustomImageList* Images() const;
  void SetImages(TCustomImageList* Value);
  // nullptr once the label was freed.
  TControlLabelEh* ControlLabel() const { return FPlumbing ? FPlumbing->ControlLabel() : nullptr; }
  TControlLabelLocationEh* ControlLabelLocation() const { return FPlumbing->ControlLabelLocation(); }
  void SetControlLabelLocation(TControlLabelLocationEh* Value);

  // ---- operations ----
  // The note shown when a typed character was last refused ('' when none).
  const String& RefusedKeyText() const;
  // Leaving the edit was refused (its value does not fit the mask or the
  // field, and the user was told) within the user's current action: no key
  // or mouse button was pressed in its window since, nor did its text
  // change. A button that would write the value again (a dialog's "Ok",
  // whose press took the focus from the edit) knows the user has been told.
  bool ValueRefusedOnExit() const;
  // The field's label for the user's messages: the field's DisplayLabel,
  // else the attached label's caption, else the field's name.
  String LabelForMessages() const;
  // Whether F is a number with decimals (not a whole number).
  static bool TypesDecimals(const TField* F);
  // Reloads the value from the data and selects all.
  void Reset();
  void Undo();
  // Nothing selected, the caret after the text.
  void Deselect();
  // Writes the pending value (the link asks before the dataset posts).
  virtual void UpdateData();
  // A grid that hosts the edit (it must offer IInplaceEditHolderEh).
  TWinControl* InplaceEditHolder() const;
  void SetInplaceEditHolder(TWinControl* AInplaceEditHolder) override;
  bool InplaceMode() const;
  // A drop-down of an edit button is open.
  bool DroppedDown() const;
  // The state of the buttons' drop-down (dbcontrols/DBEditEhDropDown.h).
  TDBEditDropDownEh* ButtonDropDown() const { return FButtonDropDown.get(); }
  // A drop-down popup closes (True: its value is taken). The base closes the
  // recent-entries list; descendants close their own popup first.
  void CloseUp(bool Accept) override;
  // The list box of the recent entries (made on first use).
  TMRUListboxEh* GetMRUListControl();
  // The recent entries the list box shows while dropped down.
  TStrings* MRUListItems() const;
  // The recent entries' state (dbcontrols/DBEditEhMRU.h).
  TDBEditMRUEh* RecentEntries() const { return FRecentEntries.get(); }

  // ---- edit buttons ----
  TEditButtonEh* GetEditButtonByShortCut(TShortCut AShortCut) const;
  TEditButtonControlEh* GetEditButtonControlByEditButton(const TEditButtonEh* AEditButton) const;
  // The first visible button with the default action (the main one first).
  TEditButtonEh* GetFirstDefaultActionEditButton() const;
  // The two steps of the default action (DefaultDBEditEhEditButtonDefaultAction)
  // a descendant may take over:
  // The default form of a drop-down button (the shared memo editor window as
  // a drop-down form below the edit); OK gives the edit its text.
  virtual void ShowDefaultDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                       bool& Handled);
  // The modal text editor window on the edit's text (an ellipsis or glyph
  // button clicked); Text takes its result on OK.
  virtual void ShowTextEditorWindow(TEditButtonEh* EditButton, bool& Handled);
  TEditButtonsBoxEh* ButtonsBox() const { return FPlumbing ? FPlumbing->ButtonsBox() : nullptr; }
  // The right part of the client area the buttons take (left in
  // right-to-left alignment).
  TRect ButtonRect() const;
  TRect ImageRect() const;
  // Width kept for the edit image at the left (image width + 4, or 0).
  int ImageWidth() const;
  // The edit image's state (dbcontrols/DBEditEhImage.h).
  TDBEditImagePlaceEh* ImagePlace() const { return FImagePlace.get(); }
  // The client area the text takes (without the buttons and the image).
  TRect CalcEditRect() const;
  // Width of the edit window's frame (0 without a border).
  int FrameWidth() const;

  // ---- IControlLabelOwnerEh ----
  String GetControlLabelCaption() override;
  int GetControlTextBaseLine() override;
  void AdjustLabelBounds() override;
  void LabelSpacingChanged() override;

  // ---- IInplaceEditEh (the holder's setters of the edit) ----
  TFont* GetFont() override { return Font(); }
  void SetBorderStyle(TBorderStyle Value) override { TCustomMaskEdit::SetBorderStyle(Value); }
  void SetFont(TFont* Value) override { TCustomMaskEdit::SetFont(Value); }
  void SetColor(TColor Value) override { TCustomMaskEdit::SetColor(Value); }
  void SetOnKeyPress(TKeyPressEvent Value) override { OnKeyPress = std::move(Value); }
  void SetOnExit(TNotifyEvent Value) override { OnExit = std::move(Value); }

  // ---- IEditCompanionOwnerEh ----
  TAlignment CompanionAlignment() const override { return Alignment(); }
  void EditImageChanged() override;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Invalidate() override;
  void SetParent(TWinControl* AParent) override;
  void SetName(const String& NewName) override;

  RTL_EVENT(TButtonClickEventEh, OnButtonClick)
  RTL_EVENT(TButtonDownEventEh, OnButtonDown)
  RTL_EVENT(TOnCheckDrawRequiredStateEventEh, OnCheckDrawRequiredState)
  RTL_EVENT(TEditControlCloseDropDownFormEventEh, OnCloseDropDownForm)
  RTL_EVENT(TEditControlShowDropDownFormEventEh, OnOpenDropDownForm)
  RTL_EVENT(TGetFieldDataEventEh, OnGetFieldData)
  RTL_EVENT(TUpdateDataEventEh, OnUpdateData)
  const TGetImageIndexEventEh& OnGetImageIndex() const { return FOnGetImageIndex; }
  // Runs UpdateImageIndex.
  void SetOnGetImageIndex(TGetImageIndexEventEh Value);

 protected:
  // ---- factories and defaults ----
  virtual TFieldDataLinkEh* CreateDataLink();
  virtual TEditButtonEh* CreateEditButton();
  virtual TEditButtonsEh* CreateEditButtons();
  virtual TEditImageEh* CreateEditImage();
  virtual TAlignment DefaultAlignment() const;
  virtual String DefaultEditMask() const;
  virtual int DefaultImageIndex() const { return -1; }
  virtual bool IsValidChar(QChar InputChar) const;
  virtual bool ButtonEnabled() const;

  // ---- data cycle ----
  virtual Variant GetVariantValue() const;
  virtual void SetVariantValue(const Variant& VariantValue);
  // Loads the text from the data.
  virtual void DataChanged();
  void InternalSetText(const String& AText) override;
  virtual void InternalSetValue(const Variant& AValue);
  // Writes the text to the link.
  virtual void InternalUpdatePostData();
  virtual void UpdateControlReadOnly();
  // Forgets a MaxLength that came from the bound field.
  virtual void ResetMaxLength();
  virtual void ActiveChanged();
  virtual void EditingChanged();
  virtual void SetFocused(bool Value);
  // The edit window's alignment: the edit's while unfocused, left while the
  // text is edited.
  void ApplyAlignment();
  bool IsFocused() const { return FFocused; }
  bool DataPosting() const { return FDataPosting; }
  // Sets the text as the edit shows it, without the data-aware Text rules.
  void SetControlText(const String& AText);
  // Puts a text straight into the edit window (the edit text of a masked
  // edit), without the data-aware Text rules.
  void SetEditTextDirect(const String& AText);
  // Which of Alignment and EditMask were set explicitly.
  TDBEditEhValues AssignedValues() const { return FAssignedValues; }
  // Makes the main button again from CreateEditButton (a descendant's
  // constructor calls it when it has a button of its own kind).
  void RecreateEditButton();
  // The data-aware Text setter (Text := Value).
  void SetTextValue(const String& Value) override;
  void Change() override;
  bool EditCanModify() override;

  // ---- keys and focus ----
  // A field with a list of its own (a combo or lookup box) takes Enter for
  // itself: the choice it shows stands, and the focus moves on to the next
  // control, as with Tab; only Enter on a plain field or a button presses
  // the window's default button. Not in a grid, which takes Enter itself.
  bool EnterMovesOn() const { return !InplaceMode(); }
  // Moves the focus on to the next control of the window (Enter on a field
  // with a list of its own).
  void SelectNextByEnter();
  // A typed character the bound field does not take: a beep, and beside the
  // edit a note naming the field (RefusedKeyText) of what it takes.
  void RefuseKey(QChar Key);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  UINT DialogCode() const override;
  void WndProc(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMHintShow(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  void Resize() override;

  // ---- edit buttons (drop-down forms: DBEditEhButtons.cpp) ----
  void CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) override;
  virtual bool EditButtonDefaultAction(TEditButtonEh* AEditButton) const;
  void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) override;
  void EditButtonClick(TObject* Sender) override;
  void EditButtonMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) override {}
  void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void EditButtonDownDefaultAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                           bool TopButton, bool& AutoRepeat, bool& Handled);
  virtual void EditButtonClickDefaultAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                            bool& Handled);
  virtual void DropDownAction(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool& Handled);
  virtual void SetEditButtonDroppedDown(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl);
  virtual void SetEditButtonClosedUp();
  // Opens the drop-down form configured on a button (its DropDownFormParams);
  // Handled when a form opened or a pending close marker swallowed the press.
  virtual void CheckEditButtonDownForDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                                  bool& Handled);
  // Shows the drop-down form of a button: its DropDownFormParams get the
  // edit's links and open the form below the edit (Handled then).
  virtual void ShowEditButtonDropDownForm(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl,
                                          bool& Handled);
  // Prepares a drop-down form before it opens (read-only state, then
  // OnOpenDropDownForm).
  virtual void BeforeShowDefaulEditDropDownForm(TControl* EditControl, TEditButtonEh* Button,
                                                TCustomForm*& DropDownForm, TDynVarsEh* DynParams);
  // A drop-down form closed: the buttons are released, then
  // OnCloseDropDownForm.
  void DropDownFormCloseProc(TControl* EditControl, TEditButtonEh* Button, bool Accept, TCustomForm* DropDownForm,
                             TDynVarsEh* DynParams) override;
  // The shared instance of DefaultDBEditEhDropDownFormClass (not freed on
  // closing).
  virtual void GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose);
  // The value exchanged with drop-down forms.
  virtual void SetVarValue(const Variant& VarValue) { SetVariantValue(VarValue); }
  virtual void GetVarValue(Variant& VarValue) { VarValue = GetVariantValue(); }
  // Posts the marker of a drop-down form closed from this button (nullptr:
  // the edit itself).
  void PostDropDownFormClosedMarker(TEditButtonEh* EditButton);
  // A marker for this button waits in the queue.
  bool DropDownFormClosedMarkerPending(TEditButtonEh* EditButton) const;
  // The press that has just closed a popup of the edit's own (a calendar, a
  // calculator): the message Msg it posted on closing (wParam: the button
  // control's Tag) still waits in the queue.
  bool PopupClosedByPress(UINT Msg, const TEditButtonControlEh* EditButtonControl) const;
  // ---- the steps of the descendants with a popup of their own ----
  // A press of a button with the default action: an up-down button steps
  // the value (Step, with the direction; it checks itself whether the value
  // may change); another drops the popup down (DropDownAction) unless it is
  // down already or the press is the one that just closed it (ClosedMsg
  // still queued for this button; 0: the editor posts none).
  void StepOrDropDown(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool TopButton, bool& Handled,
                      const std::function<void(bool TopButton)>& Step, UINT ClosedMsg = 0);
  // Enter or Esc while the popup shows closes it (Enter taking its value)
  // and is spent; Enter then moves on when MoveOn (as it does with the popup
  // closed). True when the key closed the popup.
  bool KeyClosesPopup(QChar& Key, bool PopupShows, bool MoveOn);
  // A press on the text of an editor that keeps to its list drops the list
  // down: a left, single press off the buttons while nothing is dropped
  // down, and not the press that closed a drop-down form of its main button
  // (the form's pending-close marker still queued). True when it does; the
  // editor then has the focus and the release does not close the list again.
  bool PressDropsDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The editor's DropDownAction: the button is held down while ShowPopup
  // (true: the popup shows) keeps the popup open, and released at once when
  // it did not open.
  void DropDownFromButton(TEditButtonEh* EditButton, TEditButtonControlEh* EditButtonControl, bool& Handled,
                          const std::function<bool()>& ShowPopup);
  // Writes the values a drop-down form returned: the fields named in
  // AssignBackFieldNames take the variables of the same names, or else
  // Value() the first variable. A dataset put into edit state for it is
  // posted. Raises what the dataset raises.
  void AssignDropDownFormValues(TDynVarsEh* DynParams, const String& AssignBackFieldNames);
  bool NoClickCloseUp() const;
  void SetNoClickCloseUp(bool Value);
  TEditButtonEh* DroppedDownButton() const;
  TEditButtonControlEh* DroppedDownButtonControl() const;
  // Lays the button controls out again (button changes, resizing).
  void UpdateEditButtonControlList();
  void UpdateEditButtonControlsState();

  // ---- recent entries (DBEditEhMRU.cpp) ----
  virtual void UserChange();
  virtual void FilterMRUItem(const String& AText, bool& Accept);
  void MRUListDropDown() override;
  void MRUListCloseUp(bool Accept) override;
  // The list box of the recent entries: a TMRUListboxEh owned by the edit.
  TMRUListboxEh* CreateMRUListControl() override;
  // Shows the list box over MRUListItems() below the text (realigns it when
  // it shows) and hides it.
  void ShowMRUListControl() override;
  void HideMRUListControl() override;
  // A left-button release on the list box closes it, taking the entry when
  // the release was inside it.
  void MRUListControlMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // While dropped down the settings follow a list box the user resized.
  void MRUListControlResized() override;
  // The entry the list box has selected (-1: none).
  int MRUListSelectedIndex() const override;
  // A moving key while the recent entries are down: it moves the list box's
  // selected entry.
  virtual void MRUListKey(Word Key);

  // ---- painting (DBEditEhPaint.cpp) ----
  // Draws what the edit shows over its text window: the image, the required
  // mark, the empty-data hint and the flat border.
  virtual void PaintOverlay(TCanvas* ACanvas);
  virtual void PaintRequiredState(TCanvas* ACanvas);
  virtual void PaintEmptyDataInfo(TCanvas* ACanvas);
  virtual void DrawEditImage(TCanvas* ACanvas);
  virtual bool RequiredStateDue();
  virtual void UpdateImageIndex();
  virtual void UpdateHintProcessing();
  void UpdateDrawBorder();
  bool BorderActive() const;
  // The overlay's and the border's state (dbcontrols/DBEditEhPaintState.h).
  TDBEditPaintStateEh* PaintState() const { return FPaintState.get(); }
  // Text margins, formatting rectangle and the buttons' place.
  void UpdateEditLayout();
  void AdjustHeightEh();
  // True when the text does not fit the text rectangle.
  bool CheckHintTextRect(int& TextWidth, int& TextHeight);
  // Repaints what is drawn over the text window.
  void InvalidateOverlay();

 private:
  void DataChange();
  void InternalUpdateData();
  void FlatChanged();
  void EditButtonChanged();
  void EditButtonImagesRefComponentNotifyEvent(TObject* Sender, TComponent* RefComponent);
  void UpdateDynVarsCollections();
  bool CheckShortCutButton(Word& Key, TShiftState Shift);
  void CaretCheck();
  TDataSet* LinkDataSet() const;

  // The feature parts, made with the edit and freed after its own fields.
  TOwnedPtr<TDBEditMRUEh> FRecentEntries;
  TOwnedPtr<TDBEditDropDownEh> FButtonDropDown;
  TOwnedPtr<TDBEditRefusalEh> FRefusal;
  TOwnedPtr<TDBEditInplaceEh> FInplace;
  TOwnedPtr<TDBEditImagePlaceEh> FImagePlace;
  TOwnedPtr<TDBEditPaintStateEh> FPaintState;
  TOwnedPtr<TDBEditEmptyValueEh> FEmptyValue;

  TOwnedPtr<TFieldDataLinkEh> FDataLink;
  TOwnedPtr<TEditButtonEh> FEditButton;
  TOwnedPtr<TEditButtonsEh> FEditButtons;
  TOwnedPtr<TDynVarsEh> FDynProps;
  // The label, the button box and the drop-down forms' parameters.
  TOwnedPtr<TEditPlumbingEh> FPlumbing;
  TGetImageIndexEventEh FOnGetImageIndex;

  TDBEditEhValues FAssignedValues;
  TAlignment FAlignment = taLeftJustify;
  bool FReadOnly = false;
  bool FWantReturns = false;
  bool FWantTabs = false;
  bool FWordWrap = false;
  bool FDataPosting = false;
  bool FFocused = false;
  bool FLoadingData = false;
  bool FSettingText = false;
  TDataSource* FInternalDataSourceRef = nullptr;
};

// The edit box with its settings published.
class TDBEditEh : public TCustomDBEditEh {
  RTL_CLASS(TDBEditEh, TCustomDBEditEh)
 public:
  explicit TDBEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {}

  RTL_PUBLISH(Alignment, .Stored(&TDBEditEh::IsAlignmentStored))
  RTL_PUBLISH(AlwaysShowBorder, .Default(false))
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(DynProps)
  RTL_PUBLISH(EditButtons)
  RTL_PUBLISH(EmptyDataInfo)
  RTL_PUBLISH(EditMask, .Stored(&TDBEditEh::IsEditMaskStored))
  RTL_PUBLISH(Flat, .Default(false))
  RTL_PUBLISH(HighlightRequired, .Default(false))
  RTL_PUBLISH(Images)
  RTL_PUBLISH(ImeMode, .Default(imDontCare))
  RTL_PUBLISH(ImeName, .Default(TImeName()))
  RTL_PUBLISH(MRUList)
  RTL_PUBLISH(ReadOnly, .Default(false))
  RTL_PUBLISH(Text, .Stored(&TDBEditEh::IsTextStored))
  RTL_PUBLISH(Tooltips, .Default(false))
  RTL_PUBLISH(WantReturns, .Default(false))
  RTL_PUBLISH(WantTabs, .Default(false))
  RTL_PUBLISH(WordWrap, .Default(false))
  RTL_PUBLISH(ControlLabelLocation)

  bool IsAlignmentStored() const;
  bool IsEditMaskStored() const;
  // Only the text of a data-independent edit is its own.
  bool IsTextStored() const { return DataIndepended() && !GetText().isEmpty(); }
};

// The Value of a data-independent edit is its own and is stored when it is
// not Null (descendants that publish Value use this rule).
bool DBEditEhValueStored(const TCustomDBEditEh* Edit);
