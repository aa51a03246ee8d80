/*
 * Snaps the positions and sizes of dot-matrix report objects and their page to character cells,
 * and carries a font style from the page to the objects that follow it. The overridden setters
 * round or truncate a value and hand it to the base class, which stores it. A style set on the
 * page reaches its objects through SetParentFont(true), where each memo or line reads it back from
 * the page. Diff adds the style or the command to what the base class writes.
 */
#include "preview/DMPClass.h"

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "report/Registries.h"
#include "report/Resources.h"
#include "report/XMLDocument.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double cx = fr1CharX;
constexpr double cy = fr1CharY;

// Nearest multiple of the cell: 105 / 9.6 is 10.94, so it gives 11 cells, 105.6.
double RoundTo(double Value, double Cell) { return double(Round(Value / Cell)) * Cell; }
// Drops the part cell towards zero: 105 gives 96, and -15 gives -9.6.
double TruncTo(double Value, double Cell) { return std::trunc(Value / Cell) * Cell; }

// Courier New 12 with the screen part of a dot-matrix style, without the
// font's change notification (the font stays the parent's when it was).
void ResetFont(TfrxFont* Font, TfrxDMPFontStyles Style) {
  // The handler is taken off while the font changes and put back at the end, so the owner does not
  // see these changes as the user's own font.
  TNotifyEvent saved = Font->OnChange;
  Font->OnChange = nullptr;
  Font->SetName(QStringLiteral("Courier New"));
  Font->SetSize(12);
  int bits = 0;
  if (Style.Contains(fsxBold)) bits |= frxFontBold;
  if (Style.Contains(fsxItalic)) bits |= frxFontItalic;
  if (Style.Contains(fsxUnderline)) bits |= frxFontUnderline;
  Font->SetStyle(bits);
  Font->OnChange = saved;
}

// Objects of other classes have no dot-matrix style and count as having an empty one.
TfrxDMPFontStyles FontStyleOf(TfrxComponent* C) {
  if (auto* m = dynamic_cast<TfrxDMPMemoView*>(C)) return m->FontStyle();
  if (auto* l = dynamic_cast<TfrxDMPLineView*>(C)) return l->FontStyle();
  return {};
}

String FontStyleDiff(TfrxDMPFontStyles Style, TfrxComponent* Source) {
  // Without a source to compare with, the style is written even when it is empty.
  if (Source && FontStyleOf(Source).Bits() == Style.Bits()) return String();
  return frxDiffAttr("FontStyle", QString::number(frxDMPFontStyleBits(Style)));
}

}  // namespace

// The mask keeps nine bits, one for each value of TfrxDMPFontStyle.
int frxDMPFontStyleBits(TfrxDMPFontStyles Value) { return int(Value.Bits() & 0x1FF); }

// ---- text ----------------------------------------------------------------------

TfrxDMPMemoView::TfrxDMPMemoView(TComponent* AOwner) : TfrxCustomMemoView(AOwner) { ResetFontOptions(); }

// Zero gaps and zero character spacing keep the text on the cells that the box is snapped to.
void TfrxDMPMemoView::ResetFontOptions() {
  ResetFont(Font(), FFontStyle);
  SetCharSpacing(0);
  SetLineSpacing(1);
  SetGapX(0);
  SetGapY(0);
}

void TfrxDMPMemoView::SetFontStyle(TfrxDMPFontStyles Value) {
  FFontStyle = Value;
  // The base method is called by name, because only the flag has to be cleared here; the font is
  // then set from the new style.
  TfrxCustomMemoView::SetParentFont(false);
  ResetFontOptions();
}

void TfrxDMPMemoView::SetParentFont(bool Value) {
  TfrxCustomMemoView::SetParentFont(Value);
  // On a page of another kind, or on no page, the memo keeps the style it had.
  if (Value)
    if (auto* page = dynamic_cast<TfrxDMPPage*>(Page())) FFontStyle = page->FontStyle();
}

