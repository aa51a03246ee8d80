/*
 * Keeps one record per edit button, pairing it with the control that shows it and a line shape,
 * and turns the buttons' settings into widths, a shared height and positions. EndLayout starts a
 * layout when the lock count is 0: UpdateEditButtonControlList resets the controls from their
 * buttons, adds up the widths, places controls and lines, and ends with
 * UpdateEditButtonControlsState. Buttons have to be in the entries before that, since an entry
 * without one is laid out hidden and with no width.
 */
#include "dbcontrols/EditButtonsBox.h"

#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "platform/rtl/RtlMath.h"
#include "platform/ui/WinApi.h"

#include <climits>

TEditButtonsBoxEh::TEditButtonsBoxEh(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(ControlStyle() + csReplicatable);
  SetCursor(crArrow);
}

TEditButtonsBoxEh::~TEditButtonsBoxEh() { SetButtonsCount(0); }

void TEditButtonsBoxEh::EndLayout() {
  if (FLayoutCount > 0) --FLayoutCount;
  if (FLayoutCount == 0) UpdateEditButtonControlList();
}

void TEditButtonsBoxEh::SetButtonsCount(int Value) {
  Value = std::max(0, Value);
  // The record leaves the list before its control and line are freed, so the list holds no pointer
  // to a deleted control while the destructors run.
  while (int(FBtnCtlList.size()) > Value) {
    TEditButtonControlLineRec rec = FBtnCtlList.back();
    FBtnCtlList.pop_back();
    delete rec.EditButtonControl;
    delete rec.ButtonLine;
  }
  while (int(FBtnCtlList.size()) < Value) {
    TEditButtonControlLineRec rec;
    if (OnCreateEditButtonControl) OnCreateEditButtonControl(rec.EditButtonControl);
    if (!rec.EditButtonControl) rec.EditButtonControl = new TEditButtonControlEh(this);
    rec.EditButtonControl->SetParent(this);
    rec.ButtonLine = new TShape(this);
    rec.ButtonLine->SetParent(this);
    rec.ButtonLine->SetVisible(false);
    FBtnCtlList.push_back(rec);
  }
}

TEditButtonControlEh* TEditButtonsBoxEh::ControlOfButton(const TEditButtonEh* Button) const {
  for (const TEditButtonControlLineRec& rec : FBtnCtlList)
    if (rec.EditButton == Button) return rec.EditButtonControl;
  return nullptr;
}

void TEditButtonsBoxEh::ResetEditButtonControl(int Index, int& MinButtonHeight) {
  TEditButtonControlLineRec& rec = FBtnCtlList[size_t(Index)];
  TEditButtonControlEh* c = rec.EditButtonControl;
  TEditButtonEh* b = rec.EditButton;
  const bool visible = b && b->Visible();
  c->SetVisible(visible);
  if (b) {
    c->SetEnabled(b->Enabled());
    c->SetStyle(b->Style());
    c->Glyph()->Assign(b->Glyph());
    c->SetNumGlyphs(b->NumGlyphs());
    c->SetHint(b->Hint());
    c->SetEditButtonImages(b->Images());
  }
  c->SetFlat(Flat());
  int width = 0;
  if (visible) {
    width = b->Width();
    if (width < 1) width = Flat() ? FlatButtonWidth() : GetSystemMetrics(SM_CXVSCROLL);
    int wanted = MaxButtonHeight();
    // With MaxButtonHeight 21, a width of 16 gives 24, so the button wants the full 21; a width of
    // 10 gives 15, below 21, so DefaultEditButtonHeight decides.
    if (int(Round(width * 3 / 2.0)) < MaxButtonHeight()) wanted = DefaultEditButtonHeight(width, Flat());
    MinButtonHeight = std::min(MinButtonHeight, wanted);
  }
  c->SetWidthNoNotify(width);
  // Separator lines only between the flat buttons of a box without styles.
  const bool line = visible && Flat() && !ThemesEnabled();
  rec.ButtonLine->SetVisible(line);
  rec.ButtonLine->SetWidth(line ? 1 : 0);
  c->OnDown = OnDown;
  c->OnClick = OnClick;
  c->OnMouseMove = OnMouseMove;
  c->OnMouseUp = OnMouseUp;
  c->SetTag(Index);
}

void TEditButtonsBoxEh::UpdateEditButtonControlList() {
  int minHeight = INT_MAX;
  for (int i = 0; i < ButtonsCount(); ++i) ResetEditButtonControl(i, minHeight);
  int width = 0;
  for (const TEditButtonControlLineRec& rec : FBtnCtlList)
    width += rec.EditButtonControl->Width() + rec.ButtonLine->Width();
  FButtonsWidth = width;
  // minHeight is still INT_MAX when no button is visible; nothing is placed then and the height
  // becomes 0.
  if (minHeight != INT_MAX) {
    const bool rtl = UseRightToLeftAlignment();
    // Right to left, x starts at the right edge and each width is taken off before placing, so
    // entry 0 is the rightmost. Hidden entries have width 0 and do not move x.
    int x = rtl ? ClientWidth() : 0;
    for (const TEditButtonControlLineRec& rec : FBtnCtlList) {
      for (TControl* c : {static_cast<TControl*>(rec.EditButtonControl), static_cast<TControl*>(rec.ButtonLine)}) {
        const int w = c->Width();
        if (rtl) x -= w;
        c->SetBounds(x, 0, w, minHeight);
        if (!rtl) x += w;
      }
    }
  }
  // Leaves out the line after the last visible button: two 17-pixel buttons give 17 + 1 + 17 + 1 =
  // 36, reported as 35.
  if (Flat() && !ThemesEnabled() && FButtonsWidth > 0) --FButtonsWidth;
  FButtonHeight = minHeight == INT_MAX ? 0 : minHeight;
  UpdateEditButtonControlsState();
}

void TEditButtonsBoxEh::UpdateEditButtonControlsState() {
  for (const TEditButtonControlLineRec& rec : FBtnCtlList) {
    // Replaces the state set in ResetEditButtonControl, which looks at the button alone; here a
    // disabled box disables its controls too.
    rec.EditButtonControl->SetEnabled(Enabled() && rec.EditButton && rec.EditButton->Enabled());
    rec.EditButtonControl->SetActive(BorderActive());
    rec.ButtonLine->Pen()->SetColor(BorderActive() ? clBtnFace : Color());
  }
}

TEditButtonControlEh* NewEditButtonControlEh(TEditButtonsBoxEh* Box) {
  auto* c = new TEditButtonControlEh(Box);
  c->SetControlStyle(c->ControlStyle() + csReplicatable);
  c->SetBounds(0, 0, 10, 17);
  c->SetVisible(true);
  c->SetTransparent(false);
  return c;
}

RTL_CLASS_IMPL(TEditButtonsBoxEh)
