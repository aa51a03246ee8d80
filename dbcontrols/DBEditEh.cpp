/*
 * Keeps the text of a masked edit box and a dataset field, or a value of the edit's own, in step
 * through a data link. The link's callbacks drive both directions: a data change runs DataChange
 * and loads the text through DataChanged, and a request to write runs InternalUpdateData and ends
 * in UpdateData. Changes of the text pass through Change, which marks the link modified, and
 * leaving the edit in CMExit writes the pending value. Four flags steer this: FFocused picks edit
 * text or display text, FLoadingData and FSettingText tell program changes from typing, and
 * FDataPosting stops a write from starting another. The remaining methods pass changes of font,
 * size, parent and the like on to the feature parts, which may not exist yet during construction.
 */
#include "dbcontrols/DBEditEh.h"

#include "controls/Listbox.h"
#include "dbcontrols/DBControlsConsts.h"
#include "dbcontrols/DBEditEhDropDown.h"
#include "dbcontrols/DBEditEhEmptyValue.h"
#include "dbcontrols/DBEditEhImage.h"
#include "dbcontrols/DBEditEhInplace.h"
#include "dbcontrols/DBEditEhMRU.h"
#include "dbcontrols/DBEditEhPaintState.h"
#include "dbcontrols/DBEditEhRefusal.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Button.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

namespace {
// Memo fields load their whole content through AsString, whether the edit has the focus or not.
bool IsMemoField(const TField* F) { return F->DataType() == ftMemo || F->DataType() == ftWideMemo; }
// These are the field types whose Size serves as a typing limit, set in DataChanged and taken back
// in ResetMaxLength.
bool IsStringField(const TField* F) { return F->DataType() == ftString || F->DataType() == ftWideString; }
}  // namespace

bool DBEditEhValueStored(const TCustomDBEditEh* Edit) {
  // The value of an unbound edit is its own: it is stored unless Null.
  return Edit->DataIndepended() && !VarIsNull(Edit->Value()) && !VarIsEmpty(Edit->Value());
}

// ---- construction ------------------------------------------------------------

TCustomDBEditEh::TCustomDBEditEh(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  SetControlStyle(ControlStyle() + csCaptureMouse + csReplicatable);
  FPaintState = std::make_unique<TDBEditPaintStateEh>(*this);
  FDataLink.reset(CreateDataLink());
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
  FDataLink->OnEditingChange = [this](TObject*) { EditingChanged(); };
  FDataLink->OnUpdateData = [this](TObject*) { InternalUpdateData(); };
  FDataLink->OnActiveChange = [this](TObject*) { ActiveChanged(); };
  // This already runs EditButtonChanged, at a moment when the further buttons, the image place and
  // the plumbing are still null, so that handler has to cope with their absence.
  RecreateEditButton();
  FEditButtons.reset(CreateEditButtons());
  FEditButtons->OnChanged = [this](TCollectionItem*) { EditButtonChanged(); };
  FEditButtons->OnRefComponentChanged = [this](TObject* Sender, TComponent* Ref) {
    EditButtonImagesRefComponentNotifyEvent(Sender, Ref);
  };
  FImagePlace = std::make_unique<TDBEditImagePlaceEh>(*this, CreateEditImage());
  FRecentEntries = std::make_unique<TDBEditMRUEh>(*this, static_cast<IDBEditMRUHostEh&>(*this));
  FButtonDropDown = std::make_unique<TDBEditDropDownEh>(*this);
  FRefusal = std::make_unique<TDBEditRefusalEh>(*this);
  FInplace = std::make_unique<TDBEditInplaceEh>(*this);
  FDynProps = std::make_unique<TDynVarsEh>(this);
  FEmptyValue = std::make_unique<TDBEditEmptyValueEh>(*this);
  // Has to follow the creation of FInplace and FDataLink, which it uses without a null check.
  UpdateControlReadOnly();
  UpdateImageIndex();
  // Made last. The null tests on FPlumbing in the methods below cover calls that arrive before
  // this point or after the destructor has cleared it.
  FPlumbing = std::make_unique<TEditPlumbingEh>(this, this);
}

