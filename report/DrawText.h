#pragma once
// TfrxDrawText: lays out and draws the text of text objects. Lines are
// broken once, at 600 pixels per inch, and every device then reproduces the
// same breaks and the same glyph positions: characters are placed one by one
// with explicit advances, so the preview, an image, a PDF file and a printer
// show the same lines.
//
//   TfrxDrawTextLock lock(Text);                 // one lock for every instance
//   Text->SetFont(Font);
//   Text->SetOptions(true, false, 0, true, true, false, false);
//   Text->SetGaps(0, 0, 2);
//   Text->SetDimensions(1, 1, 1, Rect, Rect);     // report pixels at 96 per inch
//   Text->SetText(Lines);                         // breaks the lines
//   Text->DrawText(&Painter, haLeft, vaTop);      // or CalcHeight(), GetOutBoundsText()
//
// Inline tags (with HTML tags allowed): <b> <i> <u> <strike> <sub> <sup>
// <nowrap> <font color="#RRGGBB"> or <font color=red>, and their closing
// forms. Other text in angle brackets stays text. Optional hyphenation of
// Cyrillic words (WordBreak).
//
// Measuring needs a QGuiApplication (fonts); no window is shown.

#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "report/Font.h"
#include "report/Utils.h"

#include <array>
#include <memory>
#include <vector>

class QPainter;
class TfrxFontFace;

// The largest font size (points) text is laid out and drawn at; a larger
// size of a font is taken as this one.
constexpr int frxMaxFontSize = 1638;

enum TfrxHAlign { haLeft, haRight, haCenter, haBlock };
RTL_ENUM_INFO(TfrxHAlign, "haLeft", "haRight", "haCenter", "haBlock")
enum TfrxVAlign { vaTop, vaBottom, vaCenter };
RTL_ENUM_INFO(TfrxVAlign, "vaTop", "vaBottom", "vaCenter")

// Formatting of one character of an output line.
struct TfrxHTMLTag {
  int Position = 0;  // 1-based index of the character in the plain text
  int Size = 0;      // points
  int AddY = 0;      // 1 for subscript
  int Style = 0;     // frxFontBold | frxFontItalic | frxFontUnderline | frxFontStrikeOut
  TColor Color = 0;
  bool Default = false;  // formatted as the character before it
  bool Small = false;    // sized unlike the default size
  bool DontWRAP = false;
  // Every field but DontWRAP.
  void Assign(const TfrxHTMLTag& Source);
};

// The tags of one output line, one per character, kept as runs: a run is a
// tag and the characters after it formatted as it at the positions that
// follow (Default). Memory follows the changes of formatting, not the
// characters: a text of a million characters in one style is one run.
// Reading the characters in order costs a step each.
class TfrxHTMLTags {
 public:
  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  // The tag of character Index (< size()).
  TfrxHTMLTag operator[](size_t Index) const;
  TfrxHTMLTag front() const { return (*this)[0]; }
  TfrxHTMLTag back() const { return (*this)[FSize - 1]; }
  void push_back(const TfrxHTMLTag& Tag);
  // Count more characters formatted as the last one, at the positions after it.
  void Extend(size_t Count);
  // The tags of Count characters of Source from From.
  void Append(const TfrxHTMLTags& Source, size_t From, size_t Count);
  // The runs kept (for measuring memory).
  size_t Runs() const { return FRuns.size(); }

 private:
  struct TRun {
    size_t Start = 0;  // the index of its first character
    TfrxHTMLTag Tag;   // the tag of its first character
  };
  size_t RunOf(size_t Index) const;
  std::vector<TRun> FRuns;
  size_t FSize = 0;
  mutable size_t FLastRun = 0;  // where the last read was (reads go mostly in order)
};

// Where a source line breaks: the tags kept on the line before the break,
// and whether the line ends with a hyphen.
struct TfrxTagsBreak {
  int Count = 0;
  bool Hyphen = false;
};

// The tags of every output line, and the formatting state while a source
// line is scanned.
class TfrxHTMLTagsList {
 public:
  void SetDefaults(TColor DefColor, int DefSize, int DefStyle);
  // A new, empty line (when there are lines).
  void NewLine();
  void AddTag();
  // Splits the tags of the last line at Breaks, in order: each keeps Count
  // tags on its line (with Hyphen and a copy of its last tag for the
  // hyphen) and the rest go on; with Rest what is left is the last line.
  void SplitLastLine(const std::vector<TfrxTagsBreak>& Breaks, bool Rest);
  // Removes the tags it recognises from S, recording one tag per character
  // left.
  void ExpandHTMLTags(String& S);
  int Count() const { return int(FItems.size()); }
  TfrxHTMLTags& Items(int Index) { return FItems[size_t(Index)]; }
  const TfrxHTMLTags& Items(int Index) const { return FItems[size_t(Index)]; }
  void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
  bool AllowTags() const { return FAllowTags; }
  void SetAllowTags(bool Value) { FAllowTags = Value; }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { FPosition = Value; }
  int DefSize() const { return FDefSize; }
  TColor DefColor() const { return FDefColor; }
  int DefStyle() const { return FDefStyle; }

