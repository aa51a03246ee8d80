#pragma once
// The text object of a report: lines of text whose bracketed expressions
// ("[Orders."Amount" #n%2,2m]") are evaluated and formatted each time its
// band is shown, measured, split across pages and drawn through the report's
// text layout object.
//
//   auto* m = new TfrxMemoView(band);
//   m->SetText("Итого: [SUM(<Orders."Amount">) #n%2,2m]");
//   m->BeforePrint(); m->GetData();      // the output text
//   double h = m->CalcHeight();          // pixels it needs
//   m->Draw(&painter, 1, 1, 0, 0);
//   m->AfterPrint();                     // the design text again
//
// TfrxMemoView publishes every property, TfrxSysMemoView a shorter list.

#include "platform/rtl/OwnedPtr.h"
#include "report/DrawText.h"
#include "report/View.h"
#include "report/WideStrings.h"

class TfrxDrawText;

// The smallest size, in points, that ShrinkToFit prints a text at.
constexpr int frxMinShrinkSize = 6;

// The longest text a display format may make: the most a text object shows.
// A format that may make a longer one (a numeric pattern's fields
// together, "%10.2f", a picture, a date-time or a boolean pattern) is
// refused: the value is printed as it is, and the report's errors say so.
constexpr int kMaxMemoFormatWidth = 65536;

// The most lines and characters a text object keeps: far more than a page
// shows at any size. A longer text (a design text, a field's value, a
// value made by expressions, a prepared page read from a file) is cut
// there, and the report's errors name the object, the size and the bound.
constexpr int kMaxMemoLines = 65536;
constexpr qsizetype kMaxMemoLength = qsizetype(1) << 20;

class TfrxCustomMemoView : public TfrxStretcheable {
  RTL_CLASS(TfrxCustomMemoView, TfrxStretcheable)
 public:
  explicit TfrxCustomMemoView(TComponent* AOwner);
  ~TfrxCustomMemoView() override;

  String GetDescription() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TStrings* TextLines() override { return FMemo.get(); }

  // Lines joined by CR LF; assigning splits.
  String Text() const { return FMemo->Text(); }
  void SetText(const String& Value) { FMemo->SetText(Value); }

  void Loaded() override;
  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  // The text last printed is forgotten (a new page prints it again).
  void ResetSuppress() { FLastValue = Variant(String()); }
  String GetComponentText() override;
  // Height and width the text needs, pixels (frame and gaps included).
  double CalcHeight() override;
  virtual double CalcWidth();
  void InitPart() override;
  double DrawPart() override;
  void Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  void BeginDraw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;
  String Diff(TfrxComponent* AComponent) override;
  // The expression's value formatted: a " #" suffix names the format
  // (" #n%2,2m"), HideZeros empties a zero.
  String CalcAndFormat(const String& Expr);
  // The value as text by Format (the display format when none).
  String FormatData(const Variant& Value, TfrxFormat* Format = nullptr);
  // The text laid out: the output lines (WrapWords) or the text without tags.
  String WrapText(bool WrapWords);