TCustomDBEditEh::~TCustomDBEditEh() {
  Destroying();
  // The callbacks capture this edit, so they are taken off before anything is torn down. Unbinding
  // the data source comes after the link's handlers are cleared, otherwise it could start a reload
  // in an edit that is half gone.
  FPaintState->DetachOverlay();
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnActiveChange = nullptr;
  FDataLink->SetDataSource(nullptr);
  FEditButton->OnChanged = nullptr;
  FEditButton->OnRefComponentChanged = nullptr;
  FEditButtons->OnChanged = nullptr;
  FEditButtons->OnRefComponentChanged = nullptr;
  // A drop-down form still open closes; the label and the buttons go.
  FPlumbing = nullptr;
  FRecentEntries->Detach();
}

// Inside this class's constructor the virtual CreateEditButton resolves to the version of this
// class, so a descendant with its own kind of button has to call this again from its own
// constructor. The handlers belong to the old button object and are therefore attached anew each
// time.
void TCustomDBEditEh::RecreateEditButton() {
  FEditButton.reset(CreateEditButton());
  FEditButton->OnChanged = [this](TObject*) { EditButtonChanged(); };
  FEditButton->OnRefComponentChanged = [this](TObject* Sender, TComponent* Ref) {
    EditButtonImagesRefComponentNotifyEvent(Sender, Ref);
  };
  EditButtonChanged();
}

TFieldDataLinkEh* TCustomDBEditEh::CreateDataLink() { return new TFieldDataLinkEh(); }
TEditButtonEh* TCustomDBEditEh::CreateEditButton() { return new TEditButtonEh(this); }
TEditButtonsEh* TCustomDBEditEh::CreateEditButtons() {
  return new TEditButtonsEh(this, TVisibleEditButtonEh::StaticClass());
}
TEditImageEh* TCustomDBEditEh::CreateEditImage() { return new TEditImageEh(this); }

// Null when there is no data source, and also when the source has no dataset; callers test the
// result before using it.
TDataSet* TCustomDBEditEh::LinkDataSet() const {
  TDataSource* src = FDataLink->DataSource();
  return src ? src->DataSet() : nullptr;
}

// ---- binding -----------------------------------------------------------------

void TCustomDBEditEh::SetDataSource(TDataSource* Value) {
  // A data source the link holds as fixed is not replaced while the form's stored properties are
  // being read.
  if (!(FDataLink->DataSourceFixed() && ComponentState().Contains(csLoading))) FDataLink->SetDataSource(Value);
  // Asks the source to announce its destruction, which Notification needs in order to unbind in
  // time.
  if (Value) Value->FreeNotification(this);
  DataChange();
  Invalidate();
  FInternalDataSourceRef = Value;
}

void TCustomDBEditEh::SetDataField(const String& Value) {
  // Must run before the field name changes, because it finds the old field through DataField() to
  // decide whether the present limit came from it.
  ResetMaxLength();
  FDataLink->SetFieldName(Value);
  UpdateEditButtonControlsState();
  Invalidate();
}

void TCustomDBEditEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The parts are tested for null since removals can be announced while the edit is being built or
  // destroyed.
  if (FPlumbing) FPlumbing->Notification(AComponent, Operation);
  if (FRecentEntries) FRecentEntries->Notification(AComponent);
  if (FDataLink && AComponent == FInternalDataSourceRef) {
    // The reference is cleared first, so the source being freed is no longer known here when the
    // edit unbinds.
    FInternalDataSourceRef = nullptr;
    SetDataSource(nullptr);
  }
}

void TCustomDBEditEh::ActiveChanged() {
  ResetMaxLength();
  UpdateEditButtonControlsState();
}

void TCustomDBEditEh::EditingChanged() { UpdateControlReadOnly(); }

// ---- loading -----------------------------------------------------------------

void TCustomDBEditEh::DataChange() {
  // The text is loaded first, so the buttons and the label are updated against the new value.
  DataChanged();
  UpdateEditButtonControlsState();
  if (FPlumbing) FPlumbing->DataChanged();
}

