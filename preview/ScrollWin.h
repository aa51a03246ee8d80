#pragma once
// TfrxScrollWin: a control that scrolls by its own numbers. Each direction
// has a range (the extent of the content), a page (the extent shown) and a
// position that always stays between 0 and range - page; the scroll bars
// show them, and their clicks and drags (and the keys of descendants) move
// the position by SmallChange, LargeChange or to where the thumb is. A
// changed position calls OnHScrollChange / OnVScrollChange, which
// descendants use to scroll what they show.
//
//   win->SetHorzRange(1000);
//   win->SetHorzPage(300);
//   win->SetHorzPosition(5000);   // 700, and OnHScrollChange

#include "platform/ui/Controls.h"

class QScrollBar;

class TfrxScrollWin : public TCustomControl {
  RTL_CLASS(TfrxScrollWin, TCustomControl)
 public:
  explicit TfrxScrollWin(TComponent* AOwner);
  ~TfrxScrollWin() override;

  // Changing the border makes the window again.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  int HorzPage() const { return FHorzPage; }
  void SetHorzPage(int Value);
  int HorzPosition() const { return FHorzPosition; }
  void SetHorzPosition(int Value);
  int HorzRange() const { return FHorzRange; }
  void SetHorzRange(int Value);
  int VertPage() const { return FVertPage; }
  void SetVertPage(int Value);
  int VertPosition() const { return FVertPosition; }
  void SetVertPosition(int Value);
  int VertRange() const { return FVertRange; }
  void SetVertRange(int Value);
  RTL_PROPERTY(int, LargeChange, 10, )
  RTL_PROPERTY(int, SmallChange, 1, )

  // The scroll bars as last set: their maximum (0 when the page exceeds the
  // range: nothing to scroll), page and position; a bar shows only while
  // there is something to scroll.
  int HorzBarMax() const { return FHorzBar.Max; }
  int VertBarMax() const { return FVertBar.Max; }
  int HorzBarPosition() const { return FHorzBar.Position; }
  int VertBarPosition() const { return FVertBar.Position; }
  bool HorzBarVisible() const { return FHorzBar.Max > FHorzBar.Page; }
  bool VertBarVisible() const { return FVertBar.Max > FVertBar.Page; }
  // The bars' widgets (nullptr until the window exists).
  QScrollBar* HorzScrollBar() const { return FQHorz; }
  QScrollBar* VertScrollBar() const { return FQVert; }

 protected:
  void Paint() override;
  virtual void OnHScrollChange() {}
  virtual void OnVScrollChange() {}
  // A bar came or went and the client changed size: what it shows is drawn
  // again (the whole client here).
  virtual void ClientChanged();
  void CreateParams(TCreateParams& Params) override;
  void CreateWndDone() override;
  void DestroyWnd() override;
  void Resize() override;
  void WMEraseBkgnd(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMNCCalcSize(TMessage& Message) override;
  void WMNCPaint(TMessage& Message) override;

 private:
  struct TBar {
    int Max = 0, Page = 0, Position = 0;
  };
  void UpdateScrollBar(TBar& Bar, int Range, int Page, int Position);
  // Position := Value clamped to 0 .. Range - Page, shown on the bar;
  // false when it did not move.
  bool MovePosition(int& Position, TBar& Bar, QScrollBar* Q, int Range, int Page, int Value);
  // Moves the bars' widgets to the edges and makes room for the shown ones.
  void PlaceScrollBars();
  void ScrollMessage(TMessage& Message, bool Horz);

  TBorderStyle FBorderStyle = bsSingle;
  int FHorzPage = 0, FHorzPosition = 0, FHorzRange = 0;
  int FVertPage = 0, FVertPosition = 0, FVertRange = 0;
  TBar FHorzBar, FVertBar;
  QScrollBar* FQHorz = nullptr;
  QScrollBar* FQVert = nullptr;
  bool FPlacing = false;
  bool FSyncing = false;
};
