#pragma once
// TScreen and TMonitor: the forms, the cursor, the fonts and the monitors with
// their work areas; where popups go on them.

#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/WinControl.h"

#include <QCursor>

class TCustomForm;

class TMonitor : public TObject {
  RTL_CLASS(TMonitor, TObject)
 public:
  TMonitor() = default;
  TRect BoundsRect() const { return FBounds; }
  TRect WorkareaRect() const { return FWorkArea; }
  bool Primary() const { return FPrimary; }
  int MonitorNum() const { return FNum; }
  int Left() const { return FBounds.Left; }
  int Top() const { return FBounds.Top; }
  int Width() const { return FBounds.Width(); }
  int Height() const { return FBounds.Height(); }

 private:
  friend class TScreen;
  TRect FBounds, FWorkArea;
  bool FPrimary = false;
  int FNum = 0;
};

enum TMonitorDefaultTo { mdNearest, mdNull, mdPrimary };

class TScreen : public TComponent {
  RTL_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  TCustomForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  int FormCount() const { return int(FForms.size()); }
  TCustomForm* Forms(int Index) const { return FForms.at(Index); }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The program's cursor table: a number's own cursor, or the desktop's.
  QCursor Cursors(TCursor Index) const;
  // Gives the number a cursor of the program's own (its picture).
  void SetCursors(TCursor Index, const QCursor& Value);
  // The installed font families, sorted.
  TStrings* Fonts() const;
  // The screen's resolution: 96 unless set (tests try others with it).
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value > 0 ? Value : 96; }
  int Width() const;
  int Height() const;
  TRect DesktopRect() const;
  TRect WorkAreaRect() const;
  int MonitorCount() const;
  TMonitor* Monitors(int Index) const;
  TMonitor* PrimaryMonitor() const;
  TMonitor* MonitorFromRect(const TRect& R, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromPoint(TPoint P, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromWindow(HWND Handle, TMonitorDefaultTo Default = mdNearest) const;
  // Replaces the monitors (bounds and work areas) for tests; an empty list goes
  // back to the real screens.
  void SetMonitorsForTesting(const std::vector<std::pair<TRect, TRect>>& Monitors);
  TFont* HintFont() const { return FHintFont.get(); }

 private:
  // Forms enter the list when made and leave it when freed (TCustomForm).
  friend class TCustomForm;
  void AddForm(TCustomForm* Form) { FForms.push_back(Form); }
  void RemoveForm(TCustomForm* Form);
  void FormActivated(TCustomForm* Form) { FLastActive = Form; }
  void RefreshMonitors() const;
  std::vector<TCustomForm*> FForms;
  TCursor FCursor = crDefault;
  mutable std::vector<std::unique_ptr<TMonitor>> FMonitors;
  std::vector<std::pair<TRect, TRect>> FTestMonitors;
  mutable TOwnedPtr<TStringList> FFonts;
  TOwnedPtr<TFont> FHintFont;
  TCustomForm* FLastActive = nullptr;
  int FPixelsPerInch = 96;
};

// Where a popup of size W x H goes below Host (screen rectangle): below it when
// it fits in the work area of Host's monitor, else above; moved left to stay
// inside. RightAligned lines its right edge up with Host's.
TRect PlacePopup(const TRect& Host, int W, int H, bool RightAligned = false);
// Moves R (screen coordinates) into the work area of its nearest monitor.
TRect FitInWorkArea(const TRect& R);
// Shows a windowed control as a popup at R (screen), without activating it.
void ShowPopupWindow(TWinControl* Popup, const TRect& R);
// Makes a top-level window a popup: no frame, above the other windows, never
// activated, and out of the window manager's hands (it neither places,
// frames nor focuses it), so that a popup shows, takes no activation and
// closes alike with and without a window manager. The window that opened it
// keeps the activation and the focus. Each time it shows it belongs to the
// window it is opened from (AttachPopupToOpener), so that it takes the mouse
// while that window is modal.
void MakePopupWindow(HWND Window);
// Whether a top-level window was made a popup by MakePopupWindow.
bool IsPopupWindowHandle(HWND Window);
// Makes the popup window a transient of the window it opens from: the window
// of the control that owns or parents Popup, else the window that has the
// keyboard, else the topmost modal window. The window system then counts the
// popup as part of that window: while a modal window shows, every other
// top-level window takes no mouse input (keys reach a popup all the same, as
// it takes the keyboard), so a list or a drop-down opened from a modal window
// would show and ignore every click, turn of the wheel and hover.
void AttachPopupToOpener(HWND Window, TControl* Popup);

// Made with the application object; freed at exit.
extern TScreen* Screen;