// Calls the base class's SetTextValue directly, because the override in this class would put the
// dataset into edit state and write the value back. FSettingText keeps Change from treating the
// new text as typed by the user.
void TCustomDBEditEh::SetControlText(const String& AText) {
  TValueRestorer setting(FSettingText, true);
  // Under a mask the comparison is made on the formatted text: the new text is first put through
  // the mask, then compared with what the edit shows. An equal text ends here, without a change
  // message.
  if (IsMasked() ? EditText() == TEditMask(EditMask()).EditTextFromText(AText) : GetText() == AText) return;
  TCustomMaskEdit::SetTextValue(AText);
  Perform(CM_TEXTCHANGED);
}

void TCustomDBEditEh::SetEditTextDirect(const String& AText) {
  TValueRestorer setting(FSettingText, true);
  // With a mask the text is taken as edit text, not as a bare value to be formatted.
  if (IsMasked()) {
    SetEditText(AText);
    return;
  }
  if (GetText() == AText) return;
  TCustomMaskEdit::SetTextValue(AText);
  Perform(CM_TEXTCHANGED);
}

// Picks the source of the text in this order: OnGetFieldData, the bound field, the unbound value,
// or an empty text when the edit is bound but has no field. Mask and alignment are set before the
// text, so the text is laid out under the right ones. FLoadingData stays set throughout, so Change
// does not report the load as typing.
void TCustomDBEditEh::DataChanged() {
  TValueRestorer loading(FLoadingData, true);
  if (TField* f = Field()) {
    Variant value;
    bool handled = false;
    if (OnGetFieldData) OnGetFieldData(this, value, handled);
    // A focused edit whose field cannot be modified still shows the display text.
    const bool editText = FFocused && FDataLink->CanModify();
    if (!handled) {
      if (IsMemoField(f))
        value = f->AsString();
      else
        value = editText ? f->Text() : f->DisplayText();
      // Alignment, mask and length limit are taken from the field just when no handler supplied
      // the value.
      ApplyAlignment();
      if (!FAssignedValues.Contains(evEditMaskEh)) TCustomMaskEdit::SetEditMask(f->EditMask());
      // A limit already present is kept. With none set, a string field of size 20 gives a limit of
      // 20.
      if (IsStringField(f) && MaxLength() == 0) SetMaxLength(f->Size());
    }
    const String text = VarToStrEh(value);
    if (editText)
      InternalSetText(text);
    else
      SetEditTextDirect(text);
  } else if (DataIndepended()) {
    if (!FAssignedValues.Contains(evEditMaskEh)) TCustomMaskEdit::SetEditMask(String());
    SetEditTextDirect(VarToStrEh(FDataLink->DataIndependentValue()));
  } else {
    if (!FAssignedValues.Contains(evEditMaskEh)) TCustomMaskEdit::SetEditMask(String());
    SetEditTextDirect(String());
  }
  UpdateControlReadOnly();
  // Comes last because Change marks the edit modified when setting the text triggers it.
  SetModified(false);
}

void TCustomDBEditEh::InternalSetText(const String& AText) { SetControlText(AText); }

void TCustomDBEditEh::InternalSetValue(const Variant& AValue) { InternalSetText(VarToStrEh(AValue)); }

Variant TCustomDBEditEh::GetVariantValue() const { return Variant(GetText()); }

// ---- writing -----------------------------------------------------------------

void TCustomDBEditEh::SetTextValue(const String& Value) {
  // The dataset goes into edit state before the text changes, so the write that follows has a
  // record to go to.
  if (!DataIndepended())
    if (TDataSet* ds = LinkDataSet()) ds->Edit();
  InternalSetText(Value);
  // Reached when an OnUpdateData handler assigns the text: UpdateData is already running, and
  // calling it again would recurse into the handler.
  if (FDataPosting) return;
  // A value the field refuses: the field's value shows again.
  auto reload = ScopeExit([this] { FDataLink->Reset(); });
  UpdateData();
  // Disarms the guard after a successful write; it fires when UpdateData raises, and the exception
  // still reaches the caller.
  reload.Release();
}

