/*
 * Keeps a three-state check box in step with a data field or, when data-independent, with a value
 * held by the data link, and paints it. Incoming data runs from the link's OnDataChange through
 * DataChange and GetFieldState into FState. User input runs through Toggle, which asks the link
 * for edit mode, changes FState and marks the link modified; the link's OnUpdateData then writes
 * the state back through UpdateData. SetState, used from code, writes at once instead. The
 * painting methods read FState together with the focus, hover and press flags that the message
 * handlers maintain.
 */
#include "dbcontrols/DBCheckBoxEh.h"

#include "controls/ButtonFaces.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Themes.h"
#include "platform/ui/std/Menu.h"

#include <QTimer>
#include <QWidget>

namespace {

// The first item of a ";"-separated list, trimmed.
String FirstItem(const String& List) { return List.section(QLatin1Char(';'), 0, 0).trimmed(); }

bool IsBooleanField(const TField* F) { return F && F->DataType() == ftBoolean; }

}  // namespace

// Items are trimmed and compared without regard to case, while Value itself is not trimmed. An
// empty Value matches an empty item, so the list "N;" takes both "n" and an empty text.
bool CheckBoxValueMatchEh(const String& ValueList, const String& Value) {
  const QStringList items = ValueList.split(QLatin1Char(';'));
  for (const String& item : items)
    if (QString::localeAwareCompare(item.trimmed().toLower(), Value.toLower()) == 0) return true;
  return Value.isEmpty() && (ValueList.isEmpty() || ValueList.endsWith(QLatin1Char(';')));
}

String TCustomDBCheckBoxEh::DefaultValueChecked() { return QStringLiteral("True"); }
String TCustomDBCheckBoxEh::DefaultValueUnchecked() { return QStringLiteral("False"); }

TCustomDBCheckBoxEh::TCustomDBCheckBoxEh(TComponent* AOwner)
    : TCustomControl(AOwner), FValueCheck(DefaultValueChecked()), FValueUncheck(DefaultValueUnchecked()) {
  SetBounds(Left(), Top(), 97, 17);
  SetTabStop(true);
  SetControlStyle(ControlStyle() - csDoubleClicks + csReplicatable);
  // A check box takes no text: on a far-east system it asks for no input
  // method, so a key press toggles it instead of starting a composition.
  if (SysLocale().FarEast) SetImeMode(imDisable);
  FDynProps = std::make_unique<TDynVarsEh>(this);
  FDataLink = std::make_unique<TFieldDataLinkEh>();
  FDataLink->SetControl(this);
  // False makes an unbound box start unchecked, where Null would read as grayed. The handlers are
  // attached afterwards, so setting this value does not run DataChange.
  FDataLink->SetDataIndependentValue(Variant(false));
  FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
  FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
}

TCustomDBCheckBoxEh::~TCustomDBCheckBoxEh() {
  // The handlers capture this, so they are detached before the members are destroyed and the link
  // can no longer call back into a half-destroyed control.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
}

// ---- data ----------------------------------------------------------------------------------------

void TCustomDBCheckBoxEh::SetDataSource(TDataSource* Value) {
  // While the control is loading, a link with a fixed data source keeps its own source. The
  // reference below is remembered even then, and Notification compares against it when a component
  // goes away.
  if (!(FDataLink->DataSourceFixed() && ComponentState().Contains(csLoading))) FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  FInternalDataSourceRef = Value;
}

void TCustomDBCheckBoxEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FInternalDataSourceRef) {
    FInternalDataSourceRef = nullptr;
    SetDataSource(nullptr);
  }
}

void TCustomDBCheckBoxEh::SetValueChecked(const String& Value) {
  FValueCheck = Value;
  // The same field text may mean another state under the new list, so the state is read again.
  DataChange();
}

void TCustomDBCheckBoxEh::SetValueUnchecked(const String& Value) {
  FValueUncheck = Value;
  DataChange();
}

