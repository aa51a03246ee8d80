// The data grid's own search panel control: made hidden on first need,
// placed across the top of the grid above the titles (the top indent of the
// grid's out-boundary strip makes room for it) or handed to the navigator of
// the horizontal scroll bar, and focused when the grid enters search-editor
// mode.
#include "grid/DBGridEhDataGroups.h"
#include "grid/DBGridEhNavigatorPanel.h"
#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridEhScrollBar.h"
#include "grid/DBGridEhSearchState.h"
#include "grid/DBGridParams.h"
#include "grid/DBGridSearchPanelControl.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Font.h"

#include <algorithm>

TDBGridSearchPanelControlEh* TCustomDBGridEh::SearchPanelControl() {
  if (!FPrivate->FSearchState->PanelControl()) {
    auto* c = new TDBGridSearchPanelControlEh(this);
    c->SetName(QStringLiteral("SearchPanelControl"));
    c->SetVisible(false);
    c->SetBounds(0, 0, 0, 0);
    c->SetParent(this);
    FPrivate->FSearchState->SetPanelControl(c);
  }
  return FPrivate->FSearchState->PanelControl();
}

int TCustomDBGridEh::SearchPanelControlHeight() {
  return FPrivate->FSearchState->PanelControl() ? FPrivate->FSearchState->PanelControl()->Height() : 0;
}

bool TCustomDBGridEh::SearchPanelEditorFocused() {
  return FPrivate->FSearchState->PanelControl() && FPrivate->FSearchState->PanelControl()->Visible() &&
         FPrivate->FSearchState->PanelControl()->FindEditor()->Focused();
}

void TCustomDBGridEh::FocusSearchPanelEditor() {
  if (!HandleAllocated()) return;
  UpdateSearchPanel();
  TNavFindEditEh* editor = SearchPanelControl()->FindEditor();
  if (FPrivate->FSearchState->PanelControl()->Showing() && editor->CanFocus() && !editor->Focused()) editor->SetFocus();
}

void TCustomDBGridEh::SetFocus() {
  if (FPrivate->FSearchState->EditorMode() && FPrivate->FSearchState->PanelControl() &&
      FPrivate->FSearchState->PanelControl()->Showing()) {
    FocusSearchPanelEditor();
    return;
  }
  TCustomDBAxisGridEh::SetFocus();
}

void TCustomDBGridEh::SetSearchPanelEditorText(const String& Text) {
  SearchPanelControl()->FindEditor()->SetShownText(Text);
}

bool TCustomDBGridEh::UpdateOutBoundaryIndents() {
  if (!HandleAllocated()) return false;
  // The search panel at the top, then the group panel under it.
  const int search = SearchPanel()->InGridVertCaptureSize();
  TDBGridEhDataGroupsEh* groups = DataGrouping();
  if (groups->Top() != search) {
    groups->SetTop(search);
    if (GroupPanelVisible()) groups->SetPanelIndent(GroupPanelHeight());
  }
  const int top = GroupPanelVisible() ? std::max(search, groups->PanelIndent()) : search;
  if (OutBoundaryData()->TopIndent() == top) return false;
  OutBoundaryData()->SetTopIndent(top);
  return true;
}

void TCustomDBGridEh::UpdateScrollBarPanels() {
  TCustomDBAxisGridEh::UpdateScrollBarPanels();
  // The navigator shows with the horizontal bar's extra panel.
  if (TDBGridEhScrollBarPanelControl* p = NavigatorScrollBarPanel(); p && p->ExtraPanel() && HandleAllocated()) {
    TDBGridEhNavigatorPanel* nav = p->ExtraPanel();
    const bool shown = static_cast<THorzDBGridEhScrollBar*>(HorzScrollBar())->ExtraPanel()->Visible();
    nav->SetDataSource(DataSource());
    nav->SetBorderColor(GridLineParams()->GetBrightColor());
    if (nav->Visible() != shown) nav->SetVisible(shown);
    if (shown) {
      p->ArrangeExtraPanel();
      p->DataSetChanged();
    }
  }
  // The panel at the top ends where the vertical scroll bar begins; the one
  // in the navigator comes with it.
  if (SearchPanel()->Visible() && SearchPanel()->Location() != splExternal) UpdateSearchPanel();
}

void TCustomDBGridEh::UpdateSearchPanel() {
  // The placement changes the top indent, which lays the grid out and comes
  // back here: one pass at a time.
  if (FPrivate->FSearchState->Updating() || ComponentState().Contains(csDestroying)) return;
  FPrivate->FSearchState->SetUpdating(true);
  const auto updating = ScopeExit([this] { FPrivate->FSearchState->SetUpdating(false); });
  TDBGridSearchPanelEh* settings = SearchPanel();
  TDBGridSearchPanelControlEh* control = FPrivate->FSearchState->PanelControl();
  if (!settings->Visible() || settings->Location() == splExternal) {
    bool changed = false;
    if (control) {
      changed = control->Visible() || control->Width() > 0 || control->Height() > 0;
      TDBGridEhScrollBarPanelControl* p = NavigatorScrollBarPanel();
      if (p && p->ExtraPanel() && p->ExtraPanel()->SearchPanelControl() == control)
        p->ExtraPanel()->SetSearchPanelControl(nullptr);
      control->SetBounds(0, 0, 0, 0);
      control->SetVisible(false);
      if (control->Parent() != this) control->SetParent(this);
    }
    if (UpdateOutBoundaryIndents()) changed = true;
    if (changed) LayoutChanged();
    return;
  }
  if (!HandleAllocated()) return;
  control = SearchPanelControl();
  control->SetLocation(settings->Location());
  if (settings->Location() == splGridTopEh) {
    if (control->Parent() != this) {
      TDBGridEhScrollBarPanelControl* p = NavigatorScrollBarPanel();
      if (p && p->ExtraPanel() && p->ExtraPanel()->SearchPanelControl() == control)
        p->ExtraPanel()->SetSearchPanelControl(nullptr);
      control->SetParent(this);
    }
    TFont* f = control->FindEditor()->Font();
    const TColor color = f->Color();
    f->SetName(Font()->Name());
    f->SetSize(Font()->Size());
    f->SetColor(color);
    control->ResetVisibleControls();
    const int cw = ClientWidth();
    const int left = UseRightToLeftAlignment() ? cw - HorzAxis()->GridClientStop() : 0;
    const int vert = VertScrollBarShowing() ? VertScrollBar()->ActualSize() : 0;
    const int right = cw - OutBoundaryData()->RightIndent() - vert;
    const int height = control->CalcAutoHeight();
    const TRect old = control->BoundsRect();
    const bool wasVisible = control->Visible();
    control->SetBounds(left, 0, std::max(0, right - left), height);
    control->SetVisible(true);
    control->BringToFront();
    const bool changed = old != control->BoundsRect() || !wasVisible;
    if (UpdateOutBoundaryIndents() || changed) LayoutChanged();
  } else {
    // The navigator of the horizontal scroll bar hosts it.
    TDBGridEhScrollBarPanelControl* p = NavigatorScrollBarPanel();
    if (p && p->ExtraPanel()) {
      TDBGridEhNavigatorPanel* nav = p->ExtraPanel();
      if (nav->SearchPanelControl() != control) nav->SetSearchPanelControl(control);
      control->ResetVisibleControls();
      control->SetVisible(true);
      nav->ResetWidth();
      p->ArrangeExtraPanel();
    }
    if (UpdateOutBoundaryIndents()) LayoutChanged();
  }
}