// Follows the same steps as SetTextValue, but sets the value through the virtual InternalSetValue,
// where a descendant can turn its own kind of value into text.
void TCustomDBEditEh::SetVariantValue(const Variant& VariantValue) {
  if (!DataIndepended())
    if (TDataSet* ds = LinkDataSet()) ds->Edit();
  InternalSetValue(VariantValue);
  if (FDataPosting) return;
  auto reload = ScopeExit([this] { FDataLink->Reset(); });
  UpdateData();
  reload.Release();
}

void TCustomDBEditEh::InternalUpdateData() {
  // While an OnUpdateData handler runs, a further request from the link is ignored, since the
  // write is already under way.
  if (!FDataPosting) UpdateData();
}

// Validates, lets OnUpdateData write, and otherwise hands the text to the link. An exception at
// any step leaves the edit marked modified and the recent entries untouched, because both are
// dealt with after the write.
void TCustomDBEditEh::UpdateData() {
  if (FFocused) ValidateEdit();
  bool handled = false;
  {
    // Set for the handler alone and restored even if it raises; InternalUpdatePostData below runs
    // with the flag back at its former value.
    TValueRestorer posting(FDataPosting, true);
    if (OnUpdateData) OnUpdateData(this, handled);
  }
  if (!handled) InternalUpdatePostData();
  SetModified(false);
  if (TMRUListEh* mru = MRUList(); mru->AutoAdd() && mru->Active() && Showing()) mru->Add(GetText());
}

// An unbound edit keeps the edit text, matching DataChanged, which puts the stored value back as
// edit text. A bound field gets the result of GetText instead.
void TCustomDBEditEh::InternalUpdatePostData() {
  if (DataIndepended())
    FDataLink->SetText(EditText());
  else
    FDataLink->SetText(GetText());
}

void TCustomDBEditEh::Change() {
  // A new text has not been refused yet, so the memory of the last refusal goes.
  FRefusal->Forget();
  FDataLink->Modified();
  SetModified(true);
  UpdateImageIndex();
  TCustomMaskEdit::Change();
  // UserChange is meant for typing, so it is skipped while the program sets or loads the text.
  if (!FSettingText && !FLoadingData) UserChange();
  InvalidateOverlay();
}

bool TCustomDBEditEh::EditCanModify() {
  // The edit's own setting is tested first, so a read-only edit never puts the dataset into edit
  // state from here.
  if (FReadOnly) return false;
  return FDataLink->Edit();
}

void TCustomDBEditEh::Reset() {
  FDataLink->Reset();
  SelectAll();
}

void TCustomDBEditEh::Undo() {
  if (!DataIndepended())
    if (TDataSet* ds = LinkDataSet()) ds->Edit();
  TCustomMaskEdit::Undo();
  // With the focus in the edit the restored text stays pending and is written on leaving, like
  // typed text; without the focus it is written at once.
  if (FDataPosting || FFocused) return;
  auto reload = ScopeExit([this] { FDataLink->Reset(); });
  UpdateData();
  reload.Release();
}

// The start lies past any real text and is brought back to its end, and -1 also stands for the
// end, so the selection is empty there.
void TCustomDBEditEh::Deselect() { Perform(EM_SETSEL, WPARAM(0x7FFFFFFF), LPARAM(-1)); }

bool TCustomDBEditEh::IsEmpty() { return GetText().isEmpty(); }

// ---- read-only state, mask, alignment, length --------------------------------

void TCustomDBEditEh::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  EditingChanged();
}

// Derives the window's state from the edit's own setting, the link and the hosting grid. It has to
// run again whenever one of these changes.
void TCustomDBEditEh::UpdateControlReadOnly() {
  bool ro = FReadOnly;
  if (!ro) {
    ro = !FDataLink->Editing();
    // An edit that writes its value itself stays writable while the record
    // is being edited.
    TDataSet* ds = LinkDataSet();
    if (ro && OnUpdateData && ds && ds->State() == dsEdit) ro = false;
  }
  // The holder is asked last and can lift the state whatever caused it, FReadOnly included;
  // EditCanModify still refuses a change when FReadOnly is set.
  if (ro && FInplace->HolderAllowsChange()) ro = false;
  TCustomMaskEdit::SetReadOnly(ro);
}

