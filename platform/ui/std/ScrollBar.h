#pragma once
// TScrollBar: a scroll bar control, over QScrollBar. Position stays between
// Min and Max; PageSize is the extent of the page the bar's thumb stands for
// (the desktop's range counts it in). OnScroll sees every move of the user
// and may change where it ends; OnChange fires when Position changes.

#include "platform/ui/std/NativeControl.h"

#include <functional>

class QScrollBar;

enum TScrollBarKind { sbHorizontal, sbVertical };
RTL_ENUM_INFO(TScrollBarKind, "sbHorizontal", "sbVertical")
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TNativeControl {
  RTL_CLASS(TScrollBar, TNativeControl)
 public:
  explicit TScrollBar(TComponent* AOwner);

  // Changing the kind turns the bar round.
  RTL_PROPERTY(TScrollBarKind, Kind, sbHorizontal, KindChanged())
  RTL_PROPERTY(int, LargeChange, 1, )
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  RTL_PUBLISH(Max, .Default(100))
  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  RTL_PUBLISH(Min, .Default(0))
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  RTL_PUBLISH(PageSize, .Default(0))
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  RTL_PUBLISH(Position, .Default(0))
  RTL_PROPERTY(int, SmallChange, 1, )
  // Raises EInvalidOperation when Min > Max.
  void SetParams(int APosition, int AMin, int AMax);

  RTL_EVENT(TNotifyEvent, OnChange)
  RTL_EVENT(TScrollEvent, OnScroll)

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  int NativeColorRole() const override;
  void Scroll(TScrollCode Code, int& Pos);
  void Apply();
  QScrollBar* Bar() const;

 private:
  void KindChanged();

  int FPosition = 0, FMin = 0, FMax = 100, FPageSize = 0;
  bool FSyncing = false;
};
