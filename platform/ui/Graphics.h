#pragma once
// Colours, fonts, pens, brushes, the canvas and the graphic classes.
//
// TCanvas draws with a QPainter on whatever it is bound to: a control while it
// paints, a TBitmap's image, or a printer page. A canvas bound to nothing still
// measures text with its font. Coordinates are device pixels; rectangles
// exclude their right and bottom edges, lines exclude their end point.

#include "platform/rtl/Classes.h"
#include "platform/ui/Geometry.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPen>
#include <QRecursiveMutex>
#include <QStaticText>
#include <QTransform>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class TCanvas;
class TBitmap;
class TStream;

RTL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
RTL_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

// ---- colours --------------------------------------------------------------

// $00BBGGRR, or a system colour ($80000000 | index), clNone or clDefault.
using TColor = int32_t;
using TColorRef = uint32_t;

constexpr TColor clSystemColor = TColor(0x80000000);
enum : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20, COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30,
  COLOR_ENDCOLORS = 30
};

constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR;
constexpr TColor clBackground = clSystemColor | COLOR_BACKGROUND;
constexpr TColor clActiveCaption = clSystemColor | COLOR_ACTIVECAPTION;
constexpr TColor clInactiveCaption = clSystemColor | COLOR_INACTIVECAPTION;
constexpr TColor clMenu = clSystemColor | COLOR_MENU;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowFrame = clSystemColor | COLOR_WINDOWFRAME;
constexpr TColor clMenuText = clSystemColor | COLOR_MENUTEXT;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clCaptionText = clSystemColor | COLOR_CAPTIONTEXT;
constexpr TColor clActiveBorder = clSystemColor | COLOR_ACTIVEBORDER;
constexpr TColor clInactiveBorder = clSystemColor | COLOR_INACTIVEBORDER;
constexpr TColor clAppWorkSpace = clSystemColor | COLOR_APPWORKSPACE;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clInactiveCaptionText = clSystemColor | COLOR_INACTIVECAPTIONTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW;
constexpr TColor cl3DLight = clSystemColor | COLOR_3DLIGHT;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;
constexpr TColor clHotLight = clSystemColor | COLOR_HOTLIGHT;
constexpr TColor clGradientActiveCaption = clSystemColor | COLOR_GRADIENTACTIVECAPTION;
constexpr TColor clGradientInactiveCaption = clSystemColor | COLOR_GRADIENTINACTIVECAPTION;
constexpr TColor clMenuHighlight = clSystemColor | COLOR_MENUHILIGHT;
constexpr TColor clMenuBar = clSystemColor | COLOR_MENUBAR;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColorRef CLR_NONE = 0xFFFFFFFF;
constexpr TColorRef CLR_DEFAULT = 0xFF000000;

constexpr TColor RGB(int r, int g, int b) { return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)); }
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

// The RGB value of a system colour index, taken from the application's palette
// (a fixed classic table while no GUI application exists).
TColor GetSysColor(int Index);
// Re-reads the system colours from the application's palette.
void RefreshSystemColors();
// Resolves system colours to their RGB value; other values are returned as is.
TColor ColorToRGB(TColor Color);
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& C);
String ColorToString(TColor Color);
// Accepts colour names ("clRed"), decimal and "$hex" numbers; raises EConvertError.
TColor StringToColor(const String& S);

// ---- fonts, pens, brushes -------------------------------------------------

// Base of fonts, pens and brushes: reports changes through OnChange.
class TGraphicsObject : public TPersistent {
  RTL_CLASS(TGraphicsObject, TPersistent)
 public:
  TNotifyEvent OnChange;
  // Serialises drawing with this object across threads (unused in practice).
  QRecursiveMutex* OwnerLock = nullptr;

 protected:
  virtual void Changed();
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
using TFontCharset = Byte;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset OEM_CHARSET = 255;

class TFont : public TGraphicsObject {
  RTL_CLASS(TFont, TGraphicsObject)
 public:
  TFont();

  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value);
  // Points at PixelsPerInch. Setting it sets a negative Height.
  int Size() const;
  void SetSize(int Value);
  // Pixels: negative is the character (em) height, positive the cell height.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality Value);
  // Angle of the text's base line in tenths of a degree (900: bottom to top).
  int Orientation() const { return FOrientation; }
  void SetOrientation(int Value);
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }

  // The Qt font this font stands for (built once per change).
  const QFont& Handle() const;
  const QFontMetrics& Metrics() const;
  // Advance width of Text, cached per font (texts repaint often).
  int TextWidth(const String& Text) const;
  // Text laid out once for repeated drawing in this font.
  const QStaticText& StaticText(const String& Text) const;
  // Text cut to fit Width with "..." at its end (Text itself when it fits), cached.
  String EndEllipsis(const String& Text, int Width) const;
  bool IsEqual(const TFont* Other) const;

 protected:
  void Changed() override;

 private:
  String FName;
  int FHeight;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
  int FOrientation = 0;
  int FPixelsPerInch = 96;
  mutable std::unique_ptr<QFont> FHandle;
  mutable std::unique_ptr<QFontMetrics> FMetrics;
  struct TextCache;
  mutable std::shared_ptr<TextCache> FTextCache;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

