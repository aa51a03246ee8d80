/*
 * Draws a caption with optional background, alignment and disabled look, and can size itself to
 * that text. Painting and measuring share one set of text flags, so wrapping and accelerator marks
 * count the same in both. Caption, font and format changes measure again. The accelerator key
 * moves focus to a linked control, whose removal clears the link.
 */
#include "platform/ui/std/Label.h"

#include "platform/ui/std/Menu.h"
#include "platform/ui/std/MenuKeys.h"

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  FAutoSize = true;
  SetControlStyle(ControlStyle() + csReplicatable);
  InstallMenuKeyHook();
}

unsigned TCustomLabel::TextFlags() const {
  unsigned f = DT_EXPANDTABS;
  if (FWordWrap)
    f |= DT_WORDBREAK;
  else
    f |= DT_SINGLELINE;
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  if (FAlignment == taRightJustify)
    f |= DT_RIGHT;
  else if (FAlignment == taCenter)
    f |= DT_CENTER;
  return DrawTextBiDiModeFlags(f);
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(client);
  }
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  String text = Caption();
  if (text.isEmpty()) return;
  TRect r = client;
  unsigned flags = TextFlags();
  if (FLayout != tlTop) {
    // Measuring writes to a copy, leaving the client rectangle intact. With a height of 40 and
    // text 16 high, the offset is 12 when centred and 24 at the bottom.
    TRect calc = client;
    DrawText(c, text, -1, calc, flags | DT_CALCRECT);
    const int h = calc.Height();
    const int dy = FLayout == tlBottom ? client.Height() - h : (client.Height() - h) / 2;
    r.Top += dy;
  }
  if (!Enabled()) {
    // The light copy, one pixel right and down, goes first so that the dark text lands on top of
    // it.
    c->Font()->SetColor(clBtnHighlight);
    TRect shadow = r;
    shadow.Left += 1;
    shadow.Top += 1;
    shadow.Right += 1;
    shadow.Bottom += 1;
    DrawText(c, text, -1, shadow, flags);
    c->Font()->SetColor(clBtnShadow);
  }
  DrawText(c, text, -1, r, flags);
}

void TCustomLabel::AdjustBounds() {
  if (!AutoSize()) return;
  // A one-pixel bitmap supplies the canvas, so measuring works outside painting.
  TBitmap bmp(1, 1);
  TCanvas* c = bmp.Canvas();
  c->Font()->Assign(Font());
  TRect r(0, 0, FWordWrap ? Width() : 0, 0);
  String text = Caption();
  // A space stands in for empty text so that the label keeps a line's height.
  if (text.isEmpty()) text = QStringLiteral(" ");
  DrawText(c, text, -1, r, TextFlags() | DT_CALCRECT);
  // With left 100, width 80 and text 50 wide, x becomes 130 when right-aligned, so the right edge
  // stays at 180, or 115 when centred.
  int x = Left();
  // A right-aligned label keeps its right edge, a centred one its centre.
  if (FAlignment == taRightJustify)
    x += Width() - r.Width();
  else if (FAlignment == taCenter)
    x += (Width() - r.Width()) / 2;
  SetBounds(x, Top(), FWordWrap ? Width() : r.Width(), r.Height());
}

void TCustomLabel::SetTextValue(const String& Value) {
  // The inherited call comes first because measuring reads the caption back.
  TGraphicControl::SetTextValue(Value);
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  AdjustBounds();
}

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  // The old registration goes before the new one is made, so assigning the same control again
  // still leaves it registered.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::TextFormatChanged() {
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::DefaultHandler(TMessage& Message) {
  // Alt plus the accelerator focuses the label's control.
  if (Message.Msg == CM_DIALOGCHAR && FShowAccelChar && FFocusControl && Enabled()) {
    const QChar key = QChar(char16_t(Message.CharCode())).toUpper();
    if (!key.isNull() && GetHotkey(Caption()) == key && FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      Message.Result = 1;
      return;
    }
  }
  TGraphicControl::DefaultHandler(Message);
}

String TCustomLabel::NameForMessages() const {
  // Trimming comes first so that trailing spaces can't hide a colon: " &Name:: " gives "Name".
  String caption = Caption().trimmed();
  caption.remove(QLatin1Char('&'));
  while (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption;
}

RTL_CLASS_IMPL(TCustomLabel)
RTL_CLASS_IMPL(TLabel)