TCheckBoxState TCustomDBCheckBoxEh::GetFieldState() const {
  if (DataIndepended()) {
    const Variant& v = FDataLink->DataIndependentValue();
    if (VarIsNull(v) || VarIsEmpty(v)) return cbGrayed;
    if (VarSameValue(v, Variant(true))) return cbChecked;
    if (VarSameValue(v, Variant(false))) return cbUnchecked;
    return cbGrayed;
  }
  TField* f = Field();
  // Without a field the box is unchecked, not grayed.
  if (!f) return cbUnchecked;
  // The direct boolean reading holds only while both lists have their default texts; with custom
  // lists even a boolean field is judged by its text.
  if (IsBooleanField(f) && FValueCheck == DefaultValueChecked() && FValueUncheck == DefaultValueUnchecked()) {
    if (f->IsNull()) return cbGrayed;
    return f->AsBoolean() ? cbChecked : cbUnchecked;
  }
  const String text = f->Text();
  // The checked list is tried first and wins if both match. With "Y;Yes" the text "yes" gives
  // checked, and a text found in neither list gives grayed.
  if (CheckBoxValueMatchEh(FValueCheck, text)) return cbChecked;
  if (CheckBoxValueMatchEh(FValueUncheck, text)) return cbUnchecked;
  return cbGrayed;
}

void TCustomDBCheckBoxEh::DataChange() {
  InternalSetState(GetFieldState());
  // Must follow InternalSetState, which sets FModified on a change; a state that came from the
  // data is not a user's edit.
  FModified = false;
}

void TCustomDBCheckBoxEh::InternalSetState(TCheckBoxState Value) {
  if (Value == FState) return;
  FState = Value;
  // Calls the inherited Click, because this class's own Click would toggle again. The event
  // therefore also fires when new data changes the state, unless FClicksDisabled is set.
  if (!FClicksDisabled) TCustomControl::Click();
  Invalidate();
  FModified = true;
}

void TCustomDBCheckBoxEh::Toggle() {
  // If the link refuses edit mode, the state stays as it is.
  if (!FDataLink->Edit()) return;
  switch (FState) {
    // With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it a grayed
    // box goes to checked and does not become grayed again by toggling.
    case cbUnchecked: InternalSetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: InternalSetState(cbUnchecked); break;
    case cbGrayed: InternalSetState(cbChecked); break;
  }
  FDataLink->Modified();
  Invalidate();
}

void TCustomDBCheckBoxEh::SetState(TCheckBoxState Value) {
  // In the designer a bound box shows its field and ignores states set from code.
  if (ComponentState().Contains(csDesigning) && !DataIndepended()) return;
  if (!DataIndepended()) {
    if (TDataSource* ds = DataSource(); ds && ds->DataSet()) ds->DataSet()->Edit();
  }
  InternalSetState(Value);
  // Set from inside an OnUpdateData handler, the state is only changed here; the update already
  // running writes it afterwards, unless the handler reports it handled.
  if (FDataPosting) return;
  // A write the field refuses gives the control the field's value back.
  auto reset = ScopeExit([this] { FDataLink->Reset(); });
  UpdateData();
  // Reached only when UpdateData threw nothing; it cancels the reset, which would otherwise run on
  // leaving.
  reset.Release();
}

void TCustomDBCheckBoxEh::UpdateData() {
  bool handled = false;
  {
    // Marks the time the event handler runs, so that SetState called from it does not start a
    // second update. The guard clears the flag even if the handler throws.
    FDataPosting = true;
    auto done = ScopeExit([this] { FDataPosting = false; });
    if (OnUpdateData) OnUpdateData(this, handled);
  }
  // A handler that sets handled takes over the write entirely.
  if (!handled) InternalUpdatePostData();
}

void TCustomDBCheckBoxEh::InternalUpdatePostData() {
  if (DataIndepended()) {
    FDataLink->SetDataIndependentValue(FState == cbGrayed ? Null() : Variant(FState == cbChecked));
    return;
  }
  TField* f = Field();
  if (!f) return;
  // Grayed clears the field. A non-boolean field gets the first item of the matching list, so with
  // "Y;Yes" a checked box stores "Y".
  if (FState == cbGrayed)
    f->Clear();
  else if (IsBooleanField(f))
    f->SetAsBoolean(FState == cbChecked);
  else
    f->SetText(FirstItem(FState == cbChecked ? FValueCheck : FValueUncheck));
}

void TCustomDBCheckBoxEh::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // Each list is written only when it differs from its default, so an empty list is stored too.
  Filer->DefineProperty(
      QStringLiteral("ValueChecked"), [this](TReader* R) { SetValueChecked(R->ReadString()); },
      [this](TWriter* W) { W->WriteString(FValueCheck); }, FValueCheck != DefaultValueChecked());
  Filer->DefineProperty(
      QStringLiteral("ValueUnchecked"), [this](TReader* R) { SetValueUnchecked(R->ReadString()); },
      [this](TWriter* W) { W->WriteString(FValueUncheck); }, FValueUncheck != DefaultValueUnchecked());
}

// ---- keys and mouse ------------------------------------------------------------------------------

