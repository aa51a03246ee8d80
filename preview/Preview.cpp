/*
 * Shows prepared pages in a main pane, with an outline tree or a thumbnail pane at the side, and
 * carries out the viewer's commands on them. Changes of zoom, size or pages go through
 * UpdatePages, which computes the zoom, gives both panes their page sizes and lays them out,
 * unless the control is locked. During a build the progress handlers add the first pages one by
 * one and complete the layout at the end. Commands that replace pages lock the control and release
 * it through scope guards. FPageNo is 1-based, while the page store is addressed from 0.
 */
#include "preview/Preview.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/CheckBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/Panel.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/Splitter.h"
#include "platform/ui/std/TreeView.h"
#include "preview/PageSettings.h"
#include "preview/PreviewForm.h"
#include "preview/SearchDialog.h"
#include "preview/Workspace.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Resources.h"

namespace {

// The rows of pages leave room for a vertical scroll bar and 26 pixels.
constexpr int kLayoutMargin = 26;

}  // namespace

TCustomImageList* frxCreatePreviewImages(TComponent* Owner) {
  auto* list = new TCustomImageList(Owner, 16, 16);
  // Images keep the order of the resource, because menu items pick them by index.
  for (const QImage& image : frxResources()->GetPreviewButtonImages()) list->AddImage(image);
  return list;
}

TfrxPreview::TfrxPreview(TComponent* AOwner) : TCustomControl(AOwner), FOutlineColor(clWindow) {
  SetUseReportHints(true);
  SetTabStop(true);

  FOutlinePopup = new TPopupMenu(this);
  FOutlinePopup->SetImages(frxCreatePreviewImages(this));
  auto* collapse = new TMenuItem(FOutlinePopup);
  collapse->SetCaption(frxGet(601));
  collapse->SetImageIndex(frxpiCollapseAll);
  // The focus goes back to the pages, so the scrolling keys work again after the menu closes.
  collapse->OnClick = [this](TObject*) {
    FOutline->FullCollapse();
    FWorkspace->SetFocus();
  };
  FOutlinePopup->Items()->Add(collapse);
  auto* expand = new TMenuItem(FOutlinePopup);
  expand->SetCaption(frxGet(600));
  expand->SetImageIndex(frxpiExpandAll);
  expand->OnClick = [this](TObject*) {
    FOutline->FullExpand();
    // Expanding a long tree can leave the view far down, so the first node is brought back into
    // sight.
    if (TTreeNode* first = FOutline->Items()->GetFirstNode()) first->MakeVisible();
    FWorkspace->SetFocus();
  };
  FOutlinePopup->Items()->Add(expand);

  FOutline = new TTreeView(this);
  FOutline->SetParent(this);
  FOutline->SetAlign(alLeft);
  FOutline->SetHideSelection(false);
  FOutline->SetPopupMenu(FOutlinePopup);
  FOutline->SetColor(FOutlineColor);
  FOutline->OnClick = [this](TObject* Sender) { OnOutlineClick(Sender); };

  FThumbnail = new TfrxPreviewWorkspace(this);
  FThumbnail->SetParent(this);
  FThumbnail->SetAlign(alLeft);
  FThumbnail->SetVisible(false);
  FThumbnail->SetBorderStyle(bsNone);
  FThumbnail->SetZoom(0.1);
  FThumbnail->SetIsThumbnail(true);
  FThumbnail->SetPreview(this);

  FSplitter = new TSplitter(this);
  FSplitter->SetParent(this);
  FSplitter->SetAlign(alLeft);
  FSplitter->SetWidth(4);
  // Controls aligned to the same side are ordered by their position, so the splitter is placed
  // just past the outline to stay on its right.
  FSplitter->SetLeft(FOutline->Left() + FOutline->Width() + 1);
  FSplitter->OnMoved = [this](TObject* Sender) { OnMoved(Sender); };

  FWorkspace = new TfrxPreviewWorkspace(this);
  FWorkspace->SetParent(this);
  FWorkspace->SetAlign(alClient);
  FWorkspace->SetBorderStyle(bsNone);
  FWorkspace->SetPreview(this);
  FWorkspace->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    // The pages take the keys once clicked.
    if (CanFocus()) SetFocus();
  };
  // Both panes work from one search state, so a search made in the main pane is known to the
  // thumbnails as well.
  FThumbnail->ShareSearch(&FWorkspace->Search());

  FMessagePanel = new TPanel(this);
  FMessagePanel->SetParent(this);
  FMessagePanel->SetVisible(false);
  FMessagePanel->SetBevelOuter(bvRaised);
  FMessagePanel->SetCaption(String());
  FMessageLabel = new TLabel(FMessagePanel);
  FMessageLabel->SetParent(FMessagePanel);
  FMessageLabel->SetAutoSize(false);
  FMessageLabel->SetAlignment(taCenter);
  FMessageLabel->SetBounds(4, 20, 255, 20);
  FCancelButton = new TButton(FMessagePanel);
  FCancelButton->SetParent(FMessagePanel);
  FCancelButton->SetBounds(92, 44, 75, 25);
  FCancelButton->SetCaption(frxResources()->Get(QStringLiteral("clCancel")));
  FCancelButton->SetVisible(false);
  FCancelButton->OnClick = [this](TObject*) {
    if (Report()) Report()->SetTerminated(true);
  };

  SetBounds(Left(), Top(), 100, 100);
}

