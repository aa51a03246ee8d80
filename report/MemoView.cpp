#include "report/MemoView.h"

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "report/DiffAttr.h"
#include "report/DrawText.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/Resources.h"
#include "report/Styles.h"
#include "report/Variables.h"
#include "report/XMLDocument.h"

#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// Every occurrence of What (any case) replaced by By.
bool ReplaceAll(String& S, const String& What, const String& By) {
  bool any = false;
  int at = 0;
  while ((at = int(S.indexOf(What, at, Qt::CaseInsensitive))) >= 0) {
    S.replace(at, What.size(), By);
    at += int(By.size());
    any = true;
  }
  return any;
}

// The longest text a pattern of Format makes of one number: its literal
// characters, and for each field its width or, when the number needs more,
// what any number takes (a double's 309 digits with their thousands
// separators, the most decimals, a sign and a currency). A width taken
// from the value ("*") has no bound. So "%0:65536d" written a thousand
// times, each field within a text object's width, is refused as the text
// of 64 Mi characters it makes.
qint64 LongestFormatText(const String& Pattern) {
  constexpr qint64 kAnyNumber = 512;
  constexpr qint64 kUnbounded = qint64(1) << 40;
  const qsizetype n = Pattern.size();
  qint64 total = 0;
  for (qsizetype i = 0; i < n && total <= kMaxMemoFormatWidth; ++i) {
    if (Pattern[i] != QLatin1Char('%')) {
      ++total;
      continue;
    }
    if (++i < n && Pattern[i] == QLatin1Char('%')) {
      ++total;
      continue;
    }
    // [index ":"] ["-"] [width] ["." precision] type
    qint64 number = -1, width = 0, precision = 0;
    bool afterDot = false;
    for (; i < n; ++i) {
      const QChar c = Pattern[i];
      if (c == QLatin1Char('*')) return kUnbounded;
      if (c.isDigit()) {
        number = std::min<qint64>(std::max<qint64>(number, 0) * 10 + c.digitValue(), kUnbounded);
        continue;
      }
      if (c == QLatin1Char(':')) {
        number = -1;  // an argument's index
      } else if (c == QLatin1Char('.')) {
        width = std::max<qint64>(number, 0);
        afterDot = true;
        number = -1;
      } else if (c != QLatin1Char('-')) {
        break;
      }
    }
    if (afterDot)
      precision = std::max<qint64>(number, 0);
    else
      width = std::max<qint64>(number, 0);
    total += std::max(width, precision + kAnyNumber);
  }
  return total;
}

}  // namespace

// How a numeric display format makes its text, read from its pattern once
// rather than for every value.
struct TfrxCustomMemoView::TNumericPlan {
  enum TKind { kPicture, kInteger, kFloat, kMoney };
  String Pattern;
  TKind Kind = kFloat;
  bool Wider = false;         // refused: its text may pass kMaxMemoFormatWidth
  int Width = -1, Prec = -1;  // of a single money directive ("%2.2m")

  explicit TNumericPlan(const String& Fs) : Pattern(Fs) {
    if (Fs.contains(QLatin1Char('#')) || Fs.startsWith(QLatin1Char('0')))
      Kind = kPicture;
    else if (Fs.contains(QLatin1Char('d')) || Fs.contains(QLatin1Char('u')))
      Kind = kInteger;
    // A picture writes each of its characters at most once, and a number's
    // digits with their separators past its placeholders.
    Wider = Kind == kPicture ? 2 * qint64(Fs.size()) + 1024 > kMaxMemoFormatWidth
                             : LongestFormatText(Fs) > kMaxMemoFormatWidth;
    if (Kind == kFloat && !Wider && IsMoneyField(Fs)) Kind = kMoney;
  }

 private:
  // "%[width][.[prec]]m" alone.
  bool IsMoneyField(const String& Fs) {
    const qsizetype n = Fs.size();
    qsizetype i = 0;
    auto number = [&]() {
      int v = -1;
      for (; i < n && Fs[i] >= QLatin1Char('0') && Fs[i] <= QLatin1Char('9'); ++i)
        v = std::max(v, 0) * 10 + (Fs[i].unicode() - '0');
      return v;
    };
    if (n < 2 || Fs[i++] != QLatin1Char('%')) return false;
    Width = number();
    if (i < n && Fs[i] == QLatin1Char('.')) {
      ++i;
      Prec = std::max(number(), 0);
    }
    return i == n - 1 && (Fs[i] == QLatin1Char('m') || Fs[i] == QLatin1Char('M'));
  }
};