 private:
  bool FAllowTags = true;
  int FAddY = 0;
  TColor FColor = 0;
  int FSize = 0;
  int FStyle = 0;
  bool FDontWRAP = false;
  int FPosition = 1;
  TColor FDefColor = 0;
  int FDefSize = 0;
  int FDefStyle = 0;
  std::vector<TfrxHTMLTags> FItems;
};

class TfrxDrawText {
 public:
  TfrxDrawText();
  ~TfrxDrawText();
  TfrxDrawText(const TfrxDrawText&) = delete;
  TfrxDrawText& operator=(const TfrxDrawText&) = delete;

  // The one lock shared by every instance (recursive).
  void Lock();
  void Unlock() noexcept;

  void SetFont(const TfrxFont* Font);
  void SetOptions(bool WordWrap, bool HTMLTags, int Rotation, bool Wysiwyg, bool Clipped, bool WordBreak,
                  bool RTLReading);
  // Scales of the device, the printer's scale (1 elsewhere), the box at
  // scale 1 (layout and cutting) and on the device (drawing and clipping).
  void SetDimensions(double ScaleX, double ScaleY, double PrintScale, const TfrxRect& OriginalRect,
                     const TfrxRect& ScaledRect);
  void SetGaps(double ParagraphGap, double CharSpacing, double LineSpacing);
  // Lays the lines out (breaks them at the box width).
  void SetText(const TStrings* Lines);
  // First: the first line continues a paragraph; Last: the last line does not
  // end one (the parts of a split text).
  void SetParaBreaks(bool FirstParaBreak, bool LastParaBreak);
  // Draws the laid-out lines; each drawing needs a fresh SetText.
  void DrawText(QPainter* Canvas, TfrxHAlign HAlign, TfrxVAlign VAlign);

  // Measurements, report pixels at scale 1.
  double CalcHeight() const;
  // The height of Count output lines in the font and gaps set: CalcHeight
  // without laying a text out, for a text that is not wrapped (each of its
  // lines is one output line).
  double HeightOfLines(int Count) const;
  // HeightOfLines of a text in Font with LineSpacing, without setting them.
  static double HeightOfLines(const TfrxFont* Font, double LineSpacing, int Count);
  bool WordWrap() const { return FWordWrap; }
  double CalcWidth();
  // The output line count (what CalcHeight counts) and CalcWidth of Lines in
  // the font, options and box set, without laying the text out again when
  // the same text was measured so lately (a column's repeated values; the
  // width of an unwrapped plain text is its lines' sums of advances, cheaper
  // than finding it among those kept). The text laid out before is not
  // kept: SetText again to draw or cut it.
  int MeasuredLineCount(const TStrings* Lines);
  double MeasuredWidth(const TStrings* Lines);
  // The output line count of plain text (no tags, no hyphenation) without
  // laying it out: a line that fits the box from the sum of its advances,
  // a longer one from its running widths; -1 when the text needs a layout
  // to be counted.
  int PlainLineCount(const TStrings* Lines);
  double LineHeight() const;
  double TextHeight() const;
  double UnusedSpace() const;
  // Cuts the laid-out text at the last whole line that fits the box: the
  // text that does not fit (with tags for its first character's formatting),
  // or "" when everything fits. ParaBreak: the cut falls inside a paragraph.
  String GetOutBoundsText(bool& ParaBreak);
  // The source text of the lines that fit (after GetOutBoundsText).
  String GetInBoundsText() const { return FPlainText; }
  // The output lines joined by CR LF.
  String GetWrappedText() const;
  // The text with inline tags removed.
  String DeleteTags(const String& Txt) const;
  static bool IsPrinter(const QPainter* Canvas);

  // The output lines; each line's flags (FlagsOf): 1 the first line of a
  // paragraph, 2 the last, 3 both.
  int LineCount() const { return int(FText.size()); }
  const String& Line(int Index) const { return FText[size_t(Index)].S; }
  int FlagsOf(int Index) const { return FText[size_t(Index)].Flags; }
  const String& PlainText() const { return FPlainText; }
  const TfrxHTMLTagsList& HTMLTags() const { return FHTMLTags; }
  int FontSize() const { return FFontSize; }

  // Advances of the characters of Text at layout resolution (running sums
  // with Accumulate); the total width. Text's tags are those of output line
  // LineIndex (-1: the default style for every character).
  int FillCharSpacingArray(std::vector<int>& Arr, QStringView Text, bool Accumulate, int CharSpacing, int LineIndex);
  // The total of FillCharSpacingArray(Arr, Text, false, 0, -1), without the
  // advances of the characters.
  int PlainTextWidth(QStringView Text);

