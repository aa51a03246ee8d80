#pragma once
// The page control: TPageControl shows a Qt tab bar over pages that are our
// own controls (TTabSheet). A tab sheet joins a page control through
// SetPageControl; the active page is the one shown.
//
// Only the user's choice of a tab asks OnChanging (which may refuse) and
// fires OnChange; pages shown from code fire nothing. The user chooses by
// the mouse or by keys: the arrows on the focused tab bar, Ctrl+Tab /
// Ctrl+Shift+Tab and Ctrl+PgDn / Ctrl+PgUp from anywhere in the control.
// A page left while the keyboard was in it hands the keyboard to the first
// control of the new page (else to the tab bar), so it never goes astray. Hidden tabs
// (TabVisible off) are skipped; a page freed leaves its control.

#include "platform/ui/std/ImageIcons.h"
#include "platform/ui/std/NativeControl.h"

#include <functional>
#include <vector>

class QTabBar;
class TPageControl;

class TTabSheet : public TCustomControl {
  RTL_CLASS(TTabSheet, TCustomControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  RTL_PUBLISH(Caption)
  RTL_PROPERTY(int, ImageIndex, -1, TabChanged())
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  RTL_PUBLISH(PageControl, .Stored(false))
  int PageIndex() const;
  int TabIndex() const;
  RTL_PROPERTY(bool, TabVisible, true, TabChanged())

 protected:
  void Paint() override;
  void CMTextChanged(TMessage& Message) override;

 private:
  friend class TPageControl;
  void TabChanged();

  TPageControl* FPageControl = nullptr;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TNativeControl {
  RTL_CLASS(TPageControl, TNativeControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int PageCount() const { return int(FPages.size()); }
  TTabSheet* Pages(int Index) const { return FPages.at(size_t(Index)); }
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows the page without OnChanging/OnChange (as code does).
  void SetActivePage(TTabSheet* Value);
  RTL_PUBLISH(ActivePage)
  int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
  void SetActivePageIndex(int Value);
  RTL_PROPERTY(TCustomImageList*, Images, nullptr, UpdateTabs())
  // The next (or previous) visible page after CurrentPage.
  TTabSheet* FindNextPage(TTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible) const;
  void SelectNextPage(bool GoForward);

  RTL_EVENT(TNotifyEvent, OnChange)
  RTL_EVENT(TTabChangingEvent, OnChanging)

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  int NativeColorRole() const override;
  void AdjustClientRect(TRect& Rect) override;
  // The tab bar keeps the arrows: they move between the tabs.
  UINT DialogCode() const override { return DLGC_WANTARROWS; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Ctrl+Tab and Ctrl+PgDn/PgUp from the control or any control on its pages.
  void CMChildKey(TMessage& Message) override;
  // The current tab shows the focus rectangle while the control has the keyboard.
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  // The user picked a tab: OnChanging may refuse.
  void TabClicked(int TabIndex);
  QTabBar* Tabs() const;
  int TabBarHeight() const;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void UpdateTabs();

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  bool FSyncing = false;
};