class TPen : public TGraphicsObject {
  RTL_CLASS(TPen, TGraphicsObject)
 public:
  TPen() = default;
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  QPen Handle() const;

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
  RTL_CLASS(TBrush, TGraphicsObject)
 public:
  TBrush() = default;
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap (not owned); while set it replaces the style.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);
  QBrush Handle() const;

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

// ---- text and frame flags -------------------------------------------------

enum : unsigned {
  DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80,
  DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
  DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000,
  DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000,
  DT_NOFULLWIDTHCHARBREAK = 0x80000, DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000
};

// Margins and tab length for DrawTextEx (lengths in pixels, tab in average characters).
struct DRAWTEXTPARAMS {
  unsigned cbSize = sizeof(DRAWTEXTPARAMS);
  int iTabLength = 0;
  int iLeftMargin = 0;
  int iRightMargin = 0;
  unsigned uiLengthDrawn = 0;
};

enum : unsigned {
  BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
  BDR_OUTER = 0x3, BDR_INNER = 0xC, BDR_RAISED = 0x5, BDR_SUNKEN = 0xA,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
  BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8,
  BF_TOPLEFT = 0x3, BF_TOPRIGHT = 0x6, BF_BOTTOMLEFT = 0x9, BF_BOTTOMRIGHT = 0xC, BF_RECT = 0xF,
  BF_DIAGONAL = 0x10, BF_MIDDLE = 0x800, BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000,
  BF_MONO = 0x8000
};

enum : unsigned {
  DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4, DFC_POPUPMENU = 5,
  DFCS_CAPTIONCLOSE = 0x0, DFCS_CAPTIONMIN = 0x1, DFCS_CAPTIONMAX = 0x2, DFCS_CAPTIONRESTORE = 0x3,
  DFCS_CAPTIONHELP = 0x4,
  DFCS_MENUARROW = 0x0, DFCS_MENUCHECK = 0x1, DFCS_MENUBULLET = 0x2,
  DFCS_SCROLLUP = 0x0, DFCS_SCROLLDOWN = 0x1, DFCS_SCROLLLEFT = 0x2, DFCS_SCROLLRIGHT = 0x3,
  DFCS_SCROLLCOMBOBOX = 0x5, DFCS_SCROLLSIZEGRIP = 0x8, DFCS_SCROLLSIZEGRIPRIGHT = 0x10,
  DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIOIMAGE = 0x1, DFCS_BUTTONRADIOMASK = 0x2,
  DFCS_BUTTONRADIO = 0x4, DFCS_BUTTON3STATE = 0x8, DFCS_BUTTONPUSH = 0x10,
  DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400, DFCS_TRANSPARENT = 0x800,
  DFCS_HOT = 0x1000, DFCS_ADJUSTRECT = 0x2000, DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000
};

enum : unsigned { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4, ETO_RTLREADING = 0x80 };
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

// ---- canvas ---------------------------------------------------------------

enum TCanvasStates { csHandleValid, csFontValid, csPenValid, csBrushValid };
enum TCopyMode { cmSrcCopy, cmSrcAnd, cmSrcPaint, cmSrcInvert, cmNotSrcCopy, cmDstInvert, cmBlackness, cmWhiteness };

class TGraphic;

// Where a device context stands in our calls: the canvas itself.
using HDC = TCanvas*;

class TCanvas : public TPersistent {
  RTL_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }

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
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint P) { FPenPos = P; }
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
  int BkMode() const { return FBkMode; }
  void SetBkMode(int Mode) { FBkMode = Mode; }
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
  void SetPainter(QPainter* Painter, bool Owned);
  void ReleasePainter();

 private:
  struct SavedState;
  void ApplyTransform();
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  QPainter* FPainter = nullptr;
  bool FOwnsPainter = false;
  TPoint FPenPos;
  TPoint FOrigin;
  bool FMirrored = false;
  QTransform FBaseTransform;
  TCopyMode FCopyMode = cmSrcCopy;
  int FBkMode = OPAQUE;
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

// ---- GDI-style drawing functions ------------------------------------------