void TCustomDBCheckBoxEh::Click() {
  // The Click event comes from InternalSetState, so it stays silent when the link refuses the edit
  // and the state does not change.
  Toggle();
  Changed();
}

void TCustomDBCheckBoxEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The press only shows the box as down; the toggle waits for KeyUp. The flag also makes the
  // repeats of a held key harmless.
  if (Key == VK_SPACE && !FToggleKeyDown) {
    FToggleKeyDown = true;
    Invalidate();
  }
}

void TCustomDBCheckBoxEh::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  // A release counts only if the press was seen here and not cancelled since by a loss of focus or
  // WMCancelMode.
  if (Key == VK_SPACE && FToggleKeyDown) {
    FToggleKeyDown = false;
    Toggle();
    Invalidate();
  }
}

void TCustomDBCheckBoxEh::KeyPress(QChar& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == QChar(VK_BACK) || Key == QLatin1Char(' ')) {
    FDataLink->Edit();
  } else if (Key == QChar(VK_ESCAPE)) {
    FDataLink->Reset();
    // Clears the key so that the caller sees Escape as used up.
    Key = QChar();
  }
}

void TCustomDBCheckBoxEh::CMWantSpecialKey(TMessage& Message) {
  TCustomControl::CMWantSpecialKey(Message);
  // Claims Escape while there is a change to undo, so that it reaches KeyPress; otherwise it is
  // left to the form.
  if (Message.CharCode() == VK_ESCAPE && FModified) Message.Result = 1;
}

void TCustomDBCheckBoxEh::WMGetDlgCode(TMessage& Message) {
  TCustomControl::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTCHARS;
}

void TCustomDBCheckBoxEh::CMDialogChar(TMessage& Message) {
  const QChar key = QChar(char16_t(Message.CharCode())).toUpper();
  if (!key.isNull() && Enabled() && Showing() && GetHotkey(Caption()) == key && CanFocus()) {
    SetFocus();
    // Toggles only if the focus really arrived, yet the key counts as handled either way.
    if (Focused()) Toggle();
    Message.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(Message);
}

void TCustomDBCheckBoxEh::WndProc(TMessage& Message) {
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && !ComponentState().Contains(csDesigning) &&
      !Focused()) {
    // Taking the focus can make the control left behind store its data, which may change this
    // box's state; that change must not fire the Click event.
    FClicksDisabled = true;
    {
      auto enable = ScopeExit([this] { FClicksDisabled = false; });
      if (CanFocus()) SetFocus();
    }
    // If the focus was refused, the mouse press is dropped and cannot toggle the box.
    if (!Focused()) return;
  }
  TCustomControl::WndProc(Message);
}

void TCustomDBCheckBoxEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) FPressedOnControl = true;
  Invalidate();
}

void TCustomDBCheckBoxEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The click itself (released over the control it was pressed on) comes
  // from the control's button handling before this.
  if (Button == mbLeft) FPressedOnControl = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
  Invalidate();
}

void TCustomDBCheckBoxEh::WMCancelMode(TMessage& Message) {
  TCustomControl::WMCancelMode(Message);
  if (MouseCapture()) SetMouseCapture(false);
  // Both press flags are dropped, so a later release of the space bar no longer toggles.
  FPressedOnControl = false;
  if (FToggleKeyDown) FToggleKeyDown = false;
  Invalidate();
}

void TCustomDBCheckBoxEh::WMSetFocus(TMessage& Message) {
  TCustomControl::WMSetFocus(Message);
  Invalidate();
}

void TCustomDBCheckBoxEh::WMKillFocus(TMessage& Message) {
  TCustomControl::WMKillFocus(Message);
  // A space bar released after the focus has gone is not seen here; a flag left set would keep the
  // box drawn as down.
  FToggleKeyDown = false;
  Invalidate();
}

void TCustomDBCheckBoxEh::CMEnabledChanged(TMessage& Message) {
  TCustomControl::CMEnabledChanged(Message);
  Invalidate();
}

void TCustomDBCheckBoxEh::CMTextChanged(TMessage& Message) {
  TCustomControl::CMTextChanged(Message);
  Invalidate();
}

void TCustomDBCheckBoxEh::Resize() {
  TCustomControl::Resize();
  Invalidate();
}

void TCustomDBCheckBoxEh::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  FMouseAboveControl = true;
  Invalidate();
}

void TCustomDBCheckBoxEh::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  FMouseAboveControl = false;
  Invalidate();
}