 private:
  struct TLine {
    String S;
    int Flags = 0;
  };
  void WrapTextLine(String S, int Width, int CharSpacing, int FirstLineWidth);
  // The output lines WrapTextLine makes of a plain source line (no tags, no
  // hyphenation), counted.
  int WrappedLineCount(QStringView S, int Width, int CharSpacing, int FirstLineWidth);
  // The layout width of a line (rotated text: the box's height), at layout
  // resolution.
  double BoxWidth() const;
  // A text measured lately: what its layout depends on and what came of it.
  struct TMeasured;
  TMeasured& Measure(const TStrings* Lines);
  std::vector<TMeasured> FMeasured;
  size_t FNextMeasured = 0;
  std::vector<String> FMeasuring;  // the lines Measure is asked about
  void AddLine(const String& S) { FText.push_back({S, 0}); }
  // Device advances of a line at a pixel size (per character, not summed);
  // the total.
  double DeviceAdvances(std::vector<double>& Arr, const String& Text, int LineIndex, double PixelSize,
                        int CharSpacing);
  // Draws one line at (X, Y); with Collect (unrotated text only) the line's
  // glyph runs go to FRuns at their places on the device instead, false
  // when a character has to be drawn by a fallback font.
  bool DrawTextLine(QPainter& Painter, const String& S, int X, int Y, int DX, int LineIndex, TfrxHAlign Align,
                    double Sin, double Cos, bool Collect = false);
  int DevicePixelSize(const QPainter* Canvas, int Size) const;
  // The face of a style, kept; found again when the family or the style's
  // face is not kept.
  const TfrxFontFace& Face(int Style) const {
    const TfrxFontFace* face = FFaces[size_t(Style & (frxFontBold | frxFontItalic))];
    if (face && FFaceFamily.constData() == FFontName.constData() && FFaceFamily.size() == FFontName.size())
      return *face;
    return FindFace(Style);
  }
  const TfrxFontFace& FindFace(int Style) const;
  // The measuring font's em height, layout pixels.
  double LayoutHeight() const { return double(-FFontHeight); }

  static constexpr int FDefPPI = 600;
  static constexpr int FScrPPI = 96;
  String FFontName = QStringLiteral("Arial");
  // The faces of FFaceFamily by bold and italic, as asked for.
  mutable String FFaceFamily;
  mutable std::array<const TfrxFontFace*, 4> FFaces{};
  int FFontHeight = -83;  // layout pixels, negative: em height
  // The font height and resolution FFontSize and FFontHeight were found for.
  int FSizedHeight = 0, FSizedPPI = 0;
  int FFontStyle = 0;
  TColor FFontColor = 0;
  int FFontCharset = frxCharset;
  std::vector<int> FTempArray;
  std::vector<double> FAdvances;
  int FFontSize = 10;
  TfrxHTMLTagsList FHTMLTags;
  double FCharSpacing = 0;
  double FLineSpacing = 0;
  bool FClipped = false;
  TfrxRect FOriginalRect;
  double FParagraphGap = 0;
  String FPlainText;
  double FPrintScale = 1;
  int FRotation = 0;
  bool FRTLReading = false;
  TfrxRect FScaledRect;
  double FScaleX = 1;
  double FScaleY = 1;
  std::vector<TLine> FText;
  // The runs of the text being drawn, and whether all their ink is known to
  // lie in FInk (a text inside its box is drawn without a clip, which a PDF
  // would otherwise write out with the whole drawing state for every text).
  struct TRun;
  std::vector<TRun> FRuns;
  // The glyphs of characters From..To of a line in one formatting, from X
  // on at their advances: runs of the face's glyphs and of the fonts Qt
  // falls back to for the characters it lacks. Returns where the text ends.
  struct TGlyphSegment;
  static std::vector<TGlyphSegment>& GlyphSegments();
  static double PlaceGlyphs(std::vector<TGlyphSegment>& Segments, const String& S, int From, int To,
                            const TfrxFontFace& Face, double PixelSize, double X, double Baseline,
                            const std::vector<double>& Advances);
  bool FInkKnown = true;
  double FInkLeft = 0, FInkTop = 0, FInkRight = 0, FInkBottom = 0;
  bool FWordBreak = false;
  bool FWordWrap = true;
  bool FWysiwyg = true;
};

// Holds the layout lock for a scope (nothing for nullptr). Letting the lock
// go cannot fail, so nothing is asked about an exception on the way.
class TfrxDrawTextLock {
 public:
  explicit TfrxDrawTextLock(TfrxDrawText* Text) : FText(Text) {
    if (FText) FText->Lock();
  }
  ~TfrxDrawTextLock() {
    if (FText) FText->Unlock();
  }
  TfrxDrawTextLock(const TfrxDrawTextLock&) = delete;
  TfrxDrawTextLock& operator=(const TfrxDrawTextLock&) = delete;

 private:
  TfrxDrawText* FText;
};

// The layout object of objects outside a report.
TfrxDrawText* frxDrawText();

// Positions (1-based) after which an upper-case Cyrillic word may be divided.
std::vector<int> BreakRussianWord(const String& S);