void TCustomDBEditEh::SetEditMask(const String& Value) {
  // A first explicit mask goes through even when it equals the field's mask, so that it is
  // recorded as assigned and survives rebinding.
  if (FAssignedValues.Contains(evEditMaskEh) && Value == EditMask()) return;
  const bool loading = ComponentState().Contains(csLoading);
  // During loading the text of an unbound edit may have been read before its mask, so it is saved
  // here and set again under the new mask.
  const String kept = loading && DataIndepended() ? GetText() : String();
  TCustomMaskEdit::SetEditMask(Value);
  // Has to be recorded before DataChange, or DataChanged would replace the new mask with the
  // field's.
  FAssignedValues.Include(evEditMaskEh);
  if (loading && DataIndepended()) SetControlText(kept);
  if (DataIndepended())
    InternalUpdatePostData();
  else
    DataChange();
}

TAlignment TCustomDBEditEh::DefaultAlignment() const {
  TField* f = Field();
  return f ? f->Alignment() : taLeftJustify;
}

String TCustomDBEditEh::DefaultEditMask() const {
  TField* f = Field();
  return f ? f->EditMask() : String();
}

TAlignment TCustomDBEditEh::Alignment() const {
  return FAssignedValues.Contains(evAlignmentEh) ? FAlignment : DefaultAlignment();
}

void TCustomDBEditEh::SetAlignment(TAlignment Value) {
  // The first explicit setting counts as a change even if it equals FAlignment. With a
  // right-aligned field and FAlignment at its initial taLeftJustify, setting taLeftJustify must
  // still move the text.
  const bool changed = !FAssignedValues.Contains(evAlignmentEh) || Value != FAlignment;
  FAlignment = Value;
  FAssignedValues.Include(evAlignmentEh);
  if (changed) ApplyAlignment();
}

void TCustomDBEditEh::ApplyAlignment() {
  // The focused text is edited from the left; unfocused it shows aligned.
  const TAlignment a = FFocused && !WordWrap() ? taLeftJustify : Alignment();
  // Right-to-left layout swaps left and right and leaves centred text alone, so a focused
  // single-line edit comes out right-justified there.
  TCustomMaskEdit::SetAlignment(UseRightToLeftAlignment() ? (a == taLeftJustify    ? taRightJustify
                                                             : a == taRightJustify ? taLeftJustify
                                                                                   : a)
                                                          : a);
}

bool TCustomDBEditEh::IsValidChar(QChar InputChar) const {
  TField* f = Field();
  return !f || f->IsValidChar(InputChar);
}

// A limit equal to the size of the bound string field is taken as coming from that field and is
// dropped. For example, 20 left over from a field of size 20 becomes 0, and DataChanged can then
// set 50 for the next field; without this the 20 would stay, as DataChanged fills in a limit just
// when there is none.
void TCustomDBEditEh::ResetMaxLength() {
  if (MaxLength() <= 0) return;
  TDataSet* ds = LinkDataSet();
  if (!ds) return;
  TField* f = ds->FindField(DataField());
  if (f && IsStringField(f) && f->Size() == MaxLength()) SetMaxLength(0);
}

void TCustomDBEditEh::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  // Word wrap decides whether a focused edit is forced to the left, so the alignment is worked out
  // again.
  ApplyAlignment();
}

// ---- focus -------------------------------------------------------------------

void TCustomDBEditEh::SetFocused(bool Value) {
  if (Value == FFocused) return;
  // Set before the alignment and the reload, because both read it to choose between the editing
  // and the display form.
  FFocused = Value;
  ApplyAlignment();
  // The text reloads as edit text (focused) or display text; a change typed
  // (the keys may come before the focus does) is kept.
  if (!FDataLink->IsModified()) FDataLink->Reset();
  UpdateDrawBorder();
}

void TCustomDBEditEh::CMEnter(TMessage& Message) {
  FRefusal->ClearKeyText();
  // The text is already reloaded as edit text when the base class handles the entry.
  SetFocused(true);
  TCustomMaskEdit::CMEnter(Message);
}