struct TfrxCustomMemoView::TParsedExpression {
  enum TMacro { mNone, mTotalPages, mCopyName };
  String Expr;                         // without its format
  std::unique_ptr<TfrxFormat> Format;  // none: the object's display format
  TMacro Macro = mNone;
  mutable TOwnedPtr<TNumericPlan> Plan;  // of Format
};

struct TfrxCustomMemoView::TExpressionTemplate {
  struct TPart {
    String Literal;  // the text before the expression
    TParsedExpression Expression;
  };
  TfrxWideStrings::TLines Source;  // the lines it was cut from
  String Delimiters;
  bool HasExpressions = false;
  std::vector<TPart> Parts;
  String Tail;  // the text after the last expression
};

TfrxCustomMemoView::TfrxCustomMemoView(TComponent* AOwner)
    : TfrxStretcheable(AOwner),
      FDisplayFormat(std::make_unique<TfrxFormat>()),
      FHighlight(std::make_unique<TfrxHighlight>()),
      FMemo(std::make_unique<TfrxWideStrings>()) {
  ExcludeComponentStyle(csDefaultDiff);
  FMemo->SetLimits(kMaxMemoLines, kMaxMemoLength);
}

TfrxCustomMemoView::~TfrxCustomMemoView() = default;

String TfrxCustomMemoView::GetDescription() const { return frxResources()->Get(QStringLiteral("obText")); }

String TfrxSysMemoView::GetDescription() const { return frxResources()->Get(QStringLiteral("obSysText")); }

void TfrxCustomMemoView::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxStretcheable::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFlowTo) FFlowTo = nullptr;
}

void TfrxCustomMemoView::SetFlowTo(TfrxCustomMemoView* Value) {
  if (FFlowTo) FFlowTo->RemoveFreeNotification(this);
  FFlowTo = Value;
  if (FFlowTo) FFlowTo->FreeNotification(this);
}

void TfrxCustomMemoView::SetStyle(const String& Value) {
  FStyle = Value;
  ApplyStyle();
}

void TfrxCustomMemoView::ApplyStyle() {
  TfrxReport* report = Report();
  if (!report || FStyle.isEmpty()) return;
  TfrxStyleItem* item = report->Styles()->Find(FStyle);
  if (!item) return;
  SetColor(item->Color());
  SetFont(item->Font());
  SetFrame(item->Frame());
}

TfrxDrawText* TfrxCustomMemoView::DrawTextObject() const {
  TfrxReport* report = Report();
  return report ? report->DrawText() : frxDrawText();
}

// ---- output text -----------------------------------------------------------------

void TfrxCustomMemoView::ReportCutText() {
  const TfrxWideStrings::TCut cut = FMemo->TakeCut();
  TfrxReport* report = Report();
  if (!report || (cut.Lines == 0 && cut.Length == 0)) return;
  if (cut.Lines > 0) report->Errors()->Add(RtlMsg(SfrxMemoTooManyLines, Name(), cut.Lines, kMaxMemoLines));
  if (cut.Length > 0) report->Errors()->Add(RtlMsg(SfrxMemoTooLong, Name(), cut.Length, qint64(kMaxMemoLength)));
}

void TfrxCustomMemoView::Loaded() {
  TfrxStretcheable::Loaded();
  ReportCutText();
}

void TfrxCustomMemoView::BeforePrint() {
  TfrxStretcheable::BeforePrint();
  if (!IsDataField()) FTempMemo = FMemo->Lines();
}

void TfrxCustomMemoView::AfterPrint() {
  RestoreShrunkFont();
  // The kept lines go back as they are (shared, not copied), the printed
  // ones are let go.
  if (!IsDataField()) {
    FMemo->SwapLines(FTempMemo);
    FTempMemo = TfrxWideStrings::TLines();
  }
  TfrxStretcheable::AfterPrint();
}