void TfrxDMPMemoView::SetLeft(double Value) {
  // A right-aligned memo truncates, so that a positive left edge does not move right of the value
  // given: 105 becomes 96, where rounding would give 105.6.
  TfrxCustomMemoView::SetLeft(Align() == baRight ? TruncTo(Value, cx) : RoundTo(Value, cx));
}

void TfrxDMPMemoView::SetTop(double Value) { TfrxCustomMemoView::SetTop(RoundTo(Value, cy)); }

void TfrxDMPMemoView::SetWidth(double Value) { TfrxCustomMemoView::SetWidth(RoundTo(Value, cx)); }

void TfrxDMPMemoView::SetHeight(double Value) { TfrxCustomMemoView::SetHeight(RoundTo(Value, cy)); }

// Calls the base setters by name, since the overrides above would round each value to the grid.
void TfrxDMPMemoView::SetBoundsDirect(double ALeft, double ATop, double AWidth, double AHeight) {
  TfrxCustomMemoView::SetLeft(ALeft);
  TfrxCustomMemoView::SetTop(ATop);
  TfrxCustomMemoView::SetWidth(AWidth);
  TfrxCustomMemoView::SetHeight(AHeight);
}

// The measured height becomes whole rows, as SetHeight would make it: 45 / 17 is 2.65, so 3 rows,
// 51.
double TfrxDMPMemoView::CalcHeight() { return RoundTo(TfrxCustomMemoView::CalcHeight(), cy); }

double TfrxDMPMemoView::CalcWidth() { return RoundTo(TfrxCustomMemoView::CalcWidth(), cx); }

String TfrxDMPMemoView::GetDescription() const { return frxResources()->Get(QStringLiteral("obDMPText")); }

String TfrxDMPMemoView::Diff(TfrxComponent* AComponent) {
  return TfrxCustomMemoView::Diff(AComponent) + FontStyleDiff(FFontStyle, AComponent);
}

// Takes the memo's lines as they are stored, without wrapping them. A box of 96 x 34 holds 10
// columns and 2 rows, so a third line is left out; a memo with fewer lines than rows adds no blank
// ones.
String TfrxDMPMemoView::GetoutBoundText() {
  String result;
  const int rows = int(Round(Height() / cy));
  const int columns = int(Round(Width() / cx));
  TfrxWideStrings* lines = Memo();
  for (int i = 0; i < rows && i < lines->Count(); ++i)
    result += lines->Strings(i).left(columns) + QStringLiteral("\r\n");
  return result;
}

void TfrxDMPMemoView::DrawFrame() {
  QPainter* canvas = Canvas();
  TfrxFrame* frame = Frame();
  if (!canvas || frame->Typ().Empty() || frame->Color() == clTransparent || frame->Width() == 0) return;
  // Half a cell outside the text, on the lines between the character cells.
  const int left = int(Round((AbsLeft() - cx / 2) * ScaleX() + OffsetX()));
  // At scale 1 and no offset, a box at 96 that is 96 wide gets its left line at 91.2, drawn at 91,
  // and its right line at 196.8, drawn at 197.
  const int top = int(Round((AbsTop() - cy / 2) * ScaleY() + OffsetY()));
  const int right = int(Round((AbsLeft() + Width() + cx / 2) * ScaleX() + OffsetX()));
  const int bottom = int(Round((AbsTop() + Height() + cy / 2) * ScaleY() + OffsetY()));
  canvas->setBrush(Qt::SolidPattern);
  const TfrxFrameTypes typ = frame->Typ();
  if (typ.Contains(ftLeft)) DrawFrameLine(frame->LeftLine(), ftLeft, left, top, left, bottom);
  if (typ.Contains(ftRight)) DrawFrameLine(frame->RightLine(), ftRight, right, top, right, bottom);
  if (typ.Contains(ftTop)) DrawFrameLine(frame->TopLine(), ftTop, left, top, right, top);
  if (typ.Contains(ftBottom)) DrawFrameLine(frame->BottomLine(), ftBottom, left, bottom, right, bottom);
}