void TCustomDBEditEh::CMExit(TMessage& Message) {
  // The focus leaving again, within the same action of the user, an edit
  // whose value was just refused (the window system gives the focus back
  // and forth around the message): the edit keeps the focus, and the user
  // is not told a second time.
  if (ValueRefusedOnExit()) {
    FRefusal->RegainFocusLater();
    // Raises, so the exit stops here: the base class does not see it and nothing is written again.
    Abort();
  }
  // Leaving for the window's cancel button (its ModalResult is mrCancel):
  // what was typed is to be dropped, and is neither checked nor written nor
  // reloaded here (the cancelled record reloads it).
  if (TCustomForm* form = GetParentForm(this))
    if (auto* b = dynamic_cast<TButton*>(form->ActiveControl()); b && b->ModalResult() == mrCancel) {
      FRefusal->Forget();
      // Bypasses TCustomMaskEdit on purpose, since its exit handling would validate the entry.
      TCustomEdit::CMExit(Message);
      // Set directly, because SetFocused would also realign the text and might reload it.
      FFocused = false;
      return;
    }
  // A refused value (by the mask or the field) is remembered with the
  // action of the user it came from.
  auto refused = ScopeExit([this] { FRefusal->RememberExitRefused(); });
  {
    // A value the mask, the edit or the field refuses: the edit keeps the
    // focus and the text, selected for the user to mend.
    auto keep = ScopeExit([this] {
      // Runs when one of the two calls below raises. This inner guard fires before the outer one,
      // so the text is selected and the focus requested first, and then the refusal is remembered.
      SelectAll();
      FRefusal->RegainFocusLater();
    });
    // Validates a masked entry and fires OnExit.
    TCustomMaskEdit::CMExit(Message);
    // FFocused is still true here, so a write that reaches UpdateData validates the entry under
    // the mask as well.
    FDataLink->UpdateRecord();
    keep.Release();
  }
  refused.Release();
  FRefusal->Forget();
  // Waits until the value is written, since it may reload the text from the field.
  SetFocused(false);
  CaretCheck();
}

void TCustomDBEditEh::CaretCheck() {
  if (!IsMasked() || !HandleAllocated() || SelLength() != 0) return;
  // Steps back two places but not below the start: from 5 to 3, from 1 to 0. CheckCursor then lets
  // the mask edit settle the caret.
  const int pos = std::max(0, SelStart() - 2);
  SetSelStart(pos);
  CheckCursor();
}

void TCustomDBEditEh::WMKillFocus(TMessage& Message) {
  // The list closes without taking an entry. FFocused is left alone here, as it follows the enter
  // and exit messages rather than the window's focus.
  if (FRecentEntries->DroppedDown()) MRUListCloseUp(false);
  TCustomMaskEdit::WMKillFocus(Message);
  UpdateDrawBorder();
  InvalidateOverlay();
}

// ---- geometry, label and companions ----------------------------------------------

void TCustomDBEditEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  AdjustLabelBounds();
}

void TCustomDBEditEh::SetParent(TWinControl* AParent) {
  TCustomMaskEdit::SetParent(AParent);
  if (FPlumbing) FPlumbing->ParentChanged();
}

void TCustomDBEditEh::SetName(const String& NewName) {
  TCustomMaskEdit::SetName(NewName);
  if (FPlumbing) FPlumbing->NameChanged();
}

void TCustomDBEditEh::CMVisibleChanged(TMessage& Message) {
  TCustomMaskEdit::CMVisibleChanged(Message);
  if (FPlumbing) FPlumbing->VisibleChanged();
}

void TCustomDBEditEh::CMFontChanged(TMessage& Message) {
  TCustomMaskEdit::CMFontChanged(Message);
  // The height comes first, so the layout is made for the new size. The layout call is still
  // needed because AdjustHeightEh does nothing when the edit does not size itself or the height
  // already fits.
  AdjustHeightEh();
  UpdateEditLayout();
  FEmptyValue->Info()->ControlFontChanged();
  if (FPlumbing) FPlumbing->FontChanged();
}

