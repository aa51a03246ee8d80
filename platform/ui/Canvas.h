#pragma once
// TCanvas: drawing with a font, a pen and a brush on whatever the canvas is
// bound to — a control while it paints, a bitmap's image or a printer page —
// through a QPainter. A canvas bound to nothing still measures text with its
// font. Coordinates are device pixels; rectangles exclude their right and
// bottom edges, lines exclude their end point.
//
// The device-context functions (DeviceContext.h) take a canvas as their HDC.
// TCanvasPainter is the way to draw on the QPainter directly; TCanvasBinding
// and TCanvasLock pair BeginPainter/EndPainter and Lock/Unlock for a scope.

#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Pen.h"

#include <QImage>
#include <QRecursiveMutex>
#include <QTransform>

#include <memory>
#include <vector>

class QPainter;
class TCanvas;
class TGraphic;

// Background of text: filled with the brush (OPAQUE) or left as it is.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  int tmOverhang = 0;
  bool tmItalic = false;
};
using TTextMetric = TEXTMETRIC;

enum TCanvasStates { csHandleValid, csFontValid, csPenValid, csBrushValid };
enum TCopyMode { cmSrcCopy, cmSrcAnd, cmSrcPaint, cmSrcInvert, cmNotSrcCopy, cmDstInvert, cmBlackness, cmWhiteness };
RTL_ENUM_INFO(TCopyMode, "cmSrcCopy", "cmSrcAnd", "cmSrcPaint", "cmSrcInvert", "cmNotSrcCopy", "cmDstInvert",
              "cmBlackness", "cmWhiteness")

// Where a device context stands in our calls: the canvas itself.
using HDC = TCanvas*;

class TCanvas : public TPersistent {
  RTL_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  RTL_OWNED_PROPERTY(TBrush, Brush, )
  RTL_PROPERTY(TCopyMode, CopyMode, cmSrcCopy, )
  RTL_OWNED_PROPERTY(TFont, Font, )
  RTL_OWNED_PROPERTY(TPen, Pen, )

  // The device context for the drawing functions (this canvas).
  HDC Handle() { return this; }
  bool HandleAllocated() const { return FPainter != nullptr; }
  // Makes sure a painter is there (bitmap canvases create one); false when
  // the canvas is not bound to any device.
  bool HandleNeeded();
  QPainter* Painter() const { return FPainter; }
  // Binds the canvas to a painter that someone else owns (a paint event).
  void BeginPainter(QPainter* Painter);
  void EndPainter();
  // The size of the bound device, empty while unbound.
  TRect DeviceRect() const;

  void Lock();
  bool TryLock();
  void Unlock();
  int LockCount() const { return FLockCount; }
  // Forgets the cached pen, brush and font so that the next call sets them again.
  void Refresh();

  // Drawing.
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  RTL_PUBLIC_PROPERTY(TPoint, PenPos, TPoint(), )
  void Polyline(const std::vector<TPoint>& Points);
  void Polygon(const std::vector<TPoint>& Points);
  void DrawFocusRect(const TRect& R);
  void FloodFill(int X, int Y, TColor Color, bool Surface);

  // Text: top-left anchored, background filled with the brush unless the
  // brush is clear (or the background mode is transparent).
  void TextOut(int X, int Y, const String& Text);
  // Text clipped to R; with a solid brush R is filled first.
  void TextRect(const TRect& R, int X, int Y, const String& Text);
  // Formatted text into R with DT_* flags; returns the text height. With
  // DT_CALCRECT nothing is drawn and R receives the text's bounds.
  int TextRect(TRect& R, const String& Text, unsigned Flags);
  int TextWidth(const String& Text) const;
  int TextHeight(const String& Text) const;
  TSize TextExtent(const String& Text) const;
  TEXTMETRIC TextMetrics() const;
  // TRANSPARENT or OPAQUE; setting the brush sets it by the brush's style.
  RTL_PUBLIC_PROPERTY(int, BkMode, OPAQUE, )
  // Text colour override by SetTextColor; clNone follows Font.Color.
  TColor TextColor() const { return FTextColor == clNone ? FFont->Color() : FTextColor; }
  void SetTextColor(TColor Color) { FTextColor = Color; }