// ---- line -------------------------------------------------------------------------

void TfrxDMPLineView::SetLeft(double Value) {
  double x;
  // TruncTo goes towards zero, so a negative value needs the half cell subtracted to stay in its
  // own cell: -15 gives -9.6 - 4.8 = -14.4. A right-aligned line at 100 gives 96 - 4.8 = 91.2, and
  // otherwise 100 gives 96 + 4.8 = 100.8.
  if (Value < 0)
    x = TruncTo(Value, cx) - cx / 2;
  else if (Align() == baRight)
    x = RoundTo(Value, cx) - cx / 2;
  else
    x = TruncTo(Value, cx) + cx / 2;  // vertical lines run through the middle of a cell
  TfrxCustomLineView::SetLeft(x);
}

// Horizontal lines run through the middle of a row: 30 gives 17 + 8.5 = 25.5.
void TfrxDMPLineView::SetTop(double Value) { TfrxCustomLineView::SetTop(TruncTo(Value, cy) + cy / 2); }

void TfrxDMPLineView::SetWidth(double Value) {
  // With baWidth the length is cut to whole columns, so the line does not grow past the width it
  // was given: 105 gives 96, not 105.6.
  TfrxCustomLineView::SetWidth(Align() == baWidth ? TruncTo(Value, cx) : RoundTo(Value, cx));
}

void TfrxDMPLineView::SetFontStyle(TfrxDMPFontStyles Value) {
  FFontStyle = Value;
  // Only the style is recorded; unlike the memo, a line does not reset its font here.
  TfrxCustomLineView::SetParentFont(false);
}

void TfrxDMPLineView::SetParentFont(bool Value) {
  TfrxCustomLineView::SetParentFont(Value);
  if (Value)
    if (auto* page = dynamic_cast<TfrxDMPPage*>(Page())) FFontStyle = page->FontStyle();
}

String TfrxDMPLineView::GetDescription() const { return frxResources()->Get(QStringLiteral("obDMPLine")); }

String TfrxDMPLineView::Diff(TfrxComponent* AComponent) {
  return TfrxView::Diff(AComponent) + FontStyleDiff(FFontStyle, AComponent);
}

// ---- command -----------------------------------------------------------------------------

void TfrxDMPCommand::SetLeft(double Value) { TfrxView::SetLeft(RoundTo(Value, cx)); }

void TfrxDMPCommand::SetTop(double Value) { TfrxView::SetTop(RoundTo(Value, cy)); }

String TfrxDMPCommand::GetDescription() const { return frxResources()->Get(QStringLiteral("obDMPCmd")); }

String TfrxDMPCommand::Diff(TfrxComponent* AComponent) {
  String s = TfrxView::Diff(AComponent);
  auto* source = dynamic_cast<TfrxDMPCommand*>(AComponent);
  // The command is also written when there is no source or the source is of another class.
  if (!source || source->Command() != Command()) s += frxDiffAttr("Command", frxStrToXML(Command()));
  return s;
}

String TfrxDMPCommand::ToChr() const {
  const String command = Command();
  String result;
  if (command.startsWith(QLatin1Char('#'))) {
    // The added "#" closes the last number. "#27#64" becomes "#27#64#", and the loop starts after
    // the first "#", so it meets "#" after 27 and again after 64.
    const String s = command + QLatin1Char('#');
    String number;
    for (qsizetype i = 1; i < s.size(); ++i) {
      if (s.at(i) == QLatin1Char('#')) {
        result += QChar(char16_t(StrToInt(number)));
        number.clear();
      } else {
        number += s.at(i);
      }
    }
  } else {
    // Each pair gets a "$" so that StrToInt reads it as hexadecimal: "1B40" gives $1B = 27 and $40
    // = 64. An empty command gives an empty result.
    for (qsizetype i = 0; i + 1 < command.size(); i += 2)
      result += QChar(char16_t(StrToInt(QLatin1Char('$') + command.mid(i, 2))));
  }
  return result;
}