void TfrxCustomMemoView::GetData() {
  TfrxStretcheable::GetData();
  if (IsDataField()) {
    TfrxDataSet* ds = DataSet();
    if (ds->IsBlobField(DataField())) {
      ds->AssignBlobTo(DataField(), FMemo.get());
    } else {
      FValue = ds->GetValue(DataField());
      String text = FDisplayFormat->Kind() != fkText ? FormatData(FValue) : ds->GetDisplayText(DataField());
      if (HideZeros() && !FValue.IsText() && VarIsNumeric(FValue) && FValue.AsDouble() == 0) text.clear();
      SetText(text);
    }
  } else if (AllowExpressions()) {
    ExpandExpressions();
  }
  TfrxReport* report = Report();
  if (report) report->SetLocalValue(FValue);
  FHighlight->SetActive(false);
  if (report && !FHighlight->Condition().isEmpty()) {
    const Variant v = report->Calc(FHighlight->Condition());
    FHighlight->SetActive(!v.IsNull() && v.AsBoolean());
  }
  if (SuppressRepeated()) {
    const String text = Text();
    if (!FLastValue.IsNull() && VarToStr(FLastValue) == text)
      FMemo->Clear();
    else
      FLastValue = Variant(text);
  }
  if (FFlowTo) {
    InitPart();
    DrawPart();
    FFlowTo->SetText(FPartMemo);
    FFlowTo->SetAllowExpressions(false);
  }
  ShrinkFontToFit();
  ReportCutText();
}

void TfrxCustomMemoView::ExpandExpressions() {
  const String delims = ExpressionDelimiters();
  // A row's text is nearly always the design text of the row before: it is
  // cut into its parts once, and each row only computes the expressions.
  if (!FTemplate || !FMemo->SameLines(FTemplate->Source) || FTemplate->Delimiters != delims) {
    const String s = Text();
    auto t = std::make_unique<TExpressionTemplate>();
    t->Source = FMemo->Lines();
    t->Delimiters = delims;
    const int comma = int(delims.indexOf(QLatin1Char(',')));
    const String d1 = comma < 0 ? delims : delims.left(comma);
    const String d2 = comma < 0 ? String() : delims.mid(comma + 1);
    t->HasExpressions = !d1.isEmpty() && s.contains(d1);
    int done = 0;  // the characters of s already in a part
    int i = 1;
    while (t->HasExpressions && i <= int(s.size())) {
      const int at = int(s.indexOf(d1, i - 1));
      if (at < 0) break;
      i = at + 1;
      int j = i;
      const String expr = frxGetBrackedVariableW(s, d1, d2, i, j);
      if (i == j) break;
      TExpressionTemplate::TPart& part = t->Parts.emplace_back();
      part.Literal = s.mid(done, i - 1 - done);
      ParseExpression(expr, part.Expression);
      done = j;
      i = j + 1;
    }
    t->Tail = s.mid(done);
    FTemplate = std::move(t);
  }
  if (!FTemplate->HasExpressions) return;
  // The text is put together from the parts between the expressions and
  // their values (replacing each in place would move the rest of the text
  // once per expression); an inserted value is never scanned again.
  String out;
  const std::vector<TExpressionTemplate::TPart>& parts = FTemplate->Parts;
  const String& tail = FTemplate->Tail;
  if (parts.size() == 1 && parts[0].Literal.isEmpty() &&
      (tail.isEmpty() || tail == QLatin1StringView("\r\n"))) {
    // A text that is one expression (a line of it, as the design text's
    // lines join into one) is its value itself, not a copy: the line break
    // after it goes only where the cut below would leave it.
    out = CalcAndFormat(parts[0].Expression);
    if (!tail.isEmpty()) {
      const QChar last = out.isEmpty() ? QChar(QLatin1Char('\n')) : out.back();
      if (last == QLatin1Char('\r') || last == QLatin1Char('\n') || last == QChar(0x2028)) out += tail;
    }
  } else {
    // The values first, in order, then the text made at its length at once.
    QVarLengthArray<String, 8> values;
    values.reserve(qsizetype(parts.size()));
    qsizetype total = FTemplate->Tail.size();
    for (const TExpressionTemplate::TPart& part : parts) {
      values.append(CalcAndFormat(part.Expression));
      total += part.Literal.size() + values.back().size();
    }
    out = String(total, Qt::Uninitialized);
    QChar* w = out.data();
    auto put = [&w](const String& S) { w = std::copy_n(S.constData(), S.size(), w); };
    for (size_t k = 0; k < parts.size(); ++k) {
      put(parts[k].Literal);
      put(values[qsizetype(k)]);
    }
    put(FTemplate->Tail);
  }
  // The text keeps its lines as they are, a trailing empty line included.
  // A text of lines that ends in one line break has the lines of the text
  // without it: so cut, its last line is the text itself, not a copy.
  const qsizetype n = out.size();
  if (n > 2 && out.at(n - 2) == QLatin1Char('\r') && out.at(n - 1) == QLatin1Char('\n')) {
    const QChar before = out.at(n - 3);
    if (before != QLatin1Char('\r') && before != QLatin1Char('\n') && before != QChar(0x2028)) out.chop(2);
  }
  FMemo->SetText(std::move(out));
}