void TCustomDBEditEh::CMEnabledChanged(TMessage& Message) {
  TCustomMaskEdit::CMEnabledChanged(Message);
  UpdateEditButtonControlsState();
}

void TCustomDBEditEh::Resize() {
  TCustomMaskEdit::Resize();
  UpdateEditLayout();
}

String TCustomDBEditEh::GetControlLabelCaption() {
  if (TField* f = Field()) return f->DisplayName();
  return Name();
}

int TCustomDBEditEh::GetControlTextBaseLine() {
  // The edit centres its line of text: the base line of a label beside it
  // is the bottom of that line.
  const int h = QFontMetrics(Font()->Handle()).height();
  // The space above the line is rounded up. With a height of 24 and a line of 15 it is (24 - 15 +
  // 1) / 2 = 5, and the base line lies at 20.
  return (Height() - h + 1) / 2 + h;
}

void TCustomDBEditEh::AdjustLabelBounds() {
  if (FPlumbing) FPlumbing->AdjustLabelBounds();
}

void TCustomDBEditEh::LabelSpacingChanged() {
  if (FPlumbing) FPlumbing->LabelSpacingChanged();
}

void TCustomDBEditEh::SetControlLabelLocation(TControlLabelLocationEh* Value) {
  FPlumbing->ControlLabelLocation()->Assign(Value);
}

void TCustomDBEditEh::SetImages(TCustomImageList* Value) { FImagePlace->SetImages(Value); }

void TCustomDBEditEh::EditImageChanged() {
  AdjustHeightEh();
  UpdateEditLayout();
  UpdateImageIndex();
  Invalidate();
}

void TCustomDBEditEh::AdjustHeightEh() {
  if (!AutoSize() || BorderStyle() != bsSingle) return;
  const int fontHeight = QFontMetrics(Font()->Handle()).height();
  // Frame and margins in units of the system border width. At a width of 1 a 3D edit adds 8 and a
  // flat one 6, so a line of 15 gives a height of 23 or 21; without 3D the additions are 6 and 4.
  const int inset = ((Ctl3D() ? 8 : 6) - (FFlat ? 2 : 0)) * GetSystemMetrics(SM_CYBORDER);
  // The image place may ask for a taller line than the font; before it exists the font alone
  // decides.
  const int h = FImagePlace ? FImagePlace->LineHeight(fontHeight) : fontHeight;
  if (inset + h != Height()) SetHeight(inset + h);
}

void TCustomDBEditEh::FlatChanged() {
  // The height depends on FFlat, so it is settled before the layout and the border.
  AdjustHeightEh();
  UpdateEditLayout();
  UpdateDrawBorder();
  Invalidate();
}

void TCustomDBEditEh::SetOnGetImageIndex(TGetImageIndexEventEh Value) {
  FOnGetImageIndex = std::move(Value);
  UpdateImageIndex();
}

void TCustomDBEditEh::UpdateImageIndex() {
  if (FImagePlace) FImagePlace->UpdateIndex(DefaultImageIndex());
}

TWinControl* TCustomDBEditEh::InplaceEditHolder() const { return FInplace->Holder(); }
void TCustomDBEditEh::SetInplaceEditHolder(TWinControl* AInplaceEditHolder) {
  if (AInplaceEditHolder == FInplace->Holder()) return;
  FInplace->SetHolder(AInplaceEditHolder);
  // The holder has a say in the read-only state, so that is worked out again for the new one, or
  // for none.
  UpdateControlReadOnly();
}
bool TCustomDBEditEh::InplaceMode() const { return FInplace->InplaceMode(); }

// ---- TDBEditEh -----------------------------------------------------------------

bool TDBEditEh::IsAlignmentStored() const { return AssignedValues().Contains(evAlignmentEh); }
// When this or the alignment test above is false the property is not stored, and after loading the
// edit goes on following its field.
bool TDBEditEh::IsEditMaskStored() const { return AssignedValues().Contains(evEditMaskEh); }

RTL_CLASS_IMPL(TCustomDBEditEh)
RTL_CLASS_IMPL(TDBEditEh)
