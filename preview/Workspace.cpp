#include "preview/Workspace.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Screen.h"
#include "preview/Preview.h"
#include "preview/PreviewPages.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Resources.h"
#include "report/TextCapture.h"

#include <QCursor>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

TfrxPreviewWorkspace::TfrxPreviewWorkspace(TComponent* AOwner) : TfrxScrollWin(AOwner), FDefaultCursor(crHand) {
  // The report engine's hand, over the pages.
  SetCustomCursor(crHand, QCursor(Qt::OpenHandCursor));
  SetLargeChange(300);
  SetSmallChange(8);
  SetCursor(FDefaultCursor);
}

TfrxPreviewWorkspace::~TfrxPreviewWorkspace() { Destroying(); }

void TfrxPreviewWorkspace::SetPreviewPages(TfrxCustomPreviewPages* Value) {
  FPreviewPages = Value;
  FCapture.reset();
  FCapturePage = -1;
}

void TfrxPreviewWorkspace::AddPage(int AWidth, int AHeight) { FPageList.AddPage(AWidth, AHeight, FZoom); }

void TfrxPreviewWorkspace::CalcPageBounds(int ClientWidth) { FPageList.CalcBounds(ClientWidth); }

void TfrxPreviewWorkspace::ClearPageList() { FPageList.Clear(); }

void TfrxPreviewWorkspace::UpdateScrollBars() {
  const TPoint max = FPageList.GetMaxBounds();
  SetHorzRange(max.X + 10);
  SetVertRange(max.Y + 10);
}

void TfrxPreviewWorkspace::SetPageNo(int Value) { FPageNo = Value; }

void TfrxPreviewWorkspace::ForgetShownLayout() {
  // A view without pages shows its background alone, whatever its zoom,
  // offset or size: a layout after it draws its pages and nothing else.
  if (FPageList.Count() == 0)
    FShown = TShownLayout{};
  else
    FShown.reset();
}

namespace {

// What the store has written so far; none for a store that does not tell
// (a page drawn while it was built is then always drawn again).
std::optional<unsigned> WorkspaceContentChanges(TfrxCustomPreviewPages* Pages) {
  if (auto* store = dynamic_cast<TfrxPreviewPages*>(Pages)) return store->ContentChanges();
  return std::nullopt;
}

}  // namespace

void TfrxPreviewWorkspace::SetPageInProgress(int Index) {
  if (Index == FWriting.Index) return;
  const TPageInProgress done = FWriting;
  FWriting = TPageInProgress{Index, std::nullopt};
  if (done.Index < 0 || done.Index >= FPageList.Count() || !done.DrawnAt) return;
  const std::optional<unsigned> now = WorkspaceContentChanges(FPreviewPages);
  if (now && *now == *done.DrawnAt) return;
  // The page with its frame, as far as the client shows it.
  TRect r = MovedBounds(done.Index);
  r.Inflate(3, 3);
  TRect shown;
  if (IntersectRect(shown, r, ClientRect())) InvalidateRect(shown);
}

void TfrxPreviewWorkspace::InvalidateLayoutChanges() {
  TShownLayout now;
  now.Zoom = FZoom;
  now.Offset = FOffset;
  now.Client = ClientRect();
  if (FPageList.Count() > 0) {
    const int first = FPageList.FindPage(FOffset.Y);
    for (int i = std::max(first - 40, 0), to = std::min(first + 40, FPageList.Count() - 1); i <= to; ++i) {
      const TRect r = MovedBounds(i);
      if (r.Top <= now.Client.Bottom && r.Bottom >= now.Client.Top && r.Left <= now.Client.Right &&
          r.Right >= now.Client.Left)
        now.Pages.emplace_back(i, r);
    }
  }
  const bool wasBlank = FShown && FShown->Pages.empty();
  if (!wasBlank &&
      (!FShown || FShown->Zoom != now.Zoom || FShown->Offset != now.Offset || FShown->Client != now.Client)) {
    Invalidate();
  } else {
    // A page's area with its frame and the current page's frame around it.
    auto redraw = [&](TRect R) {
      R.Inflate(3, 3);
      InvalidateRect(R);
    };
    for (const auto& [index, r] : FShown->Pages)
      if (std::find(now.Pages.begin(), now.Pages.end(), std::make_pair(index, r)) == now.Pages.end()) redraw(r);
    for (const auto& [index, r] : now.Pages)
      if (std::find(FShown->Pages.begin(), FShown->Pages.end(), std::make_pair(index, r)) == FShown->Pages.end())
        redraw(r);
  }
  FShown = std::move(now);
}

