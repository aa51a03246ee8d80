/*
 * Collects aggregate calls from the memo texts of a page and keeps their running totals. AddItems
 * walks the band tree down to single memos, and FindIn breaks each bracketed expression into words
 * and hands the calls it meets to AddAggregate, which appends items to FList. From then on two
 * different bands matter: the data band that feeds an item selects it in AddValue and DeleteValue,
 * while the band that shows it selects it in Reset and GetValue. The lookup index holds plain
 * pointers into FList and is dropped when the list changes. A total has to be read before Reset
 * empties it.
 */
#include "report/Aggregates.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/Utils.h"
#include "report/Variables.h"

#include <QHash>
#include <QSet>

namespace {

// The highest vertical column a total is kept for.
constexpr int kVColumns = 1000;

// Compares exactly, so the caller must pass the name already in upper case, as FindIn does.
bool IsAggregateName(const String& UpperName) {
  return UpperName == QLatin1StringView("SUM") || UpperName == QLatin1StringView("AVG") ||
         UpperName == QLatin1StringView("MIN") || UpperName == QLatin1StringView("MAX") ||
         UpperName == QLatin1StringView("COUNT");
}

TfrxAggregateFunction FunctionOf(const String& Name) {
  const String n = Name.trimmed().toUpper();
  if (n == QLatin1StringView("SUM")) return agSum;
  if (n == QLatin1StringView("AVG")) return agAvg;
  if (n == QLatin1StringView("MIN")) return agMin;
  if (n == QLatin1StringView("MAX")) return agMax;
  return agCount;
}

// Characters passed over between words, and those that end a word.
bool IsSkipped(QChar C) {
  // Digits are skipped between words but do not end one, so the 2 in "2*Total1" is passed over
  // while "Total1" stays whole. The "(" is missing here and present in EndsWord: it closes the
  // word before it, and FindIn then handles it as a call or a nested part.
  const ushort u = C.unicode();
  if (u >= 1 && u <= 32) return true;
  if (u >= '0' && u <= '9') return true;
  return QStringView(u"!#$%&*+,-./=[]^|").contains(C);
}

bool EndsWord(QChar C) {
  const ushort u = C.unicode();
  if (u >= 1 && u <= 32) return true;
  return QStringView(u"!#$%&(*+,-./=[]^|").contains(C);
}

// The index of the bracket that closes the one at Start (quotes respected);
// -1 when there is none.
int MatchingBracket(const String& S, int Start, QChar Open, QChar Close) {
  // The character at Start must be Open itself, since it is what raises the depth to 1. For
  // "(a(b))" from 0 the depth runs 1, 2, 1, 0 and the result is 5.
  int depth = 0;
  QChar quote;
  for (int i = Start; i < int(S.size()); ++i) {
    const QChar c = S.at(i);
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == Open) {
      ++depth;
    } else if (c == Close) {
      if (--depth == 0) return i;
    }
  }
  return -1;
}

}  // namespace

// In "SUM(<a>, Band1, 1)" with Start 3, the commas at 7 and 14 cut off "<a>" and "Band1", and the
// bracket at 17 ends "1" and becomes End. Angle brackets do not protect a comma; quotes and inner
// parentheses do. "COUNT()" gives one empty argument, not an empty list.
std::vector<String> frxAggregateParams(const String& S, int Start, int& End) {
  std::vector<String> params;
  bool single = false, dbl = false;
  int depth = 0;
  // Each argument is the run of the text from behind the "(" or "," before
  // it, taken out whole when it ends (not put together a character at a
  // time); -1 before the call's "(".
  int from = -1;
  auto argument = [&](int To) { return from < 0 ? String() : S.mid(from, To - from).trimmed(); };
  // The characters that mean something, each found by the library's own
  // search and looked for again only once passed: the text between them is
  // not read a character at a time.
  static constexpr char16_t kMarks[] = {u'\'', u'"', u'(', u')', u','};
  // -2 means not searched yet and -1 means absent from the rest of the text. As i only grows, a
  // mark once absent stays absent and is not searched for again.
  qsizetype next[5] = {-2, -2, -2, -2, -2};
  const int n = int(S.size());
  End = n - 1;
  int i = Start;
  while (i < n) {
    qsizetype at = -1;
    for (int k = 0; k < 5; ++k) {
      // Positions already found for the other marks may lie inside the quoted run. They do no
      // harm: once the closing quote is passed they are below i, and the next line searches for
      // them anew.
      if ((single && k != 0) || (dbl && k != 1)) continue;  // inside quotes only the closing one counts
      if (next[k] != -1 && next[k] < i) next[k] = S.indexOf(QChar(kMarks[k]), i);
      if (next[k] >= 0 && (at < 0 || next[k] < at)) at = next[k];
    }
    // No mark is left, so the call is unclosed: the last argument takes the rest of the text and
    // End keeps its starting value, the last index.
    if (at < 0) {
      i = n;
      break;
    }
    i = int(at);
    const QChar c = S.at(i);
    if (c == QLatin1Char('\'') && !dbl) {
      single = !single;
    } else if (c == QLatin1Char('"') && !single) {
      dbl = !dbl;
    } else if (!single && !dbl) {
      if (c == QLatin1Char('(')) {
        if (++depth == 1) from = i + 1;
      } else if (c == QLatin1Char(')')) {
        // The break leaves i on the closing parenthesis, so the argument added after the loop
        // stops just before it.
        if (--depth == 0) {
          End = i;
          break;
        }
      } else if (c == QLatin1Char(',') && depth == 1) {
        params.push_back(argument(i));
        from = i + 1;
      }
    }
    ++i;
  }
  params.push_back(argument(i));
  if (params.size() > 3) params.resize(3);
  return params;
}