void TfrxCustomMemoView::ParseExpression(const String& Expr, TParsedExpression& Parsed) {
  Parsed.Expr = Expr;
  Parsed.Format.reset();
  const int hash = int(Expr.indexOf(QStringLiteral(" #")));
  if (hash >= 0) {
    const String f = Expr.mid(hash + 2);
    if (!f.contains(QLatin1Char(')'))) {
      Parsed.Expr = Expr.left(hash);
      auto format = std::make_unique<TfrxFormat>();
      const QChar kind = f.isEmpty() ? QChar() : f.at(0).toUpper();
      String str = f.mid(1, 255);
      if (kind == QLatin1Char('N')) {
        format->SetKind(fkNumeric);
        for (int k = 0; k < int(str.size()); ++k) {
          const QChar c = str.at(k);
          if (c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            format->SetDecimalSeparator(String(c));
            str[k] = QLatin1Char('.');
          }
        }
      } else if (kind == QLatin1Char('D') || kind == QLatin1Char('T')) {
        format->SetKind(fkDateTime);
      } else if (kind == QLatin1Char('B')) {
        format->SetKind(fkBoolean);
      } else {
        format->SetKind(fkText);
      }
      format->SetFormatStr(str);
      Parsed.Format = std::move(format);
    }
  }
  if (Parsed.Expr.compare(QLatin1StringView("TOTALPAGES#"), Qt::CaseInsensitive) == 0)
    Parsed.Macro = TParsedExpression::mTotalPages;
  else if (Parsed.Expr.compare(QLatin1StringView("COPYNAME#"), Qt::CaseInsensitive) == 0)
    Parsed.Macro = TParsedExpression::mCopyName;
  else
    Parsed.Macro = TParsedExpression::mNone;
}

String TfrxCustomMemoView::CalcAndFormat(const String& Expr) {
  TParsedExpression parsed;
  ParseExpression(Expr, parsed);
  return CalcAndFormat(parsed);
}

String TfrxCustomMemoView::CalcAndFormat(const TParsedExpression& Parsed) {
  // The value goes straight into the object's own (no copy kept beside it).
  if (Parsed.Macro == TParsedExpression::mTotalPages) {
    FValue = Variant(QStringLiteral("[TotalPages#]"));
  } else if (Parsed.Macro == TParsedExpression::mCopyName) {
    FValue = Variant(QStringLiteral("[CopyName#]"));
  } else {
    TfrxReport* report = Report();
    FValue = report ? report->Calc(Parsed.Expr) : Variant::Null();
  }
  const Variant& value = FValue;
  if (HideZeros() && !value.IsText() && VarIsNumeric(value) && value.AsDouble() == 0) return String();
  return Parsed.Format ? FormatData(value, Parsed.Format.get(), Parsed.Plan) : FormatData(value, nullptr, FNumericPlan);
}

String TfrxCustomMemoView::FormatData(const Variant& Value, TfrxFormat* Format) {
  return FormatData(Value, Format, Format ? FOtherPlan : FNumericPlan);
}

