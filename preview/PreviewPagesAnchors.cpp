// Anchors and logical page numbers of the prepared pages.

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/SysUtils.h"
#include "preview/PreviewPages.h"
#include "report/XMLDocument.h"

namespace {

// Keeps two lists in the prepared document: anchors, each with a text, a zero-based page and a
// top, and logical page records, looked up by page index. IncLogicalPageNumber appends a record
// with its number, and ResetLogicalPageNumber closes a run by writing its total back into the
// run's records. In a two-pass build the final pass leaves these records alone, so it can read
// totals that were not yet known while the first pass built the pages. Lookups fall back to a
// default when a list, record or number is missing.
int AnchorIntProp(const TfrxXMLItem* Item, const char* Name, int Default = 0) {
  bool ok = false;
  const int v = Item->GetProp(QLatin1StringView(Name)).toInt(&ok);
  return ok ? v : Default;
}

}  // namespace

// ---- anchors ---------------------------------------------------------------------

void TfrxPreviewPages::AddAnchor(const String& Text) {
  const int top = Engine() ? int(Round(Engine()->CurY())) : 0;
  Child("anchors")
      ->Add(QStringLiteral("item"))
      ->SetText(QStringLiteral("text=\"%1\" page=\"%2\" top=\"%3\"").arg(frxStrToXML(Text)).arg(CurPage()).arg(top));
}

TfrxXMLItem* TfrxPreviewPages::FindAnchor(const String& Text) {
  const int at = FXMLDoc->Root()->Find(QStringLiteral("anchors"));
  if (at < 0) return nullptr;
  TfrxXMLItem* anchors = FXMLDoc->Root()->Items(at);
  // Searching backwards makes the latest of several anchors with the same text win; the comparison
  // ignores case.
  for (int i = anchors->Count() - 1; i >= 0; --i)
    if (AnsiCompareText(anchors->Items(i)->GetProp(QStringLiteral("text")), Text) == 0) return anchors->Items(i);
  return nullptr;
}

int TfrxPreviewPages::GetAnchorPage(const String& Text) {
  TfrxXMLItem* anchor = FindAnchor(Text);
  // Stored pages count from zero, so page="4" gives 5; an unknown anchor gives page 1.
  return anchor ? AnchorIntProp(anchor, "page") + 1 : 1;
}

int TfrxPreviewPages::GetAnchorCurPosition() {
  const int at = FXMLDoc->Root()->Find(QStringLiteral("anchors"));
  return at < 0 ? -1 : FXMLDoc->Root()->Items(at)->Count() - 1;
}

void TfrxPreviewPages::ShiftAnchors(int From, int NewTop) {
  const int at = FXMLDoc->Root()->Find(QStringLiteral("anchors"));
  // From is the last anchor to leave alone, in the form GetAnchorCurPosition returns it; -1
  // therefore moves them all.
  if (at < 0 || From < -1) return;
  TfrxXMLItem* anchors = FXMLDoc->Root()->Items(at);
  if (From + 1 >= anchors->Count()) return;
  // Taken before the loop, which overwrites this very top. With tops 700 and 750 and a NewTop of
  // 40, corrY is -660 and the tops become 40 and 90, so the anchors keep their distances.
  const int corrY = NewTop - AnchorIntProp(anchors->Items(From + 1), "top");
  for (int i = From + 1; i < anchors->Count(); ++i) {
    TfrxXMLItem* a = anchors->Items(i);
    a->SetProp(QStringLiteral("page"), QString::number(AnchorIntProp(a, "page") + 1));
    a->SetProp(QStringLiteral("top"), QString::number(AnchorIntProp(a, "top") + corrY));
  }
}

// ---- logical page numbers -------------------------------------------------------------

TfrxXMLItem* TfrxPreviewPages::LogicalPage(int Index) {
  const int at = FXMLDoc->Root()->Find(QStringLiteral("logicalpagenumbers"));
  if (at < 0 || Index < 0) return nullptr;
  TfrxXMLItem* numbers = FXMLDoc->Root()->Items(at);
  return Index < numbers->Count() ? numbers->Items(Index) : nullptr;
}

void TfrxPreviewPages::IncLogicalPageNumber() {
  // The final pass of a two-pass build reads the numbers of the first.
  if (Engine() && Engine()->DoublePass() && Engine()->FinalPass()) return;
  ++FLogicalPageN;
  Child("logicalpagenumbers")
      ->Add(QStringLiteral("page"))
      ->SetProp(QStringLiteral("n"), QString::number(FLogicalPageN));
}

void TfrxPreviewPages::ResetLogicalPageNumber() {
  // FLogicalPageN does not advance in the final pass, so stamping here would overwrite the first
  // pass's totals.
  if (Engine() && Engine()->DoublePass() && Engine()->FinalPass()) return;
  // Walks back from the current page to the one numbered 1: after pages 1, 2, 3 each of the three
  // gets t="3".
  for (int i = CurPage(); i > FFirstPageIndex; --i) {
    TfrxXMLItem* page = LogicalPage(i);
    if (!page) continue;
    page->SetProp(QStringLiteral("t"), QString::number(FLogicalPageN));
    if (page->GetProp(QStringLiteral("n")) == QLatin1StringView("1")) break;
  }
  FLogicalPageN = 0;
}

int TfrxPreviewPages::GetLogicalPageNo() {
  if (TfrxXMLItem* page = LogicalPage(CurPage())) return AnchorIntProp(page, "n");
  return CurPage() - FirstPage() + 1;
}

int TfrxPreviewPages::GetLogicalTotalPages() {
  // A page whose run has not been closed by ResetLogicalPageNumber has no "t" yet and gives 0.
  if (TfrxXMLItem* page = LogicalPage(CurPage())) return AnchorIntProp(page, "t");
  return (Engine() ? Engine()->TotalPages() : GetCount()) - FirstPage();
}