TfrxPreview::~TfrxPreview() {
  // Sets csDestroying first, which keeps Resize from realigning children while they are being
  // taken down.
  Destroying();
  // The report is detached only if it still points at this control; it may have been given another
  // preview since.
  if (TfrxReport* report = Report(); report && report->Preview() == this) report->SetPreview(nullptr);
}

TfrxPreviewForm* TfrxPreview::PreviewForm() const { return dynamic_cast<TfrxPreviewForm*>(Owner()); }

int TfrxPreview::PageCount() const { return PreviewPages() ? PreviewPages()->GetCount() : 0; }

// Without a report no command is allowed, so the shortcut keys that ask here do nothing.
bool TfrxPreview::CommandAllowed(TfrxPreviewButton Button) const {
  return Report() && Report()->PreviewOptions()->Buttons().Contains(Button);
}

void TfrxPreview::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

// A nonzero result tells Windows that the background is done, which avoids a flash of the
// background colour before painting.
void TfrxPreview::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

// Asks for the arrow keys, which a dialog would otherwise use to move between controls; KeyDown
// scrolls with them.
void TfrxPreview::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TfrxPreview::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is part of the window styles set in CreateParams, so it takes a new window to
  // change it.
  RecreateWnd();
}

// ---- showing ------------------------------------------------------------------------

void TfrxPreview::Init() {
  // Both panes need the page source before the option setters below, because those can already
  // lead to UpdatePages.
  for (TfrxPreviewWorkspace* w : {FWorkspace, FThumbnail}) w->SetPreviewPages(PreviewPages());
  TfrxSearchState& search = FWorkspace->Search();
  search.TextFound = false;
  search.LastFoundPage = 0;
  search.LastFoundRecord = -1;
  FAllowF3 = false;
  FWorkspace->SetDoubleBuffered(true);
  if (TfrxReport* report = Report()) {
    TfrxPreviewOptions* o = report->PreviewOptions();
    SetOutlineWidth(o->OutlineWidth());
    SetOutlineVisible(o->OutlineVisible());
    SetThumbnailVisible(o->ThumbnailVisible());
    // The fields are set directly, without the setters that would lay out at each step; the
    // UpdatePages call further down uses both.
    FZoomMode = o->ZoomMode();
    FZoom = std::max(o->Zoom(), 0.25);
  }
  if (!PreviewForm() && UseRightToLeftAlignment()) FlipChildren(true);
  if (PageCount() == 0) {
    // A control shown before (in a window the report kept) without pages
    // now starts empty as a new one: not with the frames of the last
    // report's pages, to be drawn away when the build begins.
    for (TfrxPreviewWorkspace* w : {FWorkspace, FThumbnail}) {
      w->ClearPageList();
      w->SetHorzRange(0);
      w->SetVertRange(0);
    }
  }
  UpdatePages();
  UpdateOutline();
  First();
}

// The lock is a flag and not a count: the first Unlock ends it, however many Lock calls came
// before. While it is set, UpdatePages does nothing.
void TfrxPreview::Lock() {
  FLocked = true;
  FWorkspace->SetLocked(true);
  FThumbnail->SetLocked(true);
}

void TfrxPreview::Unlock() { Release(true); }

void TfrxPreview::Release(bool Repaint) {
  HideMessage();
  // The flag has to fall before UpdatePages, which returns at once while it is set. This call
  // catches up on layouts skipped during the lock.
  FLocked = false;
  FWorkspace->SetLocked(false);
  FThumbnail->SetLocked(false);
  UpdatePages();
  if (!Repaint) return;
  FWorkspace->Repaint();
  FThumbnail->Repaint();
}

void TfrxPreview::ShowMessage(const String& S) {
  // Centred across and a third of the way down: in a control 860 wide and 675 high, the panel
  // stands at 300, 200.
  FMessagePanel->SetBounds((Width() - 260) / 2, (Height() - 75) / 3, 260, 75);
  FMessageLabel->SetCaption(S);
  FMessagePanel->Show();
  FMessagePanel->BringToFront();
  // Painted at once, because callers go on to save or load without returning to the message loop.
  FMessagePanel->Repaint();
}

void TfrxPreview::HideMessage() {
  FMessagePanel->Hide();
  FCancelButton->Hide();
}

