/*
 * Keeps position, range and page in the control's own fields and mirrors them into a Qt scroll
 * bar. SetParams, SetPageSize and a change of kind end in Apply, which pushes the fields down with
 * FSyncing set. The user's moves come back through the action handler into Scroll, where OnScroll
 * may change the position before SetParams stores it.
 */
#include "platform/ui/std/ScrollBar.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/std/BandedScrollBar.h"
#include "platform/ui/std/StdConsts.h"

#include <QScrollBar>

TScrollBar::TScrollBar(TComponent* AOwner) : TNativeControl(AOwner) {
  SetBounds(0, 0, 121, 17);
  SetTabStop(true);
}

QScrollBar* TScrollBar::Bar() const { return static_cast<QScrollBar*>(NativeWidget()); }

int TScrollBar::NativeColorRole() const { return QPalette::Window; }

QWidget* TScrollBar::CreateNative(QWidget* Parent) {
  QScrollBar* b = NewBandedScrollBar(Qt::Vertical, Parent);
  QObject::connect(b, &QScrollBar::actionTriggered, b, [this, b](int action) {
    if (FSyncing) return;
    TScrollCode code = scPosition;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
      case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
      case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
      case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
      case QAbstractSlider::SliderToMinimum: code = scTop; break;
      case QAbstractSlider::SliderToMaximum: code = scBottom; break;
      case QAbstractSlider::SliderMove: code = scTrack; break;
      default: break;
    }
    // Qt has moved sliderPosition for this action but not yet value, so writing Pos back below
    // decides where the bar ends up.
    int pos = b->sliderPosition();
    Scroll(code, pos);
    b->setSliderPosition(pos);
  });
  QObject::connect(b, &QScrollBar::sliderReleased, b, [this, b] {
    int pos = b->sliderPosition();
    Scroll(scEndScroll, pos);
  });
  return b;
}

void TScrollBar::NativeCreated() { Apply(); }

void TScrollBar::Apply() {
  QScrollBar* b = Bar();
  if (!b) return;
  TValueRestorer syncing(FSyncing, true);
  b->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
  // The desktop's range includes the page; Qt's does not.
  b->setRange(FMin, std::max(FMin, FMax - std::max(0, FPageSize - 1)));
  // With Min 0, Max 100 and PageSize 10 the range above ends at 91, the start of the last page;
  // without a page size LargeChange sets the paging step.
  b->setPageStep(std::max(1, FPageSize > 0 ? FPageSize : FLargeChange));
  b->setSingleStep(std::max(1, FSmallChange));
  // Set after the range, because Qt clamps a value to the range it has at that moment.
  b->setValue(FPosition);
}

void TScrollBar::Scroll(TScrollCode Code, int& Pos) {
  if (OnScroll) OnScroll(this, Code, Pos);
  if (Pos != FPosition) SetPosition(Pos);
}

void TScrollBar::KindChanged() {
  SetBounds(Left(), Top(), Height(), Width());
  Apply();
}

void TScrollBar::SetPosition(int Value) { SetParams(Value, FMin, FMax); }

void TScrollBar::SetPageSize(int Value) {
  FPageSize = std::max(0, Value);
  Apply();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // Raised before a field is touched, so a refused call leaves the bar as it was.
  if (AMax < AMin) RaiseMsg<EInvalidOperation>(SScrollBarRange);
  APosition = std::clamp(APosition, AMin, AMax);
  const bool changed = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  Apply();
  if (changed && OnChange) OnChange(this);
}

RTL_CLASS_IMPL(TScrollBar)