// ---- items ------------------------------------------------------------------------------

TfrxAggregateItem::TfrxAggregateItem(TfrxReport* AReport, TfrxAggregateFunction AFunction, const String& AExpression)
    : FReport(AReport), FAggregateFunction(AFunction), FExpression(AExpression) {}

// The page-footer flag is worked out here once, and StartKeep and EndKeep depend on it, so the
// parent band must be set through this method.
void TfrxAggregateItem::SetParentBand(TfrxBand* Value) {
  FParentBand = Value;
  FIsPageFooter = dynamic_cast<TfrxPageFooter*>(Value) != nullptr;
}

// A Null row is left out of the count for AVG but counted for the other functions: 10, Null, 20
// gives AVG a count of 2 and a total of 30. The first value replaces a Null total instead of being
// compared or added, so MIN and MAX start from a real value. For AVG the total is the plain sum;
// the division waits until Value.
void TfrxAggregateItem::Accumulate(int& Count, Variant& Total, const Variant& V) const {
  if (!(FAggregateFunction == agAvg && V.IsNull())) ++Count;
  if (Total.IsNull()) {
    Total = V;
    return;
  }
  if (V.IsNull()) return;
  switch (FAggregateFunction) {
    case agSum:
    case agAvg: Total = Total + V; break;
    case agMin:
      if (VarCompare(V, Total) < 0) Total = V;
      break;
    case agMax:
      if (VarCompare(V, Total) > 0) Total = V;
      break;
    case agCount: break;
  }
}

// Adds one row to one of three places: the slot of the current vertical column, the temporary
// total of an open keep block, or the plain total. COUNT evaluates nothing and passes Null, which
// Accumulate still counts.
void TfrxAggregateItem::Calc() {
  if (FBand && !FBand->Visible() && !FCountInvisibleBands) return;
  FReport->SetCurObject(FMemoName);
  Variant v = FAggregateFunction == agCount ? Variant::Null() : FReport->Calc(FExpression);
  // A true result becomes the number 1, so summing a condition adds 1 for a row where it holds.
  if (v.VType() == varBoolean && v.AsBoolean()) v = Variant(1);
  if (FVColumn >= 1) {
    // A total of its own for each vertical column.
    if (FItemsArray.IsNull()) {
      FItemsArray = VarArrayCreate({0, kVColumns}, varVariant);
      FItemsCountArray = VarArrayCreate({0, kVColumns}, varVariant);
      for (int i = 0; i <= kVColumns; ++i) {
        VarArrayPut(FItemsArray, Variant::Null(), {i});
        VarArrayPut(FItemsCountArray, Variant(0), {i});
      }
    }
    int count = VarArrayGet(FItemsCountArray, {FVColumn}).AsInteger();
    Variant total = VarArrayGet(FItemsArray, {FVColumn});
    Accumulate(count, total, v);
    VarArrayPut(FItemsCountArray, Variant(count), {FVColumn});
    VarArrayPut(FItemsArray, total, {FVColumn});
    return;
  }
  if (FKeeping) {
    Accumulate(FTempItemsCount, FTempItemsValue, v);
    return;
  }
  // One step of history, taken just before the plain total changes. After rows of 10 and 5 the
  // total is 15 and the saved one 10, so DeleteValue brings back 10; calling it again changes
  // nothing more.
  FLastCount = FItemsCount;
  FLastValue = FItemsValue;
  Accumulate(FItemsCount, FItemsValue, v);
}