void TfrxPreview::UpdatePageNumbers() {
  if (OnPageChanged) OnPageChanged(this, FPageNo);
}

void TfrxPreview::InvalidatePages() {
  FWorkspace->Invalidate();
  FThumbnail->Invalidate();
}

void TfrxPreview::SetObjectHint(const String& Hint, bool Show) {
  if (Show) FWorkspace->SetHint(Hint);
  FWorkspace->SetShowHint(Show);
  SetShowHint(Show);
}

// ---- pages and zoom -----------------------------------------------------------------

void TfrxPreview::SetPageNo(int Value) {
  Value = std::max(Value, 1);
  // The upper limit is applied last, so an empty preview gets page number 0 and not 1. Code that
  // uses FPageNo - 1 as an index has to rule out that case first.
  Value = std::min(Value, PageCount());
  const bool changed = FPageNo != Value;
  FPageNo = Value;
  FWorkspace->SetPageNo(Value);
  FThumbnail->SetPageNo(Value);
  if (changed) {
    FWorkspace->DrawPages(true);
    FThumbnail->DrawPages(true);
  }
  // Done even when the number is unchanged, so asking for the current page again brings both panes
  // back to it.
  FWorkspace->SetToPageNo(FPageNo);
  FThumbnail->SetToPageNo(FPageNo);
  UpdatePageNumbers();
}

void TfrxPreview::First() { SetPageNo(1); }
// No check for the ends is needed here or in Next, since SetPageNo limits the number.
void TfrxPreview::Prior() { SetPageNo(FPageNo - 1); }
void TfrxPreview::Next() { SetPageNo(FPageNo + 1); }
void TfrxPreview::Last() { SetPageNo(PageCount()); }

// Moves the main pane only: FPageNo is not set here, and PageN is brought into range, ending at 1
// when there are no pages.
void TfrxPreview::SetPosition(int PageN, int Top) {
  if (PageN > PageCount()) PageN = PageCount();
  if (PageN < 1) PageN = 1;
  FWorkspace->SetPosition(PageN, Top);
}

int TfrxPreview::GetTopPosition() { return FWorkspace->GetTopPosition(); }

void TfrxPreview::SetZoom(double Value) {
  FZoom = std::max(Value, 0.25);
  // A fixed zoom has to leave the fitted modes, or UpdatePages would compute its own value over
  // it.
  FZoomMode = zmDefault;
  UpdatePages();
}

void TfrxPreview::SetZoomMode(TfrxZoomMode Value) {
  FZoomMode = Value;
  UpdatePages();
}

void TfrxPreview::MouseWheelScroll(int Delta, bool Horz, bool Zoom) {
  if (Delta == 0) return;
  if (Zoom) {
    // Starts from the zoom in effect, including one computed for a fitted mode. One notch down
    // from 0.35 would give 0.25 and is held at 0.3, a higher floor than the 0.25 of SetZoom.
    double z = FZoom + (Delta > 0 ? 0.1 : -0.1);
    if (z < 0.3) z = 0.3;
    SetZoom(z);
    return;
  }
  // Turning the wheel forward gives a positive Delta and moves towards the start, so the sign is
  // reversed.
  const int step = Delta > 0 ? -20 : 20;
  if (Horz)
    FWorkspace->SetHorzPosition(FWorkspace->HorzPosition() + step);
  else
    FWorkspace->SetVertPosition(FWorkspace->VertPosition() + step);
}

int TfrxPreview::LayoutWidth(TfrxPreviewWorkspace* W) const {
  // The scroll bar's width is taken off whether or not the bar shows, so its appearance does not
  // change the rows. A pane of 1000 with a 17 pixel bar leaves 957.
  return W->Width() - GetSystemMetrics(SM_CXVSCROLL) - kLayoutMargin;
}