void TfrxPreviewWorkspace::ClientChanged() {
  // A bar that comes as a build adds pages does not draw the pages in view
  // again unless they moved.
  if (FShown)
    InvalidateLayoutChanges();
  else
    Invalidate();
}

TRect TfrxPreviewWorkspace::MovedBounds(int Index) const {
  TRect r = FPageList.GetPageBounds(Index, ClientWidth(), FZoom, FRTLLanguage);
  r.Offset(-FOffset.X, -FOffset.Y);
  return r;
}

void TfrxPreviewWorkspace::SetToPageNo(int PageNo) {
  if (FDisableUpdate) return;
  // The page was chosen: the scroll that shows it does not choose another
  // (a page beside it in its row, or the row above).
  TValueRestorer keep(FScrollingToPage, true);
  SetVertPosition(FPageList.GetPageBounds(PageNo - 1, ClientWidth(), FZoom, FRTLLanguage).Top - 10);
}

namespace {

// Qt's raster engine hands every fill of more than about a hundred rows to
// its thread pool, whose start and wake-ups on each fill cost the drawing
// thread more than the fill itself: the workspace's large areas are filled
// in bands below that.
void WorkspaceFillInBands(TCanvas* C, const TRect& R) {
  constexpr int kBand = 24;
  for (int y = R.Top; y < R.Bottom; y += kBand) C->FillRect(TRect(R.Left, y, R.Right, std::min(y + kBand, R.Bottom)));
}

double TopMarginPixels(TfrxCustomPreviewPages* Pages, int Index) {
  TfrxReportPage* page = Pages ? Pages->GetPage(Index) : nullptr;
  return page ? page->TopMargin() * fr01cm : 0;
}

}  // namespace

void TfrxPreviewWorkspace::SetPosition(int PageN, int Top) {
  if (PageN < 1 || PageN > FPageList.Count()) return;
  const int pageTop = FPageList.GetPageBounds(PageN - 1, ClientWidth(), FZoom, FRTLLanguage).Top;
  if (Top == 0) {
    SetVertPosition(pageTop - 10);
    return;
  }
  SetVertPosition(pageTop + int(Round((TopMarginPixels(FPreviewPages, PageN - 1) + Top) * FZoom)) - 10);
}

int TfrxPreviewWorkspace::GetTopPosition() {
  const int pageNo = FPreview ? FPreview->PageNo() : FPageNo;
  if (pageNo < 1 || pageNo > FPageList.Count()) return 0;
  const int pageTop = FPageList.GetPageBounds(pageNo - 1, ClientWidth(), FZoom, FRTLLanguage).Top;
  return int(Round((VertPosition() - pageTop + 10) / FZoom - TopMarginPixels(FPreviewPages, pageNo - 1)));
}

void TfrxPreviewWorkspace::Resize() {
  TfrxScrollWin::Resize();
  SetHorzPage(ClientWidth());
  SetVertPage(ClientHeight());
}

void TfrxPreviewWorkspace::OnHScrollChange() {
  const int dx = FOffset.X - HorzPosition();
  FOffset.X = HorzPosition();
  const TRect client = ClientRect();
  if (dx) ScrollWindow(dx, 0, &client);
}

void TfrxPreviewWorkspace::OnVScrollChange() {
  const int dy = FOffset.Y - VertPosition();
  FOffset.Y = VertPosition();
  const TRect client = ClientRect();
  if (dy) ScrollWindow(0, dy, &client);
  // The page now in view becomes the current one.
  if (!FIsThumbnail && !FScrollingToPage) AnnouncePage(PageInView());
}