String TfrxCustomMemoView::FormatData(const Variant& Value, TfrxFormat* Format, TOwnedPtr<TNumericPlan>& Plan) {
  if (!Format) Format = FDisplayFormat.get();
  if (Value.IsNull() || Value.IsEmpty()) return String();
  const String& fs = Format->FormatStr();
  // A format whose text may pass what a text object shows is refused, with
  // a line in the report's errors; the value is printed as it is, as for
  // any wrong format.
  const auto refuse = [&] {
    if (TfrxReport* report = Report())
      report->Errors()->Add(
          Name() + QStringLiteral(": the display format \"%1\" is wider than a text object shows (%2 characters)")
                       .arg(fs.left(100), QString::number(kMaxMemoFormatWidth)));
    return VarToStr(Value);
  };
  try {
    switch (Format->Kind()) {
      case fkText: return VarToStr(Value);
      case fkNumeric: {
        if (!Plan || Plan->Pattern != fs) Plan = std::make_unique<TNumericPlan>(fs);
        const TNumericPlan& plan = *Plan;
        if (plan.Wider) return refuse();
        String s;
        switch (plan.Kind) {
          case TNumericPlan::kPicture: s = FormatFloat(fs, Value.AsDouble()); break;
          case TNumericPlan::kInteger: s = ::Format(fs, {Value.AsInt64()}); break;
          case TNumericPlan::kMoney: s = FormatMoneyField(Value.AsDouble(), plan.Width, plan.Prec); break;
          case TNumericPlan::kFloat: s = ::Format(fs, {Value.AsDouble()}); break;
        }
        if (s.size() > kMaxMemoFormatWidth) return refuse();
        const QChar sysThousand = FormatSettings.ThousandSeparator;
        const QChar sysDecimal = FormatSettings.DecimalSeparator;
        const String& thousand = Format->ThousandSeparator();
        const String& decimal = Format->DecimalSeparator();
        if (thousand.size() == 1 && thousand.at(0) != sysThousand) s.replace(sysThousand, thousand.at(0));
        if (decimal.size() == 1 && decimal.at(0) != sysDecimal) {
          const int at = int(s.lastIndexOf(sysDecimal));
          if (at >= 0) s[at] = decimal.at(0);
        }
        return s;
      }
      case fkDateTime: {
        // A field of a date-time pattern writes a few dozen characters at
        // most (a day's or a month's name, a whole date).
        if (fs.size() > kMaxMemoFormatWidth / 16) return refuse();
        String s = FormatDateTime(fs, Value.AsDateTime());
        if (s.size() > kMaxMemoFormatWidth) return refuse();
        return s;
      }
      case fkBoolean: {
        const int comma = int(fs.indexOf(QLatin1Char(',')));
        const bool truth = Value.AsBoolean();
        const String s = comma < 0 ? (truth ? String() : fs) : (truth ? fs.mid(comma + 1) : fs.left(comma));
        if (s.size() > kMaxMemoFormatWidth) return refuse();
        return s;
      }
    }
  } catch (const Exception&) {  // a wrong format prints the value as it is
  }
  return VarToStr(Value);
}

String TfrxCustomMemoView::GetComponentText() {
  String s = Text();
  if (AllowExpressions()) ReplaceAll(s, QStringLiteral("[TOTALPAGES]"), QString::number(TotalPages()));
  return s;
}

void TfrxCustomMemoView::ExtractMacros() {
  if (!AllowExpressions()) return;
  // Nearly every text holds no macro: its lines are not joined to find out.
  bool bracket = false;
  for (int i = 0; i < FMemo->Count() && !bracket; ++i) bracket = FMemo->Get(i).contains(QLatin1Char('['));
  if (!bracket) return;
  String s = Text();
  // Every macro of the text, not only the first.
  bool changed = ReplaceAll(s, QStringLiteral("[TOTALPAGES#]"), QString::number(TotalPages()));
  if (s.contains(QStringLiteral("[COPYNAME#]"), Qt::CaseInsensitive)) {
    TfrxVariables* globals = frxGlobalVariables();
    const int i = globals->IndexOf(QStringLiteral("CopyName") + QString::number(CopyNo()));
    const String name = i >= 0 ? VarToStr(globals->Items(i)->Value()) : String();
    changed |= ReplaceAll(s, QStringLiteral("[COPYNAME#]"), name);
  }
  if (changed) FMemo->SetText(s);
}