void TfrxPreview::UpdatePages() {
  // With pages present, FPageNo must already be valid here, because the current page's size
  // decides a fitted zoom.
  if (FLocked || PageCount() == 0 || !PreviewPages()) return;
  // F3 stays off after a new layout until the next search; the Find methods therefore set the flag
  // after searching.
  FAllowF3 = false;
  FWorkspace->ForgetSearchPage();
  const QPoint size = PreviewPages()->GetPageSize(FPageNo - 1);
  const double w = size.x(), h = size.y();
  // A page without height cannot be fitted, and the height is a divisor below.
  if (h == 0) return;
  switch (FZoomMode) {
    case zmWholePage:
      // Fits whichever side is tighter. A page of 794 x 1123 in an area of 1000 x 800 has ratios
      // 0.79 and 1.40, so the height decides and the zoom is (800 - 26) / 1123, about 0.69.
      if (h / std::max(ClientHeight(), 1) >= w / std::max(ClientWidth(), 1))
        FZoom = (FWorkspace->Height() - kLayoutMargin) / h;
      else
        FZoom = (FWorkspace->Width() - GetSystemMetrics(SM_CXVSCROLL) - kLayoutMargin) / w;
      break;
    case zmPageWidth: FZoom = (FWorkspace->Width() - GetSystemMetrics(SM_CXVSCROLL) - kLayoutMargin) / w; break;
    default: break;
  }
  FThumbnail->SetDoubleBuffered(true);
  FWorkspace->SetZoom(FZoom);
  FThumbnail->SetZoom(0.1);
  FWorkspace->ClearPageList();
  FThumbnail->ClearPageList();
  const int count = PageCount();
  for (int i = 0; i < count; ++i) {
    const QPoint s = PreviewPages()->GetPageSize(i);
    FWorkspace->AddPage(s.x(), s.y());
    // The thumbnails stay empty while a build runs; the layout made when it stops fills them in
    // one go.
    if (!FRunning) FThumbnail->AddPage(s.x(), s.y());
  }
  FWorkspace->CalcPageBounds(LayoutWidth(FWorkspace));
  if (!FRunning) FThumbnail->CalcPageBounds(LayoutWidth(FThumbnail));
  for (TfrxPreviewWorkspace* ws : {FWorkspace, FThumbnail}) {
    ws->UpdateScrollBars();
    ws->SetHorzPosition(ws->HorzPosition());
    ws->SetVertPosition(ws->VertPosition());
    // During a refresh nothing is redrawn here, since RefreshReport repaints both panes once the
    // old scroll position is back.
    if (FRefreshing) continue;
    // While a build adds pages, the pages in view keep what they show: only
    // a page coming into view or moving is drawn again, not the whole view
    // each time the layout follows the build.
    if (ws == FWorkspace && FFollowingBuild)
      ws->InvalidateLayoutChanges();
    else
      ws->Invalidate();
  }
  // A fitted page shows from its top.
  if (FZoomMode == zmWholePage) SetPosition(FPageNo, 0);
  // A fitted mode may have changed FZoom, so the form is told after every layout.
  if (TfrxPreviewForm* form = PreviewForm()) form->UpdateZoom();
  FThumbnail->SetDoubleBuffered(false);
}

void TfrxPreview::Resize() {
  TCustomControl::Resize();
  // The pages are laid out for the workspace's new width: the control is
  // told of its new size before it aligns its children to it.
  if (!ComponentState().Contains(csDestroying)) Realign();
  if (PreviewPages()) UpdatePages();
}

// Dragging the splitter changes the width of the panes, and with it how many pages fit in a row
// and any fitted zoom.
void TfrxPreview::OnMoved(TObject*) { UpdatePages(); }

// ---- outline ---------------------------------------------------------------------------

void TfrxPreview::UpdateOutline() {
  TTreeNodes* nodes = FOutline->Items();
  nodes->BeginUpdate();
  // Ends the update on the early return and on an exception too; otherwise the tree would stay
  // frozen.
  auto endUpdate = ScopeExit([&] { nodes->EndUpdate(); });
  nodes->Clear();
  TfrxCustomOutline* outline = PreviewPages() ? PreviewPages()->Outline() : nullptr;
  if (!outline) return;
  // The engine may still add to the outline later: its place is kept.
  TfrxXMLItem* kept = outline->CurItem();
  auto restore = ScopeExit([&] { outline->SetCurItem(kept); });
  // Walks the outline depth first. The outline has one current level, so each LevelDown needs its
  // LevelUp before the next sibling is read.
  std::function<void(TTreeNode*)> add = [&](TTreeNode* Parent) {
    const int n = outline->GetCount();
    for (int i = 0; i < n; ++i) {
      String text;
      int page = 0, top = 0;
      outline->GetItem(i, text, page, top);
      TTreeNode* node = nodes->AddChild(Parent, text);
      // The 1-based page and the top on it.
      node->SetImageIndex(page + 1);
      // The number itself is kept in the pointer, so nothing is allocated or freed;
      // OutlineNodeChosen converts it back.
      node->SetData(reinterpret_cast<void*>(intptr_t(top)));
      outline->LevelDown(i);
      add(node);
      outline->LevelUp();
    }
  };
  outline->LevelRoot();
  add(nullptr);
  // The tree is also expanded when there is no report to ask.
  if (!Report() || Report()->PreviewOptions()->OutlineExpand()) FOutline->FullExpand();
  if (TTreeNode* first = nodes->GetFirstNode()) first->MakeVisible();
}

void TfrxPreview::OutlineNodeChosen(TTreeNode* Node) {
  if (!Node) return;
  // ImageIndex carries the page number stored by UpdateOutline and is not used as a picture here.
  SetPosition(Node->ImageIndex(), int(reinterpret_cast<intptr_t>(Node->Data())));
  if (CanFocus()) SetFocus();
}