int TfrxPreviewWorkspace::PageInView() const {
  int index = FPageList.FindPage(FOffset.Y);
  // Scrolled to the end, the view shows the last row: that row is the page
  // in view even when its pages are too short ever to reach the top.
  const int last = FPageList.RowStart(FPageList.Count() - 1);
  const int end = VertRange() - VertPage();
  if (last > index && end > 0 && VertPosition() >= end && FPageList.Items(last).OffsetY < FOffset.Y + ClientHeight())
    index = last;
  return index;
}

void TfrxPreviewWorkspace::AnnouncePage(int Index) {
  if (!FPreview) return;
  TValueRestorer disable(FDisableUpdate, true);
  FPreview->SetPageNo(Index + 1);
}

void TfrxPreviewWorkspace::DrawPages(bool BorderOnly) {
  if (!BorderOnly) {
    Invalidate();
    return;
  }
  // The old frame and the new one, as far as the client shows them: the
  // ring of each page's edge where a frame is drawn, not the paper inside
  // (the window system takes in a few thousand pixels, not the page), and a
  // page reaching under a scroll bar does not make the bar draw itself again.
  const TRect client = ClientRect();
  auto redraw = [&](const TRect& R) {
    const TRect shown(std::max(R.Left, client.Left), std::max(R.Top, client.Top), std::min(R.Right, client.Right),
                      std::min(R.Bottom, client.Bottom));
    if (!shown.IsEmpty()) InvalidateRect(shown);
  };
  constexpr int ring = 3;
  for (int pageNo : {FFramedPageNo, FPageNo}) {
    if (pageNo < 1 || pageNo > FPageList.Count()) continue;
    const TRect r = MovedBounds(pageNo - 1);
    redraw(TRect(r.Left - ring, r.Top - ring, r.Right + ring, r.Top + ring));
    redraw(TRect(r.Left - ring, r.Bottom - ring, r.Right + ring, r.Bottom + ring));
    redraw(TRect(r.Left - ring, r.Top + ring, r.Left + ring, r.Bottom - ring));
    redraw(TRect(r.Right - ring, r.Top + ring, r.Right + ring, r.Bottom - ring));
  }
}

TRect TfrxPreviewWorkspace::PaintedRect(TCanvas* C) const {
  const TRect client = ClientRect();
  TCanvasPainter p{C};
  QPaintEngine* engine = p ? p->paintEngine() : nullptr;
  const QRegion region = engine ? engine->systemClip() : QRegion();
  if (region.isEmpty()) return client;  // drawn whole (into a picture)
  bool invertible = false;
  const QTransform back = p->deviceTransform().inverted(&invertible);
  if (!invertible) return client;
  TRect asked;
  IntersectRect(asked, client, TRect::From(back.mapRect(region.boundingRect())));
  return asked;
}