void TfrxAggregateItem::DeleteValue() {
  FItemsCount = FLastCount;
  FItemsValue = FLastValue;
}

void TfrxAggregateItem::Reset() {
  if (FDontReset && FItemsCount != 0) return;
  ClearValues();
}

// Dropping the arrays to Null also sends Value back to the plain total until a column is fed
// again.
void TfrxAggregateItem::ClearValues() {
  FItemsCount = 0;
  FItemsValue = Variant::Null();
  FItemsArray = Variant::Null();
  FItemsCountArray = Variant::Null();
}

// A second call while a block is open does nothing, so the rows already held are not lost.
void TfrxAggregateItem::StartKeep() {
  if (!FIsPageFooter || FKeeping) return;
  FKeeping = true;
  FTempItemsCount = 0;
  FTempItemsValue = Variant::Null();
}

// Merges the held rows into the plain total. A sum of 100 over 4 rows and a held 30 over 2 become
// 130 over 6; AVG merges the same way because sums and not means are stored. For COUNT both values
// are Null and just the counts are added.
void TfrxAggregateItem::EndKeep() {
  if (!FIsPageFooter || !FKeeping) return;
  FKeeping = false;
  FItemsCount += FTempItemsCount;
  if (FItemsValue.IsNull()) {
    FItemsValue = FTempItemsValue;
  } else if (!FTempItemsValue.IsNull()) {
    switch (FAggregateFunction) {
      case agMin:
        if (VarCompare(FTempItemsValue, FItemsValue) < 0) FItemsValue = FTempItemsValue;
        break;
      case agMax:
        if (VarCompare(FTempItemsValue, FItemsValue) > 0) FItemsValue = FTempItemsValue;
        break;
      default: FItemsValue = FItemsValue + FTempItemsValue; break;
    }
  }
}

// The arrays take precedence over the plain total once they exist, whatever FVColumn is. AVG
// checks for a zero count before dividing: 30 over 2 gives 15, and no counted rows give Null,
// which ends as 0.
Variant TfrxAggregateItem::Value() const {
  const bool columns = !FItemsArray.IsNull();
  const int count = columns ? VarArrayGet(FItemsCountArray, {FVColumn}).AsInteger() : FItemsCount;
  const Variant total = columns ? VarArrayGet(FItemsArray, {FVColumn}) : FItemsValue;
  Variant v;
  switch (FAggregateFunction) {
    case agAvg: v = count == 0 || total.IsNull() ? Variant::Null() : Variant(total.AsDouble() / count); break;
    case agCount: v = Variant(count); break;
    default: v = total; break;
  }
  return v.IsNull() ? Variant(0) : v;
}

// ---- the list ----------------------------------------------------------------------------

// The deepest nesting of parentheses, angle brackets and variables the scan
// for totals looks into.
constexpr int kMaxScanDepth = 64;

// One scan lasts for a whole memo, so a variable named in several of its expressions is followed
// once and its calls are added once.
struct TfrxAggregateList::TScan {
  TfrxCustomMemoView* Memo = nullptr;
  TfrxDataBand* DefaultBand = nullptr;
  // Variables already followed: a variable that leads back to itself is
  // examined once.
  QSet<String> Variables;
  // The levels of FindIn open.
  int Depth = 0;
};

struct TfrxAggregateList::TIndex {
  // By parent band, function and expression (trimmed, folded), the items
  // in the order of the list; by parent band and call text, the first.
  QHash<std::pair<std::pair<TfrxBand*, int>, String>, std::vector<TfrxAggregateItem*>> ByCall;
  // A look-up by text has no band or flags to choose by, so one item per text is enough.
  QHash<std::pair<TfrxBand*, String>, TfrxAggregateItem*> ByText;
};

namespace {
// A text as the look-ups compare it: trimmed, case aside.
String LookupKey(const String& Text) {
  // Both the stored and the asked-for text pass through here, which is what lets " <Orders.Qty> "
  // find "<orders.qty>". Spaces inside the text still count.
  String key = Text.trimmed();
  for (QChar& c : key) c = c.toCaseFolded();
  return key;
}
}  // namespace

