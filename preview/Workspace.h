#pragma once
// TfrxPreviewWorkspace: the scrolling surface on which a preview shows its
// prepared pages at a zoom. It lays the pages out in rows (TfrxPageList),
// draws the ones in view through the page store, frames the current page,
// scrolls by dragging with the left button, turns the mouse over report
// objects into hints, cursors and clicks (the store's ObjectOver: links,
// drill-down groups, click events) and finds text on the pages.
//
// A preview has two of them: the main one and a thumbnail strip at zoom
// 0.1. Both share one search state, so both mark the text found last.
//
//   ws->SetPreviewPages(pages);
//   ws->ClearPageList();
//   for (int i = 0; i < pages->Count(); ++i) ws->AddPage(size.x(), size.y());
//   ws->CalcPageBounds(ws->ClientWidth());
//   ws->UpdateScrollBars();

#include "platform/rtl/OwnedPtr.h"
#include "preview/PageList.h"
#include "preview/ScrollWin.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TfrxCustomPreviewPages;
class TfrxPreview;
class TfrxTextCapture;

// What a search looks for and where it stands: the page it goes on from
// (0-based), the text output found last on it (-1 none) and its bounds in
// page pixels at zoom 1.
struct TfrxSearchState {
  String TextToFind;
  bool CaseSensitive = false;
  bool TextFound = false;
  TRect TextBounds;
  int LastFoundPage = 0;
  int LastFoundRecord = -1;
};

class TfrxPreviewWorkspace : public TfrxScrollWin {
  RTL_CLASS(TfrxPreviewWorkspace, TfrxScrollWin)
 public:
  explicit TfrxPreviewWorkspace(TComponent* AOwner);
  ~TfrxPreviewWorkspace() override;

  void AddPage(int AWidth, int AHeight);
  void CalcPageBounds(int ClientWidth);
  void ClearPageList();
  TfrxPageList& PageList() { return FPageList; }
  // Ranges follow the layout (10 pixels beyond it).
  void UpdateScrollBars();
  // Scrolls so that the page (1-based) is at the top, unless the workspace
  // itself announced it.
  void SetToPageNo(int PageNo);
  // Scrolls to a position on a page: Top in pixels below the page's top
  // margin (0 for the page's top); GetTopPosition is its inverse for the
  // preview's current page.
  void SetPosition(int PageN, int Top);
  int GetTopPosition();
  // Paints the pages; with BorderOnly only the frame of the current page
  // moves (the areas of the old and the new frame are drawn again).
  void DrawPages(bool BorderOnly);
  // Finds the next text output that holds the search text, from the page
  // and record the search state says; brings it to the middle of the view
  // and makes its page the current one, or says "not found".
  void FindText();
  // The replayed page is forgotten (after a new layout).
  void ForgetSearchPage() { FCapturePage = -1; }
  // Draws again what a new layout changed in view since the last call: the
  // pages that came into view, left it or moved, with the background they
  // uncover; everything when the zoom, the scroll offset or the client
  // changed, or after ForgetShownLayout of a view that showed pages. For a
  // layout whose pages already in view keep what they show (a build adding
  // pages after them). A view that showed no page (its background alone) has
  // only the pages now in view drawn, at any zoom or offset.
  void InvalidateLayoutChanges();
  // The next InvalidateLayoutChanges compares with nothing: it draws all,
  // unless the view has no page now (a build about to begin in a cleared
  // view), which shows its background alone.
  void ForgetShownLayout();
  // Layouts are no longer followed (a build ended): changes draw all again.
  void StopFollowingLayout() { FShown.reset(); }
  // While a build runs: the page it writes now (0-based; -1 none). A page
  // drawn while it was being written is drawn again once it is whole (the
  // next page begun or the build ended), unless nothing came onto it after
  // it was drawn.
  void SetPageInProgress(int Index);

  RTL_PROPERTY(TColor, ActiveFrameColor, TColor(8405024), Invalidate())
  RTL_PROPERTY(TColor, BackColor, TColor(8421504), Invalidate())
  RTL_PROPERTY(TColor, FrameColor, TColor(0), Invalidate())
  RTL_PROPERTY(bool, IsThumbnail, false, )
  RTL_PROPERTY(bool, Locked, false, )
  int PageNo() const { return FPageNo; }
  void SetPageNo(int Value);
  TfrxPreview* Preview() const { return FPreview; }
  void SetPreview(TfrxPreview* Value) { FPreview = Value; }
  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxCustomPreviewPages* Value);
  RTL_PROPERTY(bool, RTLLanguage, false, Invalidate())
  double Zoom() const { return FZoom; }
  void SetZoom(double Value) { FZoom = Value; }
  TPoint Offset() const { return FOffset; }
  // The search state: the workspace's own unless another is shared in.
  TfrxSearchState& Search() { return *FSearch; }
  void ShareSearch(TfrxSearchState* Value) { FSearch = Value ? Value : &FOwnSearch; }
  int CapturePage() const { return FCapturePage; }

 protected:
  void Paint() override;
  // While layouts are followed, what the new client changed; all otherwise.
  void ClientChanged() override;
  void Resize() override;
  void OnHScrollChange() override;
  void OnVScrollChange() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;

 private:
  TRect MovedBounds(int Index) const;
  // The part of the client a paint was asked for (the whole client when
  // the canvas does not say).
  TRect PaintedRect(TCanvas* C) const;
  // The preview's page number set by the workspace itself (no scrolling).
  void AnnouncePage(int Index);
  // The page the view shows now (0-based): the row at its top, or the last
  // row once the view is scrolled to the end.
  int PageInView() const;

  TCursor FDefaultCursor;
  bool FDisableUpdate = false;
  // Set while the view scrolls to a page that was chosen.
  bool FScrollingToPage = false;
  bool FDown = false;
  TOwnedPtr<TfrxTextCapture> FCapture;
  int FCapturePage = -1;
  TPoint FLastPoint;
  TPoint FOffset;
  LongWord FTimeOffset = 0;
  TfrxPageList FPageList;
  int FPageNo = 1;
  int FFramedPageNo = 1;
  TfrxPreview* FPreview = nullptr;
  TfrxCustomPreviewPages* FPreviewPages = nullptr;
  double FZoom = 1;
  TfrxSearchState FOwnSearch;
  TfrxSearchState* FSearch = &FOwnSearch;
  // What InvalidateLayoutChanges saw last.
  struct TShownLayout {
    double Zoom = 0;
    TPoint Offset;
    TRect Client;
    std::vector<std::pair<int, TRect>> Pages;  // in view, by index
  };
  std::optional<TShownLayout> FShown;
  // The page a build writes now and what the store had written when the
  // view first drew it (none: not drawn since it was begun).
  struct TPageInProgress {
    int Index = -1;
    std::optional<unsigned> DrawnAt;
  };
  TPageInProgress FWriting;
};