int DrawText(HDC DC, const String& Text, int Count, TRect& R, unsigned Format);
inline int DrawTextW(HDC DC, const String& Text, int Count, TRect& R, unsigned Format) {
  return DrawText(DC, Text, Count, R, Format);
}
int DrawTextEx(HDC DC, const String& Text, int Count, TRect& R, unsigned Format, DRAWTEXTPARAMS* Params);
inline int DrawTextExW(HDC DC, const String& Text, int Count, TRect& R, unsigned Format, DRAWTEXTPARAMS* Params) {
  return DrawTextEx(DC, Text, Count, R, Format, Params);
}
bool ExtTextOut(HDC DC, int X, int Y, unsigned Options, const TRect* R, const String& Text);
inline bool ExtTextOutW(HDC DC, int X, int Y, unsigned Options, const TRect* R, const String& Text) {
  return ExtTextOut(DC, X, Y, Options, R, Text);
}
bool GetTextMetrics(HDC DC, TEXTMETRIC& TM);
// Width and height of Text in DC's font.
bool GetTextExtentPoint32(HDC DC, const String& Text, TSize& Size);
// Widths of the first 1..n characters of Text (cumulative, Dx[i] = width of
// Text[0..i]); Fit receives how many fit into MaxExtent.
bool GetTextExtentExPoint(HDC DC, const String& Text, int MaxExtent, int* Fit, std::vector<int>* Dx, TSize& Size);
bool DrawEdge(HDC DC, TRect& R, unsigned Edge, unsigned Flags);
bool DrawFrameControl(HDC DC, const TRect& R, unsigned Type, unsigned State);
bool DrawFocusRect(HDC DC, const TRect& R);
int FillRect(HDC DC, const TRect& R, TColor Color);
int FrameRect(HDC DC, const TRect& R, TColor Color);
int SetBkMode(HDC DC, int Mode);
TColor SetTextColor(HDC DC, TColor Color);
int IntersectClipRect(HDC DC, int L, int T, int R, int B);
int ExcludeClipRect(HDC DC, int L, int T, int R, int B);
int SaveDC(HDC DC);
bool RestoreDC(HDC DC, int Level);
bool RectVisible(HDC DC, const TRect& R);
// Left-to-right gradient (Vertical: top to bottom) from FromColor to ToColor.
void FillGradient(TCanvas* Canvas, const TRect& R, TColor FromColor, TColor ToColor, bool Vertical = false);
// Blends Color over R with Alpha (0..255).
void AlphaBlendRect(TCanvas* Canvas, const TRect& R, TColor Color, Byte Alpha);

// ---- graphics -------------------------------------------------------------

class TGraphic;
using TGraphicClass = TClass;

class TGraphic : public TPersistent {
  RTL_CLASS(TGraphic, TPersistent)
 public:
  TGraphic() = default;

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual void SetSize(int AWidth, int AHeight) { SetWidth(AWidth); SetHeight(AHeight); }
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // Reads the image from bytes; raises EInvalidGraphic when they are not an
  // image of this class's format.
  virtual void LoadFromBytes(const QByteArray& Data) = 0;
  virtual QByteArray SaveToBytes() const = 0;
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;

  // The image as an ARGB or RGB image (empty for an empty graphic).
  virtual QImage ToImage() const = 0;
  // Draws into R on the canvas (scaled when R differs from the size).
  virtual void Draw(TCanvas* Canvas, const TRect& R);

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  bool FTransparent = false;
  bool FModified = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

// An image held as a QImage, drawn by the graphic classes of each format.
class TRasterGraphic : public TGraphic {
  RTL_CLASS(TRasterGraphic, TGraphic)
 public:
  TRasterGraphic() = default;
  ~TRasterGraphic() override;

  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FImage.isNull(); }
  int Width() const override { return FImage.width(); }
  int Height() const override { return FImage.height(); }
  void SetWidth(int Value) override { SetSize(Value, Height()); }
  void SetHeight(int Value) override { SetSize(Width(), Value); }
  void SetSize(int AWidth, int AHeight) override;
  void LoadFromBytes(const QByteArray& Data) override;
  QByteArray SaveToBytes() const override;
  QImage ToImage() const override;
  void Draw(TCanvas* Canvas, const TRect& R) override;

  // The colour drawn as transparent: the bottom-left pixel in tmAuto mode.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // Direct access to the image (ends any painting on it first).
  QImage& Image();
  const QImage& Image() const;
  void SetImage(const QImage& Value);

  // The file format Qt writes for this class ("BMP", "PNG", "JPEG", ...).
  virtual const char* FormatName() const = 0;

