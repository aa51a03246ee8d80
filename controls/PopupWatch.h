#pragma once
// TPopupWatchEh keeps a drop-down popup working while it shows without taking
// the activation from the form that opened it (the focus stays in the edit).
// It watches the popup's top-level window: once that shows, the popup takes
// the keyboard (keys come to the popup's window, or to KeyTarget when set),
// and a press of a mouse button anywhere outside the popup, or the
// deactivation of the window that was active when it opened, runs OnOutside;
// once the popup hides, both end.
//
//   FWatch = std::make_unique<TPopupWatchEh>();
//   FWatch->OnOutside = [this](bool) { CloseUp(false); };
//   FWatch->Attach(Handle());          // after every CreateWnd
//
// OnOutside runs before the press reaches what was clicked, so a click on
// the popup's own drop-down button closes it first (the button then sees the
// popup closed).

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class TComponent;

class TCanvas;
struct TRect;

// The raised frame of a popup with a 3-D border (two edges) around R.
void DrawPopupBorderEh(TCanvas* Canvas, const TRect& R);

struct TCreateParams;
// The window of a drop-down popup: a top-most tool window of its own (no
// parent), with a plain border unless it paints a 3-D one.
void PopupCreateParamsEh(TCreateParams& Params, bool Ctl3D);

// The component or one of its owners is being freed (its popup must not
// call back into it).
bool InDestructionEh(TComponent* AComponent);

class TPopupWatchEh : public QObject {
 public:
  TPopupWatchEh() = default;
  ~TPopupWatchEh() override;
  // Watches W (the popup's top-level window); nullptr stops watching.
  void Attach(QWidget* W);
  bool Active() const { return FActive; }
  // Press: a mouse press outside (else the window that was active lost the
  // activation).
  std::function<void(bool Press)> OnOutside;
  // The widget that takes the popup's keys (nullptr: the popup's window).
  std::function<QWidget*()> KeyTarget;
  // Whether W lies in the watched popup (its window or a window opened from it).
  bool Inside(QWidget* W) const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Start();
  void Stop();
  QPointer<QWidget> FWidget;
  QPointer<QWidget> FActiveWindow;
  bool FActive = false;
  bool FInOutside = false;
};