void TfrxPreviewWorkspace::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(FBackColor);
  if (FLocked || FPageList.Count() == 0 || !FPreviewPages) {
    WorkspaceFillInBands(c, client);
    return;
  }
  // Only what the window asked for is drawn: a paint of the scroll bar's
  // strip beside the view does not lay out and draw every object of the
  // pages in view again.
  const TRect asked = PaintedRect(c);
  if (asked.IsEmpty()) return;
  c->IntersectClipRect(asked);
  const int first = FPageList.FindPage(FOffset.Y);
  const int from = std::max(first - 40, 0), to = std::min(first + 40, FPageList.Count() - 1);
  auto visible = [&](const TRect& R) { return R.Top <= client.Bottom && R.Bottom >= 0 && c->RectVisible(R); };

  // The background around the pages.
  const int saved = c->SaveDC();
  for (int i = from; i <= to; ++i)
    if (const TRect r = MovedBounds(i); visible(r)) c->ExcludeClipRect(r);
  WorkspaceFillInBands(c, client);
  c->RestoreDC(saved);

  // The current page's frame.
  FFramedPageNo = FPageNo;
  if (FPageNo >= 1 && FPageNo <= FPageList.Count()) {
    const TRect r = MovedBounds(FPageNo - 1);
    c->Pen()->SetColor(FActiveFrameColor);
    c->Pen()->SetWidth(2);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Polyline({TPoint(r.Left - 1, r.Top - 1), TPoint(r.Right + 1, r.Top - 1), TPoint(r.Right + 1, r.Bottom + 1),
                 TPoint(r.Left - 1, r.Bottom + 1), TPoint(r.Left - 1, r.Top - 2)});
  }

  const TfrxSearchState& search = *FSearch;
  for (int i = from; i <= to; ++i) {
    const TRect r = MovedBounds(i);
    if (!visible(TRect(r.Left, r.Top, r.Right, r.Bottom + 1))) continue;
    // The paper in white inside a frame of one pixel.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWhite);
    WorkspaceFillInBands(c, TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
    c->Brush()->SetColor(FFrameColor);
    c->FrameRect(r);
    // A page whose paper lies wholly outside the clip (the row above the
    // current page touches the client's top edge after a page turn) shows
    // nothing of its own: it is not built from the store for that.
    if (c->RectVisible(r)) {
      if (TCanvasPainter p{c}) FPreviewPages->DrawPage(i, p.Get(), FZoom, FZoom, r.Left, r.Top);
      // A page still being built is drawn again once whole when it changed
      // after it was first drawn (a paint may have drawn a part of it alone).
      if (i == FWriting.Index && !FWriting.DrawnAt)
        FWriting.DrawnAt = WorkspaceContentChanges(FPreviewPages).value_or(0);
    }
    if (FIsThumbnail) {
      c->Font()->SetName(QStringLiteral("Arial"));
      c->Font()->SetSize(8);
      c->Font()->SetColor(clWhite);
      c->Font()->SetStyle({});
      c->Brush()->SetColor(FBackColor);
      c->TextOut(r.Left + 1, r.Top + 1, QStringLiteral(" %1 ").arg(i + 1));
    }
    if (search.TextFound && i == search.LastFoundPage) {
      // The found text, inverted.
      const TRect& b = search.TextBounds;
      const TRect t(r.Left + int(Round(b.Left * FZoom)), r.Top + int(Round(b.Top * FZoom)),
                    r.Left + int(Round(b.Right * FZoom)), r.Top + int(Round(b.Bottom * FZoom)));
      if (TCanvasPainter p{c}) {
        p->setCompositionMode(QPainter::CompositionMode_Difference);
        p->fillRect(QRect(t.Left - 1, t.Top, t.Width() + 2, t.Height() + 1), Qt::white);
      }
    }
  }
}

void TfrxPreviewWorkspace::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TfrxScrollWin::MouseDown(Button, Shift, X, Y);
  if (FPageList.Count() > 0 && !FLocked && Button == mbLeft) {
    FDown = true;
    FLastPoint = TPoint(X, Y);
  }
}

void TfrxPreviewWorkspace::MouseMove(TShiftState Shift, int X, int Y) {
  TfrxScrollWin::MouseMove(Shift, X, Y);
  if (FPageList.Count() == 0 || FLocked || FIsThumbnail) return;
  if (FDown) {
    SetHorzPosition(HorzPosition() - (X - FLastPoint.X));
    SetVertPosition(VertPosition() - (Y - FLastPoint.Y));
    FLastPoint = TPoint(X, Y);
    return;
  }
  const int page = FPageList.FindPage(Y + FOffset.Y, X + FOffset.X);
  int cursor = FDefaultCursor;
  if (FPreviewPages && page >= 0) {
    const TRect b = FPageList.GetPageBounds(page, ClientWidth(), FZoom, FRTLLanguage);
    FPreviewPages->ObjectOver(page, X, Y, 0, 0, FZoom, b.Left - FOffset.X, b.Top - FOffset.Y, false, cursor, false);
  }
  SetCursor(cursor);
}