void TfrxPreview::OnOutlineClick(TObject*) { OutlineNodeChosen(FOutline->Selected()); }

// ---- side panel -----------------------------------------------------------------------

bool TfrxPreview::OutlineVisible() const { return FOutline->Visible(); }
bool TfrxPreview::ThumbnailVisible() const { return FThumbnail->Visible(); }
int TfrxPreview::OutlineWidth() const { return FOutline->Width(); }

void TfrxPreview::SetOutlineWidth(int Value) {
  // The outline and the thumbnails take turns in the same place, so they share one width.
  FOutline->SetWidth(Value);
  FThumbnail->SetWidth(Value);
}

void TfrxPreview::SetOutlineColor(TColor Value) {
  FOutlineColor = Value;
  FOutline->SetColor(Value);
}

void TfrxPreview::SetOutlineVisible(bool Value) {
  const bool changed = FOutline->Visible() != Value;
  // The splitter stays as long as either side pane shows. Showing the outline hides the
  // thumbnails, but hiding it does not bring them back.
  FSplitter->SetVisible(Value || FThumbnail->Visible());
  if (Value) FThumbnail->SetVisible(false);
  FOutline->SetVisible(Value);
  if (Value) {
    FOutline->SetAlign(UseRightToLeftAlignment() ? alRight : alLeft);
    FSplitter->SetAlign(UseRightToLeftAlignment() ? alRight : alLeft);
    FSplitter->SetLeft(FOutline->Left() + FOutline->Width() + 1);
  }
  if (TfrxPreviewForm* form = PreviewForm()) form->SetOutlineDown(Value);
  // The main pane's width has changed, so the pages are laid out again; a call that changes
  // nothing skips that work.
  if (changed) UpdatePages();
}

void TfrxPreview::SetThumbnailVisible(bool Value) {
  const bool changed = FThumbnail->Visible() != Value;
  FSplitter->SetVisible(Value || FOutline->Visible());
  // Mirrors SetOutlineVisible: only one side pane is visible at a time.
  if (Value) FOutline->SetVisible(false);
  FThumbnail->SetVisible(Value);
  if (Value) {
    FThumbnail->SetAlign(UseRightToLeftAlignment() ? alRight : alLeft);
    FSplitter->SetLeft(FThumbnail->Left() + FThumbnail->Width() + 1);
    FThumbnail->SetHorzPosition(FThumbnail->HorzPosition());
    FThumbnail->SetVertPosition(FThumbnail->VertPosition());
  }
  if (TfrxPreviewForm* form = PreviewForm()) form->SetThumbnailDown(Value);
  if (changed) UpdatePages();
}

TColor TfrxPreview::ActiveFrameColor() const { return FWorkspace->ActiveFrameColor(); }
void TfrxPreview::SetActiveFrameColor(TColor Value) { FWorkspace->SetActiveFrameColor(Value); }
TColor TfrxPreview::BackColor() const { return FWorkspace->BackColor(); }
void TfrxPreview::SetBackColor(TColor Value) { FWorkspace->SetBackColor(Value); }
TColor TfrxPreview::FrameColor() const { return FWorkspace->FrameColor(); }
void TfrxPreview::SetFrameColor(TColor Value) { FWorkspace->SetFrameColor(Value); }

// ---- the build ------------------------------------------------------------------------

void TfrxPreview::InternalOnProgressStart(TObject*, TfrxProgressType, int) {
  // A refresh keeps the old pages on the screen while the report is prepared, so none of the build
  // handling applies.
  if (FRefreshing) return;
  // Has to come before FRunning is set, because Clear returns at once during a build.
  Clear();
  // A fresh build shows its drill-down groups collapsed.
  if (Report()) Report()->DrillState()->Clear();
  FRunning = true;
  FFollowingBuild = true;
  FWorkspace->ForgetShownLayout();
  FWorkspace->SetPageInProgress(-1);
  if (TfrxPreviewForm* form = PreviewForm()) form->UpdateControls();
}