void TCustomDBCheckBoxEh::CMExit(TMessage& Message) {
  // Runs before the inherited exit handling, so an exception raised here skips that handling.
  UpdateRecordOnExitEh(FDataLink.get(), this);
  TCustomControl::CMExit(Message);
}

// ---- painting ------------------------------------------------------------------------------------

bool TCustomDBCheckBoxEh::DownNow() const { return (FMouseAboveControl && FPressedOnControl) || FToggleKeyDown; }

void TCustomDBCheckBoxEh::Paint() {
  // A paint copy shows the record current at that moment, so the state is read from the field, and
  // focus, hover and press are left out.
  if (ControlState().Contains(csPaintCopy))
    DrawState(GetFieldState(), false, false, false);
  else
    DrawState(FState, Focused(), FMouseAboveControl, DownNow());
}

void TCustomDBCheckBoxEh::DrawState(TCheckBoxState AState, bool AFocused, bool AMouseAboveControl, bool ADown) {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  const TRect client = ClientRect();
  // The box sits on the right for left justification in left-to-right layout and for right
  // justification in right-to-left layout. The caption keeps 5 pixels away from it: a box ending
  // at 13 gives a caption starting at 18.
  const bool boxRight = (!UseRightToLeftAlignment() && Alignment() == taLeftJustify) ||
                        (UseRightToLeftAlignment() && Alignment() == taRightJustify);
  TRect box = AdjustCheckBoxRect(client, boxRight ? taRightJustify : taLeftJustify, tlCenter);
  TRect caption = client;
  if (boxRight)
    caption.Right = box.Left - 5;
  else
    caption.Left = box.Right + 5;
  DrawCaptionRect(caption, AFocused, AMouseAboveControl, ADown);
  DrawCheckBoxRect(box, AState, AFocused, AMouseAboveControl, ADown);
}

void TCustomDBCheckBoxEh::DrawCheckBoxRect(const TRect& ARect, TCheckBoxState AState, bool AFocused,
                                           bool AMouseAboveControl, bool ADown) {
  // FAlwaysShowBorder counts only while themes are off.
  const bool active = AMouseAboveControl || AFocused || (FAlwaysShowBorder && !ThemeServices().ThemesEnabled());
  PaintButtonControlEh(Canvas(), ARect, Color(), bcsCheckboxEh, ADown ? 1 : 0, Flat(), active,
                       Enabled() || ComponentState().Contains(csDesigning), AState);
}

void TCustomDBCheckBoxEh::DrawCaptionRect(const TRect& ARect, bool AFocused, bool, bool) {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  const TBrushStyle oldStyle = c->Brush()->Style();
  c->Brush()->SetStyle(bsClear);
  const String text = Caption();
  // Measured without the hotkey mark, which takes no width when drawn.
  const TSize ext = c->TextExtent(StripHotkey(text));
  // Centres the text in the control's height: height 17 and text height 13 give 8 - 6 = 2 for the
  // top and 15 for the bottom.
  TRect r(ARect.Left, Height() / 2 - ext.cy / 2, ARect.Left + ext.cx, Height() / 2 - ext.cy / 2 + ext.cy);
  // Here the text is moved to the right end of its area, next to the box.
  if (UseRightToLeftAlignment() && Alignment() == taRightJustify) {
    r.Left = ARect.Right - ext.cx;
    r.Right = ARect.Right;
  }
  const unsigned flags = DT_SINGLELINE | DT_NOCLIP;
  if (Enabled() || ComponentState().Contains(csDesigning)) {
    TRect t = r;
    c->TextRect(t, text, flags);
  } else {
    const TColor fontColor = c->Font()->Color();
    TRect t = r;
    // Disabled text is embossed: a highlight copy one pixel down and right, then the gray text
    // over it. The other order would cover the gray.
    OffsetRect(t, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    c->TextRect(t, text, flags);
    t = r;
    c->Font()->SetColor(clGrayText);
    c->TextRect(t, text, flags);
    c->Font()->SetColor(fontColor);
  }
  c->Brush()->SetStyle(oldStyle);
  if (AFocused && !text.isEmpty()) {
    // The frame lies one pixel outside the text, two below it, and is cut to the client area. A
    // box without a caption gets no frame.
    TRect f(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 2);
    IntersectRect(f, f, ClientRect());
    c->Brush()->SetColor(Color());
    c->DrawFocusRect(f);
  }
}

RTL_CLASS_IMPL(TCustomDBCheckBoxEh)
RTL_CLASS_IMPL(TDBCheckBoxEh)