void TfrxPreviewWorkspace::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TfrxScrollWin::MouseUp(Button, Shift, X, Y);
  if (!FIsThumbnail && FPreview && FPreview->OnClick) FPreview->OnClick(FPreview);
  if (FPageList.Count() == 0 || FLocked) return;
  FDown = false;
  const int x = FRTLLanguage ? ClientWidth() - (FOffset.X + X) : FOffset.X + X;
  const int page = FPageList.FindPage(Y + FOffset.Y, x);
  AnnouncePage(page);
  if (FIsThumbnail || Button == mbRight || !FPreviewPages || page < 0) return;
  const TRect b = FPageList.GetPageBounds(page, ClientWidth(), FZoom, FRTLLanguage);
  int cursor = Cursor();
  const LongWord now = GetTickCount();
  // A click soon after a single click is a double click; the next one is
  // single again.
  const bool dbl = FTimeOffset != 0 && now - FTimeOffset <= GetDoubleClickTime();
  FTimeOffset = dbl ? 0 : now;
  FPreviewPages->ObjectOver(page, X, Y, int(Button), int(Shift.Bits()), FZoom, b.Left - FOffset.X, b.Top - FOffset.Y,
                            true, cursor, dbl);
  SetCursor(cursor);
}

void TfrxPreviewWorkspace::DblClick() {
  TfrxScrollWin::DblClick();
  if (!FIsThumbnail && FPreview && FPreview->OnDblClick) FPreview->OnDblClick(FPreview);
}

void TfrxPreviewWorkspace::FindText() {
  TfrxSearchState& s = *FSearch;
  s.TextFound = false;
  if (!FPreviewPages) return;
  const String wanted = s.CaseSensitive ? s.TextToFind : AnsiUpperCase(s.TextToFind);
  const int count = FPreviewPages->GetCount();
  while (s.LastFoundPage >= 0 && s.LastFoundPage < count) {
    const int pageIndex = s.LastFoundPage;
    if (!FCapture || FCapturePage != pageIndex) {
      const QPoint size = FPreviewPages->GetPageSize(pageIndex);
      FCapture = std::make_unique<TfrxTextCapture>(size.x(), size.y());
      QPainter painter(FCapture.get());
      FPreviewPages->DrawPage(pageIndex, &painter, 1, 1, 0, 0);
      FCapturePage = pageIndex;
    }
    for (const TfrxTextCapture::TItem& item : FCapture->Items()) {
      if (item.RecordNo <= s.LastFoundRecord) continue;
      const String text = s.CaseSensitive ? item.Text : AnsiUpperCase(item.Text);
      if (!text.contains(wanted)) continue;
      const QRect b = item.Bounds.toAlignedRect();
      s.TextBounds = TRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
      s.LastFoundRecord = item.RecordNo;
      s.TextFound = true;
      break;
    }
    if (s.TextFound) {
      // A hit that is not well inside the view is brought to its middle,
      // and its page becomes the current one.
      const TRect page = FPageList.GetPageBounds(pageIndex, ClientWidth(), FZoom, FRTLLanguage);
      const TRect& t = s.TextBounds;
      const int top = page.Top + int(Round(t.Top * FZoom)), bottom = page.Top + int(Round(t.Bottom * FZoom));
      const int left = page.Left + int(Round(t.Left * FZoom)), right = page.Left + int(Round(t.Right * FZoom));
      constexpr int kMargin = 20;
      {
        TValueRestorer keep(FScrollingToPage, true);
        if (top < FOffset.Y + kMargin || bottom > FOffset.Y + ClientHeight() - kMargin)
          SetVertPosition((top + bottom) / 2 - ClientHeight() / 2);
        if (left < FOffset.X || right > FOffset.X + ClientWidth())
          SetHorzPosition((left + right) / 2 - ClientWidth() / 2);
      }
      AnnouncePage(pageIndex);
      Invalidate();
      if (FPreview) FPreview->Thumbnail()->Invalidate();
      return;
    }
    s.LastFoundRecord = -1;
    ++s.LastFoundPage;
  }
  Invalidate();
  MessageDlg(frxResources()->Get(QStringLiteral("clStrNotFound")), mtInformation, TMsgDlgButtons{mbOK});
}

RTL_CLASS_IMPL(TfrxPreviewWorkspace)
