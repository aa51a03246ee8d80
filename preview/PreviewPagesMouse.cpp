// The mouse over a prepared page: what the object under it shows and what
// a click on it does.

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "preview/PreviewPages.h"
#include "report/Bands.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/View.h"
#include "report/XMLDocument.h"

#include <QDesktopServices>
#include <QUrl>

// Turns a pointer position over a prepared page into a cursor and hints and, on a click, into a
// jump, an opened link or a drill-down toggle. ObjectOver takes the page out of the cache with
// TakePage, so that handlers which clear the cache cannot destroy it during the search, and gives
// it back through ReturnPage. FCacheGeneration, read before the page is taken, lets ReturnPage
// drop a page whose cache has changed since. Links go through frxOpenURL, which hands accepted
// ones to the replaceable frxUrlOpener.
std::function<bool(const QUrl& Url)> frxUrlOpener = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };

// Accepts http and https with a host and mailto with a path, whatever the case of the scheme. A
// plain file name has no scheme and gives false, as does an empty frxUrlOpener.
bool frxOpenURL(const String& URL) {
  const QUrl url(URL.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const String scheme = url.scheme().toLower();
  const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
  const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
  if (!web && !mail) return false;
  return frxUrlOpener && frxUrlOpener(url);
}

namespace {

// The pointing-hand cursor of the platform.
constexpr int crHandPointCursor = -21;

// A hint holds a short and a long text around a bar: "Total|Sum of all rows" gives "Total" here
// and "Sum of all rows" in LongHint. Without a bar both return the whole hint.
String ShortHint(const String& Hint) {
  const auto bar = Hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? Hint : Hint.left(bar);
}

String LongHint(const String& Hint) {
  const auto bar = Hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? Hint : Hint.mid(bar + 1);
}

}  // namespace

// Relies on GetPage leaving the requested page at the front of the cache. The caller owns the page
// afterwards, and the cache no longer knows it.
std::unique_ptr<TfrxReportPage> TfrxPreviewPages::TakePage(int Index) {
  if (!GetPage(Index)) return nullptr;
  std::unique_ptr<TfrxReportPage> page = std::move(FPageCache.front().second);
  FPageCache.erase(FPageCache.begin());
  return page;
}

void TfrxPreviewPages::ReturnPage(int Index, std::unique_ptr<TfrxReportPage> Page, unsigned Generation) {
  if (!Page || Generation != FCacheGeneration || Index >= GetCount()) return;
  // The page may have been built anew while this one was out; the cached copy then stays and this
  // one is destroyed, so no index appears twice.
  for (const auto& entry : FPageCache)
    if (entry.first == Index) return;
  FPageCache.emplace(FPageCache.begin(), Index, std::move(Page));
}

bool TfrxPreviewPages::ObjectOver(int Index, int X, int Y, int Button, int Shift, double Scale, int OffsetX,
                                  int OffsetY, bool Click, int& Cursor, bool DBClick) {
  if (Index < 0 || Index >= GetCount() || EngineRunning()) return false;
  TfrxReport* report = Report();
  // Messages let the user's input in, which may draw other pages: the
  // status text is cleared before the page is taken.
  if (report) {
    report->SetProgressMessage(String(), false);
    report->SetProgressMessage(String(), true);
  }
  const unsigned generation = FCacheGeneration;
  std::unique_ptr<TfrxReportPage> page = TakePage(Index);
  if (!page) return false;
  // The view and drill pointers found below belong to this page, so it is held until the function
  // ends, on every way out.
  auto giveBack = ScopeExit([&] { ReturnPage(Index, std::move(page), generation); });

  const bool mirror = page->MirrorMargins() && Index % 2 == 1;
  const double ox = OffsetX + Scale * (mirror ? page->RightMargin() : page->LeftMargin()) * fr01cm;
  const double oy = OffsetY + page->TopMargin() * fr01cm * Scale;
  TfrxCustomPreview* preview = report ? report->Preview() : nullptr;
  const bool reportHints = preview && preview->UseReportHints();

  auto mouseInView = [&](TfrxComponent* C) {
    const int l = int(Round(C->AbsLeft() * Scale)) + int(Round(ox));
    const int t = int(Round(C->AbsTop() * Scale)) + int(Round(oy));
    const int r = int(Round((C->AbsLeft() + C->Width()) * Scale)) + int(Round(ox));
    const int b = int(Round((C->AbsTop() + C->Height()) * Scale)) + int(Round(oy));
    // Right and bottom edges are excluded, so of two adjoining objects just one claims the pixel
    // where they meet.
    return X >= l && X < r && Y >= t && Y < b;
  };

  TfrxGroupHeader* drill = nullptr;
  TfrxView* view = nullptr;
  TList* all = page->AllObjects();
  // DrawPage draws from first to last, so going backwards finds the topmost view first.
  for (int i = all->Count() - 1; i >= 0; --i) {
    auto* c = static_cast<TfrxComponent*>(all->Items(i));
    const bool over = mouseInView(c);
    // Only remembered: a header by itself does not end the search, as a view under the pointer may
    // still follow.
    if (auto* header = dynamic_cast<TfrxGroupHeader*>(c); header && header->DrillDown() && over) drill = header;
    auto* v = dynamic_cast<TfrxView*>(c);
    if (!v || !over) {
      if (v && v->ShowHint() && reportHints) preview->SetObjectHint(String(), false);
      continue;
    }
    view = v;
    break;
  }

  if (view) {
    // A view lying on a drill-down header acts for the header, so a click on the header's text
    // toggles the group.
    if (auto* header = dynamic_cast<TfrxGroupHeader*>(view->Parent()); header && header->DrillDown()) drill = header;
    if (view->Cursor() != 0) Cursor = view->Cursor();
    if (!view->URL().isEmpty()) {
      if (report) report->SetProgressMessage(view->URL(), false);
      if (view->Cursor() == 0) Cursor = crHandPointCursor;
    }
    if (!view->Hint().isEmpty() && view->ShowHint() && reportHints) {
      report->SetProgressMessage(LongHint(view->Hint()), true);
      preview->SetObjectHint(ShortHint(view->Hint()), true);
    }
    // A click that belongs to a drill-down header does not reach the view's link or
    // DoPreviewClick; it is handled at the end.
    if (!Click || drill) {
      if (report && report->OnMouseOverObject) report->OnMouseOverObject(view);
    } else {
      const String url = view->URL();
      if (url.startsWith(QLatin1Char('@'))) {
        // A page number; anything else is no link.
        bool ok = false;
        // "@12" shows page 12, while "@x" does nothing.
        const int pageNo = url.mid(1, 255).trimmed().toInt(&ok);
        if (ok && preview) preview->SetPageNo(pageNo);
      } else if (url.startsWith(QLatin1Char('#'))) {
        if (TfrxXMLItem* anchor = FindAnchor(url.mid(1)); anchor && preview) {
          bool pageOk = false, topOk = false;
          // The stored page counts from zero, so page="4" goes to page 5. An unreadable page
          // cancels the jump; an unreadable top just becomes 0.
          const int p = anchor->GetProp(QStringLiteral("page")).toInt(&pageOk);
          const int top = anchor->GetProp(QStringLiteral("top")).toInt(&topOk);
          if (pageOk) preview->SetPosition(p + 1, topOk ? top : 0);
        }
      } else if (!url.isEmpty()) {
        frxOpenURL(url);
      }
      bool modified = false;
      if (report) report->DoPreviewClick(view, Button, TShiftState::FromBits(unsigned(Shift)), modified, DBClick);
      if (modified) {
        // Stores the handler's changes while the page is still held here, before the preview is
        // told to repaint.
        ModifyPage(Index, page.get());
        if (preview) preview->InvalidatePages();
      }
    }
  }

  if (drill) {
    Cursor = crHandPointCursor;
    if (Click && Button == 0 && report) {
      TStringList* state = report->DrillState();
      const String name = drill->DrillName();
      // A name's presence in the list is the group's state: one click adds it, the next removes
      // it, and the report is refreshed to show the result.
      const int at = state->IndexOf(name);
      if (at < 0)
        state->Add(name);
      else
        state->Delete(at);
      if (preview) preview->RefreshReport();
    }
  }
  return view || drill;
}