// Setters of an item do not drop the index, so its parent band and original name must be final
// before the first look-up; AddAggregate sets them before it adds the item.
TfrxAggregateList::TIndex& TfrxAggregateList::Index() {
  if (!FIndex) {
    FIndex = std::make_unique<TIndex>();
    for (const auto& item : FList) {
      FIndex->ByCall[{{item->ParentBand(), int(item->AggregateFunction())}, LookupKey(item->Expression())}].push_back(
          item.get());
      const std::pair<TfrxBand*, String> text{item->ParentBand(), LookupKey(item->OriginalName())};
      if (!FIndex->ByText.contains(text)) FIndex->ByText.insert(text, item.get());
    }
  }
  return *FIndex;
}

TfrxAggregateList::TfrxAggregateList(TfrxReport* AReport) : FReport(AReport) {}

TfrxAggregateList::~TfrxAggregateList() = default;

void TfrxAggregateList::Clear() {
  FList.clear();
  FIndex.reset();
}

// Items are appended to those already listed, so a second call for the same page would list its
// calls twice unless Clear comes between.
void TfrxAggregateList::AddItems(TfrxReportPage* Page) {
  // Nested data bands and the footers of their groups, recursively; the
  // texts of a vertical data band itself (its cells' totals).
  std::function<void(TfrxDataBand*)> scanData = [&](TfrxDataBand* Data) {
    // The data band being visited is passed along as the one that feeds calls naming no band of
    // their own.
    ScanBand(Data->Footer(), Data);
    if (TfrxBand* group = Data->Group())
      for (int i = 0; i < group->SubBands()->Count(); ++i)
        ScanBand(static_cast<TfrxBand*>(group->SubBands()->Items(i))->Footer(), Data);
    for (int i = 0; i < Data->SubBands()->Count(); ++i)
      if (auto* sub = dynamic_cast<TfrxDataBand*>(static_cast<TfrxBand*>(Data->SubBands()->Items(i)))) scanData(sub);
    if (Data->Vertical()) ScanObjects(Data, Data);
  };
  TList* masters = Page->SubBands();
  for (int i = 0; i < masters->Count(); ++i) scanData(static_cast<TfrxDataBand*>(masters->Items(i)));
  TList* verticals = Page->VSubBands();
  for (int i = 0; i < verticals->Count(); ++i) scanData(static_cast<TfrxDataBand*>(verticals->Items(i)));
  // Page-level bands have no data band of their own and borrow the first master; without one there
  // is nothing to feed them. A band the page lacks comes back as null, and ScanBand then does
  // nothing.
  if (masters->Count() == 0) return;
  auto* first = static_cast<TfrxDataBand*>(masters->Items(0));
  ScanBand(Page->FindBand(TfrxPageFooter::StaticClass()), first);
  ScanBand(Page->FindBand(TfrxColumnFooter::StaticClass()), first);
  ScanBand(Page->FindBand(TfrxReportSummary::StaticClass()), first);
}

void TfrxAggregateList::ScanBand(TfrxBand* Band, TfrxDataBand* DefaultBand) {
  // The band and its chain of child bands (a chain never loops: SetChild
  // refuses a circle).
  for (TfrxBand* b = Band; b; b = b->Child()) ScanObjects(b, DefaultBand);
}

void TfrxAggregateList::ScanObjects(TfrxBand* Band, TfrxDataBand* DefaultBand) {
  TList* objects = Band->Objects();
  for (int i = 0; i < objects->Count(); ++i)
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TfrxComponent*>(objects->Items(i))))
      ScanMemo(memo, DefaultBand);
}