  // Graphics.
  void Draw(int X, int Y, TGraphic* Graphic);
  void Draw(int X, int Y, TGraphic* Graphic, Byte Opacity);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect);
  void DrawImage(const TRect& Dest, const QImage& Image, const QRect& Source = QRect());
  // Reads work on bitmap canvases (clNone elsewhere or outside the device).
  TColor Pixels(int X, int Y) const;
  void SetPixels(int X, int Y, TColor Color);

  // Clipping. ClipRect is the bounding box of the clip (the device when none).
  TRect ClipRect() const;
  void IntersectClipRect(const TRect& R);
  void ExcludeClipRect(const TRect& R);
  void SelectClipRect(const TRect& R);
  void ResetClip();
  bool RectVisible(const TRect& R) const;
  // Saves the clip, pen, brush, font, background mode and origin; returns a
  // level for RestoreDC (1-based).
  int SaveDC();
  // Restores the state of level (negative: relative to the top).
  bool RestoreDC(int Level);
  // Moves the origin: logical (0,0) is at device (X,Y).
  void SetWindowOrg(int X, int Y);
  TPoint WindowOrg() const { return FOrigin; }
  // Mirrors X around the device's width (right-to-left layouts).
  void SetMirrored(bool Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  // Applies pen/brush/font and other state to the painter (drawing helpers).
  void RequirePen();
  void RequireBrush();
  void RequireFont();
  // Sets the painter's composition mode when it differs.
  void RequireMode(int Mode);
  // The painter's pen was changed behind the canvas's back.
  void PenChanged() { FPenValid = false; }
  void Changing();
  void Changed();

 protected:
  // Creates a painter on demand (bitmaps); the base has none.
  virtual void CreateHandle() {}
  // Binds the canvas to a painter someone else owns, or to one it made itself.
  void SetPainter(QPainter* Painter);
  void SetPainter(std::unique_ptr<QPainter> Painter);
  void ReleasePainter();

 private:
  struct SavedState;
  void ApplyTransform();
  // Draws the line from From to To as a fill of the pixels the pen would
  // cover, where that is the same drawing; false when it is not.
  bool LineAsFill(const TPoint& From, const TPoint& To);
  QPainter* FPainter = nullptr;
  TOwnedPtr<QPainter> FOwnedPainter;  // FPainter when the canvas made it
  TPoint FOrigin;
  bool FMirrored = false;
  QTransform FBaseTransform;
  TColor FTextColor = clNone;
  bool FPenValid = false, FBrushValid = false, FFontValid = false;
  int FMode = -1;
  QRecursiveMutex FMutex;
  int FLockCount = 0;
  std::vector<std::unique_ptr<SavedState>> FSaved;
};

// Drawing straight on the canvas's QPainter, for what the canvas calls do not
// offer. The scope saves the painter's state, and when it ends restores it
// and makes the canvas set its pen, brush and font again, so that later
// canvas calls never draw with what the direct drawing left behind:
//
//   if (TCanvasPainter p{Canvas}) p->drawPath(path);
//
// False (and no painter) when the canvas is bound to no device.
class TCanvasPainter {
 public:
  explicit TCanvasPainter(TCanvas* Canvas);
  ~TCanvasPainter();
  TCanvasPainter(const TCanvasPainter&) = delete;
  TCanvasPainter& operator=(const TCanvasPainter&) = delete;

  explicit operator bool() const { return FPainter != nullptr; }
  QPainter* operator->() const { return FPainter; }
  QPainter& operator*() const { return *FPainter; }
  QPainter* Get() const { return FPainter; }

 private:
  TCanvas* FCanvas;
  QPainter* FPainter;
};

// The canvas bound to a painter that someone else owns (a paint event) for the
// length of a scope: BeginPainter at the start, EndPainter at the end however
// the scope ends.
class TCanvasBinding {
 public:
  TCanvasBinding(TCanvas* Canvas, QPainter* Painter) : FCanvas(Canvas) { FCanvas->BeginPainter(Painter); }
  ~TCanvasBinding() { FCanvas->EndPainter(); }
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;

 private:
  TCanvas* FCanvas;
};

// The canvas locked for the length of a scope (Lock ... Unlock).
class TCanvasLock {
 public:
  explicit TCanvasLock(TCanvas* Canvas) : FCanvas(Canvas) { FCanvas->Lock(); }
  ~TCanvasLock() { FCanvas->Unlock(); }
  TCanvasLock(const TCanvasLock&) = delete;
  TCanvasLock& operator=(const TCanvasLock&) = delete;

 private:
  TCanvas* FCanvas;
};

// The canvas of the screen: measures text when no control is at hand.
TCanvas* ScreenCanvas();