// ---- page ---------------------------------------------------------------------------------

TfrxDMPPage::TfrxDMPPage(TComponent* AOwner) : TfrxReportPage(AOwner) { ResetFontOptions(); }

void TfrxDMPPage::ResetFontOptions() { ResetFont(Font(), FFontStyle); }

void TfrxDMPPage::SetFontStyle(TfrxDMPFontStyles Value) {
  // The style must be stored before the loop, because the objects read it back from the page.
  FFontStyle = Value;
  ResetFontOptions();
  TList* all = AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(all->Items(i));
    // The flag is already true; setting it again makes the object fetch the new style. Objects
    // with a style of their own are left alone.
    if (c->ParentFont()) c->SetParentFont(true);
  }
}

void TfrxDMPPage::SetDefaults() {
  TfrxReportPage::SetDefaults(PaperSize(), PaperWidth(), PaperHeight(), Orientation());
  // Multiplying by fr01cm turns paper units into pixels, so dividing turns the cell size into a
  // margin in paper units.
  SetLeftMargin(cx / fr01cm);
  SetRightMargin(cx / fr01cm);
  SetTopMargin(cy / fr01cm);
  SetBottomMargin(cy / fr01cm);
  // Truncating keeps the grid within the paper: 806 pixels hold 83 whole columns, 796.8 pixels,
  // while the paper setters below would round to 84.
  SetSizeAndDimensions(PaperSize(), TruncTo(PaperWidth() * fr01cm, cx) / fr01cm,
                       TruncTo(PaperHeight() * fr01cm, cy) / fr01cm);
}

void TfrxDMPPage::SetPaperWidth(double Value) {
  TfrxReportPage::SetPaperWidth(Value);
  // The base setter runs first, and its result is read back and rounded to whole columns; the
  // height passes through unchanged.
  SetSizeAndDimensions(PaperSize(), RoundTo(PaperWidth() * fr01cm, cx) / fr01cm, PaperHeight());
}

void TfrxDMPPage::SetPaperHeight(double Value) {
  TfrxReportPage::SetPaperHeight(Value);
  SetSizeAndDimensions(PaperSize(), PaperWidth(), RoundTo(PaperHeight() * fr01cm, cy) / fr01cm);
}

void TfrxDMPPage::SetPaperSize(int Value) {
  TfrxReportPage::SetPaperSize(Value);
  // A new paper size can change both dimensions, so both are read back and rounded.
  SetSizeAndDimensions(PaperSize(), RoundTo(PaperWidth() * fr01cm, cx) / fr01cm,
                       RoundTo(PaperHeight() * fr01cm, cy) / fr01cm);
}

void frxRegisterDMPClasses() {
  // The static initializer runs once, so later calls register nothing twice. The page is
  // registered by class only, while the three objects go into the object registry under ctDMP.
  static const bool done = [] {
    RegisterClasses({TfrxDMPPage::StaticClass()});
    frxObjects()->RegisterObject1(TfrxDMPMemoView::StaticClass(), QImage(), String(), String(), 0, 2, {ctDMP});
    frxObjects()->RegisterObject1(TfrxDMPLineView::StaticClass(), QImage(), String(), String(), 0, 5, {ctDMP});
    frxObjects()->RegisterObject1(TfrxDMPCommand::StaticClass(), QImage(), String(), String(), 0, 21, {ctDMP});
    return true;
  }();
  (void)done;
}

RTL_CLASS_IMPL(TfrxDMPMemoView)
RTL_CLASS_IMPL(TfrxDMPLineView)
RTL_CLASS_IMPL(TfrxDMPCommand)
RTL_CLASS_IMPL(TfrxDMPPage)