// Splits the delimiters at their comma: "[,]" gives "[" and "]". An empty opening delimiter ends
// the method, since searching for it would match everywhere.
void TfrxAggregateList::ScanMemo(TfrxCustomMemoView* Memo, TfrxDataBand* DefaultBand) {
  if (!Memo->AllowExpressions()) return;
  const String delims = Memo->ExpressionDelimiters();
  const int comma = int(delims.indexOf(QLatin1Char(',')));
  const String open = comma < 0 ? delims : delims.left(comma);
  const String close = comma < 0 ? String() : delims.mid(comma + 1).left(255);
  if (open.isEmpty()) return;
  const String text = Memo->Text();
  TScan scan;
  scan.Memo = Memo;
  scan.DefaultBand = DefaultBand;
  int from = 0;
  while (true) {
    const int at = int(text.indexOf(open, from));
    if (at < 0) break;
    // The search result counts from 0 and the bracket function from 1. In "[a] [b]" the first
    // bracket is at 0, so i is 1 and j becomes 3, which as a 0-based index is already the
    // character after "]".
    int i = at + 1, j = 0;
    const String expr = frxGetBrackedVariableW(text, open, close, i, j);
    // An opening bracket that is never closed ends the scan, as it ends the
    // text's own expansion: no expression after it is ever evaluated (and
    // looking again from every later bracket would read the rest of the
    // text once per bracket).
    if (i == j) break;
    FindIn(expr, scan);
    from = j;  // j is the 1-based last character of the closing bracket
  }
}

// True means that the name is a variable, even if nothing was scanned, and FindIn then leaves the
// text alone. The name is recorded before its value is scanned, so two variables that refer to
// each other come to an end. A value that resolves to a data set is not searched for calls.
bool TfrxAggregateList::FollowVariable(const String& Name, TScan& Scan) {
  TfrxVariables* vars = FReport->Variables();
  const int index = vars->IndexOf(Name);
  if (index < 0) return false;
  const String key = Name.toUpper();
  if (Scan.Variables.contains(key)) return true;  // already examined
  Scan.Variables.insert(key);
  const Variant v = vars->Items(index)->Value();
  const String text = v.IsNull() ? String() : VarToStr(v);
  TfrxDataSet* ds = nullptr;
  String field;
  FReport->GetDatasetAndField(text.trimmed(), ds, field);
  if (ds) return true;
  FindIn(text, Scan);
  return true;
}

void TfrxAggregateList::FindIn(const String& Expr, TScan& Scan) {
  // Each parenthesis, angle bracket and variable followed goes a level
  // deeper (and reads its text again to find its end): past a depth no
  // expression reaches, the text is not examined further.
  if (Scan.Depth >= kMaxScanDepth) return;
  ++Scan.Depth;
  const auto leave = ScopeExit([&] { --Scan.Depth; });
  // The whole text is tried as a variable first, so a name containing spaces or signs is found
  // before the loop would cut it into words.
  if (FollowVariable(Expr.trimmed(), Scan)) return;
  const int n = int(Expr.size());
  int i = 0;
  while (i < n) {
    const QChar c = Expr.at(i);
    if (IsSkipped(c)) {
      ++i;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // Quoted text is jumped over, so a call written inside a string makes no item; an unclosed
      // quote ends the scan of this text.
      const int j = int(Expr.indexOf(c, i + 1));
      if (j < 0) return;
      i = j + 1;
    } else if (c == QLatin1Char('(') || c == QLatin1Char('<')) {
      const QChar close = c == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char('>');
      const int j = MatchingBracket(Expr, i, c, close);
      // With no closing bracket, the rest of the text is scanned as if it were all inside.
      if (j < 0) {
        FindIn(Expr.mid(i + 1), Scan);
        return;
      }
      FindIn(Expr.mid(i + 1, j - i - 1), Scan);
      i = j + 1;
    } else {
      int j = i;
      while (j < n && !EndsWord(Expr.at(j))) ++j;
      if (j == i) ++j;  // a lone character that starts nothing
      const String word = Expr.mid(i, j - i);
      const String upper = word.toUpper();
      // The parenthesis must follow the name directly: "SUM (" is not taken as a call.
      if (IsAggregateName(upper) && j < n && Expr.at(j) == QLatin1Char('(')) {
        int end = 0;
        const std::vector<String> params = frxAggregateParams(Expr, j, end);
        AddAggregate(Expr.mid(i, end - i + 1).trimmed(), upper, params, Scan);
        // Goes on behind the whole call, so its arguments are not scanned and an aggregate inside
        // another gets no item. For "SUM(<a>)+1" end is 7 and the scan resumes at 8.
        i = end + 1;
        continue;
      }
      // For another function such as IIF the name is tried as a variable, then i stops at its "(",
      // and the next round scans the arguments for calls.
      if (!IsAggregateName(upper)) FollowVariable(word, Scan);
      i = j;
    }
  }
}