// ---- measuring and drawing ----------------------------------------------------------

double TfrxCustomMemoView::AdjustCalcHeight() const {
  const TfrxFrame* f = Frame();
  double r = 2 * GapY();
  if (f->Typ().Contains(ftTop)) r += (f->Width() - 1) / 2;
  if (f->Typ().Contains(ftBottom)) r += f->Width() / 2;
  if (f->DropShadow()) r += f->ShadowWidth();
  return r;
}

double TfrxCustomMemoView::AdjustCalcWidth() const {
  const TfrxFrame* f = Frame();
  double r = 2 * GapX();
  if (f->Typ().Contains(ftLeft)) r += (f->Width() - 1) / 2;
  if (f->Typ().Contains(ftRight)) r += f->Width() / 2;
  if (f->DropShadow()) r += f->ShadowWidth();
  return r;
}

void TfrxCustomMemoView::SetFontAndOptions(TfrxDrawText* Text) {
  Text->SetFont(FHighlight->Active() ? FHighlight->Font() : Font());
  Text->SetOptions(WordWrap(), AllowHTMLTags(), Rotation(), Wysiwyg(), Clipped(), WordBreak(), RTLReading());
  Text->SetGaps(ParagraphGap(), CharSpacing(), LineSpacing());
}

void TfrxCustomMemoView::BeginDraw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TfrxStretcheable::BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  const TfrxFrame* f = Frame();
  const TfrxFrameTypes typ = f->Typ();
  const double fw = f->Width();
  double l = FX() + Round(ScaleX * GapX()), t = FY() + Round(ScaleY * GapY());
  double r = FX1() - Round(ScaleX * GapX()) + 1, b = FY1() - Round(ScaleY * GapY()) + 1;
  if (typ.Contains(ftLeft)) l += Round((ScaleX * fw - 1) / 2);
  if (typ.Contains(ftTop)) t += Round((ScaleY * fw - 1) / 2);
  if (typ.Contains(ftRight)) r -= Round(ScaleX * fw / 2);
  if (typ.Contains(ftBottom)) b -= Round(ScaleY * fw / 2);
  FTextRect = frxRect(l, t, r, b);
}

double TfrxCustomMemoView::CalcHeight() {
  // A text that is not wrapped has as many output lines as it has lines,
  // whatever its box: nothing is laid out or measured, and its height
  // follows from its font without the layout object.
  if (!WordWrap()) {
    const TfrxFont* font = FHighlight->Active() ? FHighlight->Font() : Font();
    return double(Round(TfrxDrawText::HeightOfLines(font, LineSpacing(), FMemo->Count()) + AdjustCalcHeight()));
  }
  TfrxDrawText* text = DrawTextObject();
  TfrxDrawTextLock lock(text);
  SetFontAndOptions(text);
  TfrxRect box;
  if (AutoWidth()) {
    box = frxRect(0, 0, 10000, 10000);
  } else {
    BeginDraw(nullptr, 1, 1, 0, 0);
    box = FTextRect;
  }
  text->SetDimensions(1, 1, 1, box, box);
  return double(Round(text->HeightOfLines(text->MeasuredLineCount(FMemo.get())) + AdjustCalcHeight()));
}

double TfrxCustomMemoView::CalcWidth() {
  TfrxDrawText* text = DrawTextObject();
  TfrxDrawTextLock lock(text);
  SetFontAndOptions(text);
  const TfrxRect box = frxRect(0, 0, 10000, 10000);
  text->SetDimensions(1, 1, 1, box, box);
  return double(Round(text->MeasuredWidth(FMemo.get()) + AdjustCalcWidth()));
}