void TfrxPreview::InternalOnProgress(TObject*, TfrxProgressType, int Progress) {
  // The report processes the events after this (every few pages).
  if (FRefreshing) {
    UpdatePageNumbers();
    return;
  }
  TfrxCustomEngine* engine = Report() ? Report()->Engine() : nullptr;
  const bool finalPass = !engine || engine->FinalPass();
  // Only the final pass produces pages to show. From page 50 on, pages are no longer added singly
  // here but wait for the full layout at the stop.
  if (finalPass && Progress < 50 && PreviewPages()) {
    // The first pages appear one by one.
    const QPoint s = PreviewPages()->GetPageSize(Progress);
    FWorkspace->AddPage(s.x(), s.y());
    FWorkspace->CalcPageBounds(LayoutWidth(FWorkspace));
    FWorkspace->UpdateScrollBars();
    FWorkspace->InvalidateLayoutChanges();
  }
  // The page begun now; the one before it is whole.
  if (finalPass) FWorkspace->SetPageInProgress(Progress);
  if (Progress == 0) {
    // Clearing left the page number at 0; it becomes 1 before UpdatePages asks for the current
    // page's size.
    SetPageNo(1);
    if (finalPass) UpdatePages();
    if (TfrxPreviewForm* form = PreviewForm()) form->SetCloseCaption(frxResources()->Get(QStringLiteral("clCancel")));
    // Holds the start time of the first page until the next call, which turns it into a page
    // interval.
    FTick = GetTickCount();
  } else if (Progress == 1) {
    // How often the counter follows: fast builds less often.
    const LongWord ms = GetTickCount() - FTick;
    // From here FTick is a number of pages: a first page made in 3 ms updates the counter every 50
    // pages, one of 7 ms every 20, a slower one every 5. It is never 0, so the modulo below is
    // defined.
    FTick = ms < 5 ? 50 : ms < 10 ? 20 : 5;
    SetPageNo(1);
    if (finalPass) UpdatePages();
  } else if (FTick > 0 && Progress % int(FTick) == 0) {
    UpdatePageNumbers();
    if (finalPass) FWorkspace->UpdateScrollBars();
  }
}

void TfrxPreview::InternalOnProgressStop(TObject*, TfrxProgressType, int) {
  if (FRefreshing) return;
  // Cleared before UpdatePages so the thumbnails get their pages. FFollowingBuild stays set until
  // after it, so the main pane redraws only what moved or came into view.
  FRunning = false;
  UpdatePageNumbers();
  FWorkspace->UpdateScrollBars();
  FThumbnail->UpdateScrollBars();
  UpdatePages();
  // The last page is whole.
  FWorkspace->SetPageInProgress(-1);
  FFollowingBuild = false;
  FWorkspace->StopFollowingLayout();
  UpdateOutline();
  if (TfrxPreviewForm* form = PreviewForm()) form->BuildStopped(Report() && Report()->Terminated());
}

// Only raises the report's flag; FRunning falls later, when InternalOnProgressStop is called.
void TfrxPreview::Cancel() {
  if (FRunning && Report()) Report()->SetTerminated(true);
}

void TfrxPreview::Clear() {
  if (FRunning) return;
  // A preview that shows no page yet (a new one before its first build)
  // looks the same cleared: it is not drawn again for that. Drawn at once,
  // it would wait for the window system to take the window's first picture
  // before the build could begin.
  const bool showsPages = PageCount() > 0 || FWorkspace->PageList().Count() > 0 || FThumbnail->PageList().Count() > 0;
  Lock();
  {
    // Releases the lock even if clearing raises. The inner block ends here so that the steps after
    // it run unlocked.
    auto unlock = ScopeExit([&] { Release(showsPages); });
    if (PreviewPages()) PreviewPages()->Clear();
  }
  FWorkspace->ClearPageList();
  FThumbnail->ClearPageList();
  UpdateOutline();
  // With no pages left this sets the number to 0 and tells listeners of the change.
  SetPageNo(1);
  FWorkspace->SetHorzRange(0);
  FWorkspace->SetVertRange(0);
  if (FThumbnail->Visible()) {
    FThumbnail->SetHorzRange(0);
    FThumbnail->SetVertRange(0);
  }
}

// Prepares the report again while keeping the reader's place: scroll position and page number are
// saved first and put back after the new layout.
void TfrxPreview::RefreshReport() {
  TfrxReport* report = Report();
  if (!report) return;
  const int horz = FWorkspace->HorzPosition(), vert = FWorkspace->VertPosition();
  const int pageNo = FPageNo;
  Lock();
  bool pageGone = false;
  {
    // Makes the progress handlers leave the pages alone, so the build neither clears the view nor
    // jumps to page 1.
    FRefreshing = true;
    auto done = ScopeExit([&] { FRefreshing = false; });
    report->PrepareReport(true);
    // Only the flag and the thumbnails are unlocked, which lets UpdatePages run. The main pane
    // stays locked until its scroll position is restored, so it is not drawn at a wrong place in
    // between.
    FLocked = false;
    FThumbnail->SetLocked(false);
    pageGone = pageNo > PageCount();
    FPageNo = pageGone ? 1 : pageNo;
    FWorkspace->SetPageNo(FPageNo);
    FThumbnail->SetPageNo(FPageNo);
    UpdatePages();
    UpdateOutline();
  }
  FWorkspace->SetHorzPosition(horz);
  FWorkspace->SetVertPosition(vert);
  FWorkspace->SetLocked(false);
  FWorkspace->Repaint();
  FThumbnail->Repaint();
  // When the rebuilt report is shorter than the page being read, the old scroll position has no
  // meaning, so the view goes to the first page after all.
  if (pageGone) SetPageNo(1);
}