  RTL_PUBLIC_PROPERTY(bool, AllowExpressions, true, )
  RTL_PUBLIC_PROPERTY(bool, AllowHTMLTags, false, )
  RTL_PUBLIC_PROPERTY(bool, AutoWidth, false, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(double, CharSpacing, 0, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(bool, Clipped, true, )
  TfrxFormat* DisplayFormat() const { return FDisplayFormat.get(); }
  void SetDisplayFormat(TfrxFormat* Value) { FDisplayFormat->Assign(Value); }
  RTL_PUBLIC_PROPERTY(String, ExpressionDelimiters, QStringLiteral("[,]"), )
  TfrxCustomMemoView* FlowTo() const { return FFlowTo; }
  void SetFlowTo(TfrxCustomMemoView* Value);
  RTL_PUBLIC_PROPERTY(double, GapX, 2, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(double, GapY, 1, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(TfrxHAlign, HAlign, haLeft, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(bool, HideZeros, false, )
  TfrxHighlight* Highlight() const { return FHighlight.get(); }
  void SetHighlight(TfrxHighlight* Value) { FHighlight->Assign(Value); }
  RTL_PUBLIC_PROPERTY(double, LineSpacing, 2, frxViewPropsChanged())
  TfrxWideStrings* Memo() const { return FMemo.get(); }
  void SetMemo(TfrxWideStrings* Value) { FMemo->Assign(Value); }
  RTL_PUBLIC_PROPERTY(double, ParagraphGap, 0, frxViewPropsChanged())
  int Rotation() const { return FRotation; }
  void SetRotation(int Value) {
    const int rotation = ((Value % 360) + 360) % 360;
    if (FRotation == rotation) return;
    FRotation = rotation;
    frxViewPropsChanged();
  }
  RTL_PUBLIC_PROPERTY(bool, RTLReading, false, frxViewPropsChanged())
  // While its band is printed, a text wider than its box (taller, when it
  // wraps) is printed in a smaller font, a point at a time down to
  // frxMinShrinkSize points, so that the whole value shows; a single line
  // still too wide at that size is wrapped in its own font instead (the
  // object grows with it when it stretches). The design font and wrapping
  // come back after the band; the prepared object keeps what was printed.
  RTL_PUBLIC_PROPERTY(bool, ShrinkToFit, false, )
  const String& Style() const { return FStyle; }
  // Applies the report's style of that name (colour, font, frame).
  void SetStyle(const String& Value);
  RTL_PUBLIC_PROPERTY(bool, SuppressRepeated, false, )
  RTL_PUBLIC_PROPERTY(bool, Underlines, false, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(bool, UseDefaultCharset, false, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(TfrxVAlign, VAlign, vaTop, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(bool, WordBreak, false, )
  RTL_PUBLIC_PROPERTY(bool, WordWrap, true, frxViewPropsChanged())
  RTL_PUBLIC_PROPERTY(bool, Wysiwyg, true, )
  RTL_PUBLIC_PROPERTY(bool, FirstParaBreak, false, )
  RTL_PUBLIC_PROPERTY(bool, LastParaBreak, false, )

  // Working state.
  const Variant& Value() const { return FValue; }
  const Variant& LastValue() const { return FLastValue; }
  RTL_PUBLIC_PROPERTY(int, TotalPages, 0, )
  RTL_PUBLIC_PROPERTY(int, CopyNo, 1, )
  RTL_PUBLIC_PROPERTY(double, PrintScale, 1, )
  const TfrxRect& TextRect() const { return FTextRect; }

 protected:
  bool DiffsWidth() const override { return !AutoWidth(); }
  // What the view's and the text's own properties add to the difference from
  // Src: Before the text, and After it.
  void AddPropsDiff(String& Before, String& After, const TfrxCustomMemoView* Src) const;
  double AdjustCalcHeight() const;
  double AdjustCalcWidth() const;
  TfrxDrawText* DrawTextObject() const;

 private:
  bool IsCharSpacingStored() const { return CharSpacing() != 0; }
  bool IsDelimitersStored() const { return ExpressionDelimiters() != QLatin1StringView("[,]"); }
  bool IsGapXStored() const { return GapX() != 2; }
  bool IsGapYStored() const { return GapY() != 1; }
  bool IsHighlightStored() const { return !FHighlight->Condition().trimmed().isEmpty(); }
  bool IsLineSpacingStored() const { return LineSpacing() != 2; }
  void SetFontAndOptions(TfrxDrawText* Text);
  void SetDrawParams(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  void ExtractMacros();
  void ExpandExpressions();
  // An expression of the text with its display format, cut out once; the
  // text's literal parts and expressions, kept while the text stays the same.
  struct TParsedExpression;
  struct TExpressionTemplate;
  struct TNumericPlan;
  static void ParseExpression(const String& Expr, TParsedExpression& Parsed);
  String CalcAndFormat(const TParsedExpression& Parsed);
  String FormatData(const Variant& Value, TfrxFormat* Format, TOwnedPtr<TNumericPlan>& Plan);
  // A text cut at the bounds (kMaxMemoLines, kMaxMemoLength) since the last
  // call: said among the report's errors.
  void ReportCutText();
  void ApplyStyle();
  // ShrinkToFit's step after the text is known, and the design font put back.
  void ShrinkFontToFit();
  void RestoreShrunkFont();

  TOwnedPtr<TfrxFormat> FDisplayFormat;
  TfrxCustomMemoView* FFlowTo = nullptr;
  TOwnedPtr<TfrxHighlight> FHighlight;
  TOwnedPtr<TfrxWideStrings> FMemo;
  int FRotation = 0;
  // The parts of the last difference around its text, made from
  // FDiffSource while frxViewPropsStamp() was FDiffStamp (0: none yet).
  quint64 FDiffStamp = 0;
  const TfrxCustomMemoView* FDiffSource = nullptr;
  String FDiffBeforeText;
  String FDiffAfterText;
  String FStyle;
  Variant FValue = Variant::Null();
  Variant FLastValue = Variant::Null();
  // The design lines while a row's text is printed.
  TfrxWideStrings::TLines FTempMemo;
  TOwnedPtr<TExpressionTemplate> FTemplate;
  // The display format's plan, and that of the last other format given.
  TOwnedPtr<TNumericPlan> FNumericPlan;
  TOwnedPtr<TNumericPlan> FOtherPlan;
  String FPartMemo;
  TfrxRect FTextRect;
  TColor FSavedColor = 0;
  // The design font while ShrinkToFit prints a smaller one.
  TOwnedPtr<TfrxFont> FShrunkFrom;
  bool FShrunkParentFont = false;
  bool FShrunkToWrap = false;
  friend class TfrxMemoView;
  friend class TfrxSysMemoView;
};

class TfrxMemoView : public TfrxCustomMemoView {
  RTL_CLASS(TfrxMemoView, TfrxCustomMemoView)
 public:
  using TfrxCustomMemoView::TfrxCustomMemoView;
  RTL_PUBLISH(AllowExpressions, .Default(true))
  RTL_PUBLISH(AllowHTMLTags, .Default(false))
  RTL_PUBLISH(AutoWidth, .Default(false))
  RTL_PUBLISH(BrushStyle, .Default(TfrxBrushStyle::bsSolid))
  RTL_PUBLISH(CharSpacing, .Stored(&TfrxCustomMemoView::IsCharSpacingStored))
  RTL_PUBLISH(Clipped, .Default(true))
  RTL_PUBLISH(Color, .Default(clTransparent))
  RTL_PUBLISH(Cursor, .Default(0))
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSet)
  RTL_PUBLISH(DataSetName)
  RTL_PUBLISH(DisplayFormat)
  RTL_PUBLISH(ExpressionDelimiters, .Stored(&TfrxCustomMemoView::IsDelimitersStored))
  RTL_PUBLISH(FlowTo)
  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))
  RTL_PUBLISH(Frame)
  RTL_PUBLISH(GapX, .Stored(&TfrxCustomMemoView::IsGapXStored))
  RTL_PUBLISH(GapY, .Stored(&TfrxCustomMemoView::IsGapYStored))
  RTL_PUBLISH(HAlign, .Default(haLeft))
  RTL_PUBLISH(HideZeros, .Default(false))
  RTL_PUBLISH(Highlight, .Stored(&TfrxCustomMemoView::IsHighlightStored))
  RTL_PUBLISH(LineSpacing, .Stored(&TfrxCustomMemoView::IsLineSpacingStored))
  RTL_PUBLISH(Memo)
  RTL_PUBLISH(ParagraphGap)
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PUBLISH(Rotation, .Default(0))
  RTL_PUBLISH(RTLReading, .Default(false))
  RTL_PUBLISH(ShrinkToFit, .Default(false))
  RTL_PUBLISH(Style)
  RTL_PUBLISH(SuppressRepeated, .Default(false))
  RTL_PUBLISH(TagStr)
  RTL_PUBLISH(Underlines, .Default(false))
  RTL_PUBLISH(URL)
  RTL_PUBLISH(UseDefaultCharset, .Default(false))
  RTL_PUBLISH(VAlign, .Default(vaTop))
  RTL_PUBLISH(WordBreak, .Default(false))
  RTL_PUBLISH(WordWrap, .Default(true))
  RTL_PUBLISH(Wysiwyg, .Default(true))
  RTL_PUBLISH(FirstParaBreak, .Default(false))
  RTL_PUBLISH(LastParaBreak, .Default(false))
};

// The same text object with a shorter list of stored properties (totals).
class TfrxSysMemoView : public TfrxCustomMemoView {
  RTL_CLASS(TfrxSysMemoView, TfrxCustomMemoView)
 public:
  using TfrxCustomMemoView::TfrxCustomMemoView;
  String GetDescription() const override;
  RTL_PUBLISH(AutoWidth, .Default(false))
  RTL_PUBLISH(BrushStyle, .Default(TfrxBrushStyle::bsSolid))
  RTL_PUBLISH(CharSpacing, .Stored(&TfrxCustomMemoView::IsCharSpacingStored))
  RTL_PUBLISH(Color, .Default(clTransparent))
  RTL_PUBLISH(DisplayFormat)
  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))
  RTL_PUBLISH(Frame)
  RTL_PUBLISH(GapX, .Stored(&TfrxCustomMemoView::IsGapXStored))
  RTL_PUBLISH(GapY, .Stored(&TfrxCustomMemoView::IsGapYStored))
  RTL_PUBLISH(HAlign, .Default(haLeft))
  RTL_PUBLISH(HideZeros, .Default(false))
  RTL_PUBLISH(Highlight, .Stored(&TfrxCustomMemoView::IsHighlightStored))
  RTL_PUBLISH(Memo)
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PUBLISH(Rotation, .Default(0))
  RTL_PUBLISH(RTLReading, .Default(false))
  RTL_PUBLISH(ShrinkToFit, .Default(false))
  RTL_PUBLISH(Style)
  RTL_PUBLISH(SuppressRepeated, .Default(false))
  RTL_PUBLISH(VAlign, .Default(vaTop))
  RTL_PUBLISH(WordWrap, .Default(true))
};