void TfrxAggregateList::AddAggregate(const String& Call, const String& Function, const std::vector<String>& Params,
                                     TScan& Scan) {
  const TfrxAggregateFunction fn = FunctionOf(Function);
  const bool count = fn == agCount;
  auto param = [&](size_t Index) { return Index < Params.size() ? Params[Index] : String(); };
  // COUNT has its arguments one place earlier: "COUNT(Band1, 2)" and "SUM(<a>, Band1, 2)" both
  // give band Band1 and flags 2.
  const String expression = count ? String() : param(0);
  const String bandName = count ? param(0) : param(1);
  const String flagsText = count ? param(1) : param(2);
  auto item = std::make_unique<TfrxAggregateItem>(FReport, fn, expression);
  TfrxDataBand* band = nullptr;
  if (!bandName.isEmpty()) band = dynamic_cast<TfrxDataBand*>(FReport->FindObject(bandName));
  // A name that is missing, unknown or not that of a data band falls back to the default band.
  item->SetBand(band ? band : Scan.DefaultBand);
  const int flags = flagsText.isEmpty() ? 0 : StrToInt(flagsText);
  item->SetCountInvisibleBands(flags & 1);
  item->SetDontReset(flags & 2);
  auto* parent = dynamic_cast<TfrxBand*>(Scan.Memo->Parent());
  // For a memo on a vertical band whose original band is a summary or one of the listed footers,
  // that band becomes the parent, so Reset and GetValue find the item under it. With another
  // original band the vertical one stays.
  if (parent && parent->Vertical() && Scan.Memo->OriginalBand()) {
    TfrxComponent* original = Scan.Memo->OriginalBand();
    if (dynamic_cast<TfrxReportSummary*>(original) || dynamic_cast<TfrxPageFooter*>(original) ||
        dynamic_cast<TfrxFooter*>(original) || dynamic_cast<TfrxGroupFooter*>(original))
      parent = static_cast<TfrxBand*>(original);
  }
  item->SetParentBand(parent);
  item->SetOriginalName(Call);
  item->SetMemoName(Scan.Memo->Name());
  item->Reset();
  FList.push_back(std::move(item));
  FIndex.reset();
}

void TfrxAggregateList::AddValue(TfrxBand* Band, int VColumn) {
  for (auto& item : FList)
    if (item->Band() == Band) {
      // The column must be set before Calc, which picks the total by it. It stays on the item
      // afterwards, so feeding with 0 is what returns to the plain total.
      item->SetVColumn(VColumn);
      item->Calc();
    }
}

void TfrxAggregateList::DeleteValue(TfrxBand* Band) {
  for (auto& item : FList)
    if (item->Band() == Band) item->DeleteValue();
}

void TfrxAggregateList::Reset(TfrxBand* ParentBand) {
  for (auto& item : FList)
    if (item->ParentBand() == ParentBand) item->Reset();
}

void TfrxAggregateList::ClearValues() {
  for (auto& item : FList) item->ClearValues();
}

void TfrxAggregateList::StartKeep() {
  for (auto& item : FList) item->StartKeep();
}

void TfrxAggregateList::EndKeep() {
  for (auto& item : FList) item->EndKeep();
}

Variant TfrxAggregateList::GetValue(TfrxBand* ParentBand, int VColumn, const String& Name, const String& Expression,
                                    TfrxBand* Band, int Flags) {
  const TfrxAggregateFunction fn = FunctionOf(Name);
  const auto found = Index().ByCall.constFind({{ParentBand, int(fn)}, LookupKey(Expression)});
  if (found == Index().ByCall.constEnd()) return Variant(0);
  for (TfrxAggregateItem* item : found.value()) {
    // Calls that differ just in band or flags share one entry, so the candidates are told apart
    // here.
    if (Band && item->Band() != Band) continue;
    if (item->CountInvisibleBands() != bool(Flags & 1) || item->DontReset() != bool(Flags & 2)) continue;
    item->SetVColumn(VColumn);
    return item->Value();
  }
  return Variant(0);
}

Variant TfrxAggregateList::GetValue(TfrxBand* ParentBand, const String& ComplexName, int VColumn) {
  // An absent key gives a null pointer. The Null result lets the caller tell an unknown call from
  // a total of 0.
  TfrxAggregateItem* item = Index().ByText.value({ParentBand, LookupKey(ComplexName)});
  if (!item) return Variant::Null();
  item->SetVColumn(VColumn);
  return item->Value();
}
