#pragma once
// Dot-matrix report objects: pages and objects laid out on a character grid
// of fr1CharX (9.6) x fr1CharY (17) pixels, with the font "Courier New" 12
// and a dot-matrix font style (bold, italic, underline change the screen
// font; the others are printer modes).
//
//   auto* m = new TfrxDMPMemoView(band);
//   m->SetLeft(100);                          // 96: ten whole columns
//   TfrxDMPCommand c(nullptr); c.SetCommand("#27#64"); c.ToChr();   // ESC @
//
// Setters snap to the grid (round to the nearest cell, ties to even; trunc
// where the grid says so); the prepared pages record the font style and the
// command in their differences.

#include "report/LineView.h"
#include "report/MemoView.h"
#include "report/Pages.h"

enum TfrxDMPFontStyle {
  fsxBold,
  fsxItalic,
  fsxUnderline,
  fsxSuperScript,
  fsxSubScript,
  fsxCondensed,
  fsxWide,
  fsx12cpi,
  fsx15cpi
};
RTL_ENUM_INFO(TfrxDMPFontStyle, "fsxBold", "fsxItalic", "fsxUnderline", "fsxSuperScript", "fsxSubScript",
              "fsxCondensed", "fsxWide", "fsx12cpi", "fsx15cpi")
using TfrxDMPFontStyles = TSet<TfrxDMPFontStyle>;
RTL_SET_INFO(TfrxDMPFontStyles, TfrxDMPFontStyle)

// The set as its 9-bit value, and back.
int frxDMPFontStyleBits(TfrxDMPFontStyles Value);

class TfrxDMPMemoView : public TfrxCustomMemoView {
  RTL_CLASS(TfrxDMPMemoView, TfrxCustomMemoView)
 public:
  explicit TfrxDMPMemoView(TComponent* AOwner);

  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  void SetHeight(double Value) override;
  void SetParentFont(bool Value) override;
  String GetDescription() const override;
  String Diff(TfrxComponent* AComponent) override;
  void DrawFrame() override;
  double CalcHeight() override;
  double CalcWidth() override;
  // Sets all four through the plain setters, without snapping.
  void SetBoundsDirect(double ALeft, double ATop, double AWidth, double AHeight);
  // The lines that fit the box, each cut to the columns that fit, each
  // followed by CR LF (what the dot-matrix export prints).
  String GetoutBoundText();
  void ResetFontOptions();

  TfrxDMPFontStyles FontStyle() const { return FFontStyle; }
  // Clears ParentFont and sets the font from the style.
  void SetFontStyle(TfrxDMPFontStyles Value);
  RTL_PUBLISH(FontStyle, .Stored(&TfrxComponent::IsFontStored))
  RTL_PROPERTY(bool, TruncOutboundText, true, )
  RTL_PUBLISH(AllowExpressions, .Default(true))
  RTL_PUBLISH(AutoWidth, .Default(false))
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSet)
  RTL_PUBLISH(DataSetName)
  RTL_PUBLISH(DisplayFormat)
  RTL_PUBLISH(ExpressionDelimiters)
  RTL_PUBLISH(FlowTo)
  RTL_PUBLISH(Frame)
  RTL_PUBLISH(HAlign, .Default(haLeft))
  RTL_PUBLISH(HideZeros, .Default(false))
  RTL_PUBLISH(Memo)
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PUBLISH(SuppressRepeated, .Default(false))
  RTL_PUBLISH(TagStr)
  RTL_PUBLISH(URL)
  RTL_PUBLISH(VAlign, .Default(vaTop))
  RTL_PUBLISH(WordWrap, .Default(true))

 private:
  TfrxDMPFontStyles FFontStyle;
};

class TfrxDMPLineView : public TfrxCustomLineView {
  RTL_CLASS(TfrxDMPLineView, TfrxCustomLineView)
 public:
  explicit TfrxDMPLineView(TComponent* AOwner) : TfrxCustomLineView(AOwner) {}

  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetWidth(double Value) override;
  void SetParentFont(bool Value) override;
  String GetDescription() const override;
  String Diff(TfrxComponent* AComponent) override;

  TfrxDMPFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TfrxDMPFontStyles Value);
  RTL_PUBLISH(FontStyle, .Stored(&TfrxComponent::IsFontStored))
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PUBLISH(Frame)

 private:
  TfrxDMPFontStyles FFontStyle;
};

class TfrxDMPCommand : public TfrxView {
  RTL_CLASS(TfrxDMPCommand, TfrxView)
 public:
  explicit TfrxDMPCommand(TComponent* AOwner) : TfrxView(AOwner) {}

  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  String GetDescription() const override;
  String Diff(TfrxComponent* AComponent) override;
  // The bytes the command sends, one character per byte value: "#27#64"
  // (decimal or "$" hexadecimal numbers) or "1B40" (hexadecimal pairs; an
  // odd last digit is dropped). An empty or bad number raises EConvertError.
  String ToChr() const;

  RTL_PROPERTY(String, Command, String(), )
};

class TfrxDMPPage : public TfrxReportPage {
  RTL_CLASS(TfrxDMPPage, TfrxReportPage)
 public:
  explicit TfrxDMPPage(TComponent* AOwner);

  void SetPaperWidth(double Value) override;
  void SetPaperHeight(double Value) override;
  void SetPaperSize(int Value) override;
  bool IsDotMatrix() const override { return true; }
  // The report page's defaults, then margins of one cell and a paper of
  // whole columns and rows.
  void SetDefaults();
  void ResetFontOptions();

  TfrxDMPFontStyles FontStyle() const { return FFontStyle; }
  // Every object that follows the page font takes the new style.
  void SetFontStyle(TfrxDMPFontStyles Value);
  RTL_PUBLISH(FontStyle)

 private:
  TfrxDMPFontStyles FFontStyle;
};

// Makes the dot-matrix classes known by name and in the object registry.
void frxRegisterDMPClasses();