 protected:
  virtual QImage::Format DefaultFormat() const { return QImage::Format_RGB32; }
  // Ends painting on the image by the bitmap canvas (TBitmap).
  virtual void FlushCanvas() const {}

  QImage FImage;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
};

class TBitmapCanvas;

class TBitmap : public TRasterGraphic {
  RTL_CLASS(TBitmap, TRasterGraphic)
 public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  ~TBitmap() override;

  void Assign(TPersistent* Source) override;
  TCanvas* Canvas();
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
  void SetAlphaFormat(TAlphaFormat Value) { FAlphaFormat = Value; }
  bool IgnorePalette() const { return FIgnorePalette; }
  void SetIgnorePalette(bool Value) { FIgnorePalette = Value; }
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  // Start of pixel row Y (32 bits per pixel).
  uint32_t* ScanLine(int Y);
  void FreeImage() {}
  void Dormant() {}
  const char* FormatName() const override { return "BMP"; }
  // Loads from a file, raising EInvalidGraphic for a non-bitmap format
  // unless the data decode as another image format Qt knows.
  void SetSize(int AWidth, int AHeight) override;

 protected:
  QImage::Format DefaultFormat() const override;
  void FlushCanvas() const override;

 private:
  friend class TBitmapCanvas;
  TPixelFormat FPixelFormat = pfDevice;
  TAlphaFormat FAlphaFormat = afIgnored;
  bool FIgnorePalette = false;
  mutable std::unique_ptr<TBitmapCanvas> FCanvas;
};

class TPngImage : public TRasterGraphic {
  RTL_CLASS(TPngImage, TRasterGraphic)
 public:
  TPngImage() = default;
  const char* FormatName() const override { return "PNG"; }
 protected:
  QImage::Format DefaultFormat() const override { return QImage::Format_ARGB32; }
};

class TJPEGImage : public TRasterGraphic {
  RTL_CLASS(TJPEGImage, TRasterGraphic)
 public:
  TJPEGImage() = default;
  const char* FormatName() const override { return "JPEG"; }
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int Value) { FQuality = Value; }
  QByteArray SaveToBytes() const override;
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value) { FGrayscale = Value; }

 private:
  int FQuality = 90;
  bool FGrayscale = false;
};

class TGIFImage : public TRasterGraphic {
  RTL_CLASS(TGIFImage, TRasterGraphic)
 public:
  TGIFImage() = default;
  const char* FormatName() const override { return "GIF"; }
  QByteArray SaveToBytes() const override;
 protected:
  QImage::Format DefaultFormat() const override { return QImage::Format_ARGB32; }
};

class TIcon : public TRasterGraphic {
  RTL_CLASS(TIcon, TRasterGraphic)
 public:
  TIcon() = default;
  const char* FormatName() const override { return "ICO"; }
 protected:
  QImage::Format DefaultFormat() const override { return QImage::Format_ARGB32; }
};

// A graphic of any registered format, chosen by file extension or by the
// data's header.
class TPicture : public TPersistent {
  RTL_CLASS(TPicture, TPersistent)
 public:
  TPicture();
  ~TPicture() override;

  void Assign(TPersistent* Source) override;
  TGraphic* Graphic() const { return FGraphic; }
  // Takes a copy of Value (nullptr clears the picture).
  void SetGraphic(TGraphic* Value);
  // The picture as a bitmap; a picture of another format is replaced by an
  // empty bitmap, as callers that draw on it expect.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // Picks the class by the extension; falls back to the file's header.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;
  // Picks the class by the data's header; raises EInvalidGraphic for data no
  // registered format reads.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  void LoadFromBytes(const QByteArray& Data);
  QByteArray SaveToBytes() const;

  // Registered formats: extension without dot ("png"), description, class.
  static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass);
  static void UnregisterGraphicClass(TGraphicClass GraphicClass);
  // The class registered for an extension (any case, with or without dot).
  static TGraphicClass GraphicClassForExtension(const String& Extension);
  // The class whose format the data's header names, nullptr when unknown.
  static TGraphicClass GraphicClassForData(const QByteArray& Data);

  TNotifyEvent OnChange;

 protected:
  void Changed(TObject* Sender);

 private:
  void ReplaceGraphic(TGraphic* NewGraphic);
  TGraphic* FGraphic = nullptr;
};

// Open/save dialog filter of every registered format ("All (*.bmp;*.png)|...|").
String GraphicFilter(TGraphicClass GraphicClass);
String GraphicExtension(TGraphicClass GraphicClass);
String GraphicFileMask(TGraphicClass GraphicClass);

// The canvas of the screen: measures text when no control is at hand.
TCanvas* ScreenCanvas();