// ---- commands -------------------------------------------------------------------------

void TfrxPreview::Print() {
  if (FRunning || !PreviewPages()) return;
  // Tells the page store which page is current before printing starts.
  PreviewPages()->SetCurPreviewPage(FPageNo);
  // Runs on every way out, including an exception, and ends with the message hidden and both panes
  // laid out and repainted.
  auto unlock = ScopeExit([&] { Unlock(); });
  PreviewPages()->Print();
}

void TfrxPreview::Export(TfrxCustomExportFilter* Filter) {
  if (FRunning || !PreviewPages()) return;
  PreviewPages()->SetCurPreviewPage(FPageNo);
  // No dot-matrix export filter is registered in this system, so a
  // dot-matrix report goes to the chosen filter as it is.
  auto unlock = ScopeExit([&] { Unlock(); });
  PreviewPages()->Export(Filter);
}

namespace {

String PreparedFilesFilter() {
  return frxResources()->Get(QStringLiteral("clFP3files")) + QStringLiteral(" (*.fp3)|*.fp3");
}

}  // namespace

void TfrxPreview::SaveToFile() {
  if (FRunning) return;
  TSaveDialog dialog(nullptr);
  // The report's name proposed; an existing file replaced only when the
  // user says so.
  dialog.SetOptions(dialog.Options() + ofNoChangeDir + ofOverwritePrompt);
  dialog.SetFilter(PreparedFilesFilter());
  if (const String name = Report() ? Report()->ReportOptions()->Name() : String(); !name.isEmpty())
    dialog.SetFileName(name + QStringLiteral(".fp3"));
  if (!dialog.Execute()) return;
  // Redraws the area the file dialog covered before the longer work starts.
  FWorkspace->Repaint();
  SaveToFile(ChangeFileExt(dialog.FileName(), QStringLiteral(".fp3")));
}

void TfrxPreview::SaveToFile(const String& FileName) {
  if (FRunning || !PreviewPages()) return;
  // The panes are locked while the file is written; the guard comes before the message so that an
  // exception from saving also takes the message down.
  Lock();
  auto unlock = ScopeExit([&] { Unlock(); });
  ShowMessage(frxResources()->Get(QStringLiteral("clSaving")));
  PreviewPages()->SaveToFile(FileName);
}

void TfrxPreview::LoadFromFile() {
  if (FRunning) return;
  TOpenDialog dialog(nullptr);
  dialog.SetOptions(TOpenOptions{ofHideReadOnly, ofNoChangeDir});
  dialog.SetFilter(PreparedFilesFilter());
  if (!dialog.Execute()) return;
  FWorkspace->Repaint();
  LoadFromFile(dialog.FileName());
}

void TfrxPreview::LoadFromFile(const String& FileName) {
  if (FRunning || !PreviewPages()) return;
  Lock();
  // Runs after a failed load as well. The page number is set before Unlock, because Unlock lays
  // out the pages and needs a valid current page.
  auto done = ScopeExit([&] {
    SetPageNo(1);
    UpdateOutline();
    Unlock();
  });
  ShowMessage(frxResources()->Get(QStringLiteral("clLoading")));
  PreviewPages()->LoadFromFile(FileName, false);
}

void TfrxPreview::Find() {
  TfrxSearchDialog dialog(nullptr);
  if (dialog.ShowModal() == mrOk) {
    TfrxSearchState& s = FWorkspace->Search();
    s.TextToFind = dialog.TextE()->Text();
    s.CaseSensitive = dialog.CaseCB()->Checked();
    // The search state counts pages from 0, so FPageNo - 1 starts at the current page; record -1
    // stands before the page's first record.
    s.LastFoundPage = dialog.TopCB()->Checked() ? 0 : FPageNo - 1;
    s.LastFoundRecord = -1;
    FWorkspace->FindText();
  }
  FAllowF3 = true;
}

void TfrxPreview::FindNext() {
  if (FAllowF3) FWorkspace->FindText();
}

// The same search as Find without the dialog; the result is read from the shared state after the
// search has run.
bool TfrxPreview::FindText(const String& SearchString, bool FromTop, bool IsCaseSensitive) {
  TfrxSearchState& s = FWorkspace->Search();
  s.TextToFind = SearchString;
  s.CaseSensitive = IsCaseSensitive;
  s.LastFoundPage = FromTop ? 0 : FPageNo - 1;
  s.LastFoundRecord = -1;
  FWorkspace->FindText();
  FAllowF3 = true;
  return s.TextFound;
}

bool TfrxPreview::FindTextFound() const { return FWorkspace->Search().TextFound; }