void TfrxCustomMemoView::SetDrawParams(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  TfrxDrawText* text = DrawTextObject();
  SetFontAndOptions(text);
  if (FHighlight->Active()) {
    FSavedColor = Color();
    SetColor(FHighlight->Color());
  }
  if (AutoWidth() && !IsDesigning()) {
    const TfrxRect big = frxRect(0, 0, 10000, 10000);
    text->SetDimensions(1, 1, 1, big, big);
    text->SetText(FMemo.get());
    const double oldWidth = Width();
    const double newWidth = text->CalcWidth() + AdjustCalcWidth();
    SetWidth(newWidth);
    if (HAlign() == haRight)
      SetLeft(Left() + oldWidth - newWidth);
    else if (HAlign() == haCenter)
      SetLeft(Left() + (oldWidth - newWidth) / 2);
    if (Parent()) Parent()->AlignChildren();
  }
  BeginDraw(Canvas, 1, 1, 0, 0);
  const TfrxRect unscaled = FTextRect;
  BeginDraw(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  if (!IsPrinting()) SetPrintScale(1);
  text->SetDimensions(ScaleX, ScaleY, PrintScale(), unscaled, FTextRect);
  text->SetText(FMemo.get());
  text->SetParaBreaks(FirstParaBreak(), LastParaBreak());
}

void TfrxCustomMemoView::Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) {
  if (!IsDesigning()) ExtractMacros();
  TfrxDrawText* text = DrawTextObject();
  TfrxDrawTextLock lock(text);
  const bool highlighted = FHighlight->Active();
  auto restore = ScopeExit([&] {
    if (highlighted) SetColor(FSavedColor);
  });
  SetDrawParams(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  DrawBackground();
  DrawFrame();
  if (Underlines() && Rotation() == 0 && Canvas) {
    QPainter& p = *Canvas;
    p.save();
    auto back = ScopeExit([&] { p.restore(); });
    p.setPen(QPen(frxColor(Frame()->Color()), std::max(1, FrameWidth())));
    const double step = text->LineHeight() * ScaleY;
    double y = FY() + step + (GapY() - LineSpacing() + 1) * ScaleY;
    while (step > 0 && y < FY1()) {
      p.drawLine(QPointF(FX(), Round(y)), QPointF(FX1(), Round(y)));
      y += step;
    }
  }
  text->DrawText(Canvas, HAlign(), VAlign());
}

void TfrxCustomMemoView::InitPart() {
  FPartMemo = Text();
  SetFirstParaBreak(false);
  SetLastParaBreak(false);
}

double TfrxCustomMemoView::DrawPart() {
  FMemo->SetText(FPartMemo);
  TfrxDrawText* text = DrawTextObject();
  TfrxDrawTextLock lock(text);
  SetDrawParams(nullptr, 1, 1, 0, 0);
  const int lines = text->LineCount();
  const double unused = text->UnusedSpace();
  bool paraBreak = false;
  FPartMemo = text->GetOutBoundsText(paraBreak);
  FMemo->SetText(text->GetInBoundsText());
  SetLastParaBreak(paraBreak);
  // Not even one line fits: the object goes to the next page whole.
  if (text->LineCount() == 0 && lines > 0) {
    FMemo->SetText(FPartMemo);
    return Height();
  }
  return unused;
}

String TfrxCustomMemoView::WrapText(bool WrapWords) {
  TfrxDrawText* text = DrawTextObject();
  TfrxDrawTextLock lock(text);
  SetFontAndOptions(text);
  BeginDraw(nullptr, 1, 1, 0, 0);
  text->SetDimensions(1, 1, 1, FTextRect, FTextRect);
  text->SetText(FMemo.get());
  return WrapWords ? text->GetWrappedText() : text->DeleteTags(Text());
}

String TfrxCustomMemoView::Diff(TfrxComponent* AComponent) {
  auto* src = AComponent && AComponent->InheritsFrom(TfrxCustomMemoView::StaticClass())
                  ? static_cast<TfrxCustomMemoView*>(AComponent)
                  : nullptr;
  if (!src) return TfrxStretcheable::Diff(AComponent);
  String s = InternalDiff(AComponent);
  // From one row to the next only the place, the size, the font (shrunk to
  // fit) and the text change: what the view's and the text's other
  // properties add, around the text, is made again only when one of them
  // (here or in the design copy) changed since.
  const quint64 stamp = frxViewPropsStamp();
  if (stamp != FDiffStamp || src != FDiffSource) {
    FDiffBeforeText = String();
    FDiffAfterText = String();
    AddPropsDiff(FDiffBeforeText, FDiffAfterText, src);
    FDiffStamp = stamp;
    FDiffSource = src;
  }
  if (!FDiffBeforeText.isEmpty()) s += FDiffBeforeText;
  // The text always, with its line count exact (a last empty line included).
  frxAddDiffLines(s, "u", FMemo.get());
  if (!FDiffAfterText.isEmpty()) s += FDiffAfterText;
  if (FirstParaBreak()) frxAddDiffAttr(s, "FirstParaBreak", QStringLiteral("1"));
  if (LastParaBreak()) frxAddDiffAttr(s, "LastParaBreak", QStringLiteral("1"));
  SetFirstParaBreak(LastParaBreak());
  SetLastParaBreak(false);
  return s;
}

void TfrxCustomMemoView::AddPropsDiff(String& Before, String& After, const TfrxCustomMemoView* src) const {
  String& s = Before;
  AddViewDiff(s, src);
  if (AutoWidth() != src->AutoWidth()) frxAddDiffAttr(s, "AutoWidth", frxDiffFlag(AutoWidth()));
  if (FloatDiff(CharSpacing(), src->CharSpacing())) frxAddDiffFloat(s, "CharSpacing", CharSpacing());
  if (FloatDiff(GapX(), src->GapX())) frxAddDiffFloat(s, "GapX", GapX());
  if (FloatDiff(GapY(), src->GapY())) frxAddDiffFloat(s, "GapY", GapY());
  if (HAlign() != src->HAlign()) frxAddDiffAttr(s, "HAlign", QString::number(int(HAlign())));
  if (FHighlight->Active() != src->FHighlight->Active())
    frxAddDiffAttr(s, "Highlight.Active", frxDiffFlag(FHighlight->Active()));
  if (FloatDiff(LineSpacing(), src->LineSpacing())) frxAddDiffFloat(s, "LineSpacing", LineSpacing());
  if (UseDefaultCharset() != src->UseDefaultCharset())
    frxAddDiffAttr(s, "UseDefaultCharset", frxDiffFlag(UseDefaultCharset()));
  // The text comes here.
  String& t = After;
  if (FloatDiff(ParagraphGap(), src->ParagraphGap())) frxAddDiffFloat(t, "ParagraphGap", ParagraphGap());
  if (Rotation() != src->Rotation()) frxAddDiffAttr(t, "Rotation", QString::number(Rotation()));
  if (RTLReading() != src->RTLReading()) frxAddDiffAttr(t, "RTLReading", frxDiffFlag(RTLReading()));
  if (Underlines() != src->Underlines()) frxAddDiffAttr(t, "Underlines", frxDiffFlag(Underlines()));
  if (VAlign() != src->VAlign()) frxAddDiffAttr(t, "VAlign", QString::number(int(VAlign())));
  if (WordWrap() != src->WordWrap()) frxAddDiffAttr(t, "WordWrap", frxDiffFlag(WordWrap()));
  const TfrxFormat* f = FDisplayFormat.get();
  const TfrxFormat* g = src->FDisplayFormat.get();
  if (f->Kind() != g->Kind()) frxAddDiffAttr(t, "DisplayFormat.Kind", QString::number(int(f->Kind())));
  if (!frxSameText(f->DecimalSeparator(), g->DecimalSeparator()))
    frxAddDiffAttr(t, "DisplayFormat.DecimalSeparator", frxStrToXML(f->DecimalSeparator()));
  if (!frxSameText(f->ThousandSeparator(), g->ThousandSeparator()))
    frxAddDiffAttr(t, "DisplayFormat.ThousandSeparator", frxStrToXML(f->ThousandSeparator()));
  if (!frxSameText(f->FormatStr(), g->FormatStr()))
    frxAddDiffAttr(t, "DisplayFormat.FormatStr", frxStrToXML(f->FormatStr()));
}

RTL_CLASS_IMPL(TfrxCustomMemoView)
RTL_CLASS_IMPL(TfrxMemoView)
RTL_CLASS_IMPL(TfrxSysMemoView)