void TfrxPreview::FindTextClear() {
  TfrxSearchState& s = FWorkspace->Search();
  s.LastFoundRecord = -1;
  s.LastFoundPage = 0;
  s.TextFound = false;
  // Both panes are redrawn because they share the state that has just been reset.
  InvalidatePages();
}

void TfrxPreview::PageSetupDlg() {
  if (FRunning || !PreviewPages() || !Report()) return;
  TfrxReportPage* page = PreviewPages()->GetPage(FPageNo - 1);
  if (!page) return;
  TfrxPageSettingsForm dialog(nullptr);
  dialog.SetPage(page);
  dialog.SetReport(Report());
  // By now the dialog has written its values to page as it closed, so both branches below read the
  // new settings from there.
  if (dialog.ShowModal() != mrOk) return;
  if (dialog.NeedRebuild()) {
    TfrxReport* report = Report();
    for (int i = 0; i < report->Objects()->Count(); ++i) {
      // The report's objects are not all pages; the cast picks out the pages, and each gets the
      // same settings.
      auto* p = dynamic_cast<TfrxReportPage*>(static_cast<TfrxComponent*>(report->Objects()->Items(i)));
      if (!p) continue;
      p->SetOrientation(page->Orientation());
      p->SetPaperWidth(page->PaperWidth());
      p->SetPaperHeight(page->PaperHeight());
      p->SetPaperSize(page->PaperSize());
      p->SetLeftMargin(page->LeftMargin());
      p->SetRightMargin(page->RightMargin());
      p->SetTopMargin(page->TopMargin());
      p->SetBottomMargin(page->BottomMargin());
    }
    // Comes after the copying is complete, since a new build clears the prepared pages and page is
    // one of them.
    report->PrepareReport(true);
  } else {
    Lock();
    auto unlock = ScopeExit([&] { Unlock(); });
    // Without a rebuild only this prepared page is stored back; the report's own pages keep their
    // settings.
    PreviewPages()->ModifyPage(FPageNo - 1, page);
  }
}

void TfrxPreview::AddPage() {
  if (FRunning || !PreviewPages()) return;
  PreviewPages()->AddEmptyPage(FPageNo - 1);
  UpdatePages();
  // The number stays the same, but the call moves both panes to the page after the new layout and
  // reports the number again.
  SetPageNo(FPageNo);
}

void TfrxPreview::DeletePage() {
  if (FRunning || !PreviewPages()) return;
  PreviewPages()->DeletePage(FPageNo - 1);
  // The page that moved into place stays current; after the last one, the
  // new last page.
  if (FPageNo > PageCount()) SetPageNo(FPageNo - 1);
  UpdatePages();
  UpdatePageNumbers();
}

void TfrxPreview::Edit() {
  // No designer is part of this system: the report declines every page, so
  // nothing is copied or replaced.
  if (FRunning || !Report()) return;
  try {
    (void)Report()->DesignPreviewPage();
  } catch (const Exception&) {}
}

void TfrxPreview::EditTemplate() {
  if (Report()) Report()->DesignReport();
}

// ---- keys -------------------------------------------------------------------------------

void TfrxPreview::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl);
  // Arrows scroll by 8 pixels and the page keys by 300, or by a whole page with Ctrl; Home and End
  // go to the first and last page.
  switch (Key) {
    case VK_UP: FWorkspace->SetVertPosition(FWorkspace->VertPosition() - 8); break;
    case VK_DOWN: FWorkspace->SetVertPosition(FWorkspace->VertPosition() + 8); break;
    case VK_LEFT: FWorkspace->SetHorzPosition(FWorkspace->HorzPosition() - 8); break;
    case VK_RIGHT: FWorkspace->SetHorzPosition(FWorkspace->HorzPosition() + 8); break;
    case VK_PRIOR:
      if (ctrl)
        Prior();
      else
        FWorkspace->SetVertPosition(FWorkspace->VertPosition() - 300);
      break;
    case VK_NEXT:
      if (ctrl)
        Next();
      else
        FWorkspace->SetVertPosition(FWorkspace->VertPosition() + 300);
      break;
    case VK_HOME: First(); break;
    case VK_END: Last(); break;
    case VK_F3:
      // The shortcuts follow the report's set of preview buttons, so a command taken out there
      // cannot be reached by key either.
      if (CommandAllowed(pbFind)) FindNext();
      break;
    default:
      if (!ctrl) break;
      // Key is a virtual key code, which for letters equals the capital, so the comparison holds
      // with or without Shift.
      if (Key == 'P' && CommandAllowed(pbPrint))
        Print();
      else if (Key == 'S' && CommandAllowed(pbSave))
        SaveToFile();
      else if (Key == 'F' && CommandAllowed(pbFind))
        Find();
      else if (Key == 'O' && CommandAllowed(pbLoad))
        LoadFromFile();
      break;
  }
}

RTL_CLASS_IMPL(TfrxPreview)
