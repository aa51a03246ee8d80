/*
 * Turns report components into compact XML elements while the engine runs and turns them back into
 * page objects on request. AddSourcePage copies a design page and gives its objects aliases;
 * AddPage and AddObject then write elements named by those aliases, and GetPage rebuilds a page by
 * applying each element's text to the copied object's description. The document, the dictionary
 * and the source pages depend on one another, so Clear empties them together. A design page must
 * go through AddSourcePage before AddPage, or AddPage raises. Between passes, BeginPass sets marks
 * that ClearFirstPassPages cuts back to, and edits that shift or rewrite pages end by emptying the
 * page cache.
 */
#include "preview/PreviewPages.h"

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "preview/DMPClass.h"
#include "preview/Outline.h"
#include "report/Bands.h"
#include "report/DiffAttr.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/Serializer.h"
#include "report/XMLDocument.h"
#include "report/XMLTextBlocks.h"

#include <cmath>

namespace {

bool SameName(const String& A, const char* B) { return A.compare(QLatin1StringView(B), Qt::CaseInsensitive) == 0; }

// Asked for every band written: a page named by its source page ("page0")
// is told by its length.
bool IsFullPageName(const String& Name) {
  constexpr qsizetype kReportPage = sizeof("TfrxReportPage") - 1, kDMPPage = sizeof("TfrxDMPPage") - 1;
  if (Name.size() != kReportPage && Name.size() != kDMPPage) return false;
  return SameName(Name, "TfrxReportPage") || SameName(Name, "TfrxDMPPage");
}

// An attribute as a number; Default when it is absent.
double FloatProp(const TfrxXMLItem* Item, const char* Name, double Default) {
  const String n = QLatin1StringView(Name);
  if (!Item->PropExists(n)) return Default;
  // A value that is present but does not parse counts as absent, so one bad number does not stop
  // the caller's loop.
  try {
    return frxStrToFloat(Item->GetProp(n));
  } catch (const Exception&) {
    return Default;
  }
}

int IntProp(const TfrxXMLItem* Item, const char* Name, int Default = 0) {
  bool ok = false;
  const int v = Item->GetProp(QLatin1StringView(Name)).toInt(&ok);
  return ok ? v : Default;
}

// The source object of an element's name, looked up in the dictionary once
// for a run of elements sharing one name's characters: the bands of a page
// are written with their source object's alias, one text shared by all.
class TfrxSourceOfName {
 public:
  explicit TfrxSourceOfName(const TfrxDictionary& Dictionary) : FDictionary(Dictionary) {}
  // Name must stay alive until the next call.
  TfrxComponent* operator()(const String& Name) {
    // Compares the address and length of the characters, not the characters themselves. Two equal
    // texts in different buffers only cost one more lookup. A failed lookup is remembered too, so
    // a run of unknown names asks the dictionary once.
    if (!FLast || Name.constData() != FLast->constData() || Name.size() != FLast->size()) {
      FSource = FDictionary.GetObject(Name);
      FLast = &Name;
    }
    return FSource;
  }

 private:
  const TfrxDictionary& FDictionary;
  const String* FLast = nullptr;
  TfrxComponent* FSource = nullptr;
};

// The longest tag of a prepared-report file, in bytes: room for a picture of
// tens of megabytes in the picture store, while a damaged file with a text of
// hundreds of megabytes is refused ("Invalid file format") before it is held,
// drawn and saved again.
constexpr Int64 kMaxTagLength = Int64(64) << 20;

}  // namespace

TfrxPreviewPages::TfrxPreviewPages(TfrxReport* AReport)
    : TfrxCustomPreviewPages(AReport),
      FDictionary(std::make_unique<TfrxDictionary>()),
      FPictureCache(std::make_unique<TfrxPictureCache>()),
      FXMLDoc(std::make_unique<TfrxXMLDocument>()),
      FTextBlocks(std::make_unique<TfrxXMLTextBlocks>()) {
  // The outline is handed this object while it is still being constructed; the members built in
  // the initializer list, the document among them, already exist by then.
  SetOutline(std::make_unique<TfrxOutline>(this));
  FXMLDoc->Root()->SetName(QStringLiteral("preparedreport"));
  FXMLDoc->SetMaxTagLength(kMaxTagLength);
  SetCurPage(-1);
  // The first store made for a report wins; a second one can work beside it without replacing it.
  if (AReport && !AReport->PreviewPages()) AReport->SetPreviewPages(this);
}

TfrxPreviewPages::~TfrxPreviewPages() {
  // Both links are cleared only when they still point here, so destroying a secondary store leaves
  // the report's own one in place.
  if (Report() && Report()->PreviewPages() == this) Report()->SetPreviewPages(nullptr);
  if (Report() && Report()->Preview() && Report()->Preview()->PreviewPages() == this)
    Report()->Preview()->SetPreviewPages(nullptr);
  ClearPageCache();
  ClearSourcePages();
}

// ---- access --------------------------------------------------------------------

TfrxXMLItem* TfrxPreviewPages::Child(const char* Name) { return FXMLDoc->Root()->FindItem(QLatin1StringView(Name)); }

TfrxXMLItem* TfrxPreviewPages::PagesItem() {
  // The element is remembered because nearly every method asks for it. Clear has to reset the
  // pointer, since it leads into the document being emptied.
  if (!FPagesItem) FPagesItem = Child("previewpages");
  return FPagesItem;
}

int TfrxPreviewPages::GetCount() { return PagesItem()->Count(); }

TfrxXMLItem* TfrxPreviewPages::CurXMLPage() {
  const int cur = CurPage();
  // CurPage can be -1 (no page yet) or lie past the end after deletions; both give null, which
  // callers take as nothing to do.
  return cur >= 0 && cur < GetCount() ? PagesItem()->Items(cur) : nullptr;
}

int TfrxPreviewPages::GetCurPosition() {
  TfrxXMLItem* page = CurXMLPage();
  // This is also the index the next top-level object will get, so a position taken here and passed
  // later to CutObjects cuts what was added in between.
  return page ? page->Count() : 0;
}

// Without an engine there is no later pass to rewrite the objects, so they are written as in a
// final pass.
bool TfrxPreviewPages::FinalPass() const { return !Engine() || Engine()->FinalPass(); }

bool TfrxPreviewPages::EngineRunning() const { return Engine() && Engine()->Running(); }

std::vector<int> TfrxPreviewPages::PageCacheKeys() const {
  std::vector<int> keys;
  for (const auto& entry : FPageCache) keys.push_back(entry.first);
  return keys;
}

int TfrxPreviewPages::DeltaPageIndex(const String& Name) {
  // Two negative results are kept apart: -1 is a page stored whole, -2 a name that is no page at
  // all. "page7" gives 7, while "page", "page7x" and "page-1" give -2.
  if (IsFullPageName(Name)) return -1;
  if (Name.size() < 5 || !Name.startsWith(QLatin1StringView("page"), Qt::CaseInsensitive)) return -2;
  const String digits = Name.mid(4, 5);
  bool ok = false;
  const int n = digits.toInt(&ok);
  return ok && n >= 0 ? n : -2;
}

int TfrxPreviewPages::SourcePageIndex(TfrxReportPage* Page) const {
  // Relies on the link from copy to design page that AddSourcePage sets and Finish removes; after
  // Finish a design page is no longer found here.
  for (size_t i = 0; i < FSourcePages.size(); ++i)
    if (FSourcePages[i]->OriginalComponent() == Page) return int(i);
  return -1;
}

// ---- lifetime --------------------------------------------------------------------

void TfrxPreviewPages::ClearPageCache() {
  FPageCache.clear();
  // The new number lets a holder of a page taken out of the cache see that the pages have changed
  // since, so that a stale page is not put back.
  ++FCacheGeneration;
}

void TfrxPreviewPages::ClearSourcePages() {
  FSourcePages.clear();
  FSourcePagesSaved.clear();
  // The descriptions are keyed by the addresses of source objects that have just been freed. A new
  // object could get the same address, so the map must not outlive them.
  FDescriptions.clear();
}

void TfrxPreviewPages::Clear() {
  ClearPageCache();
  ClearSourcePages();
  // The outline's current item is an element of the document, so it is let go before the document
  // is emptied.
  Outline()->SetCurItem(nullptr);
  FXMLDoc->Clear();
  FTextBlocks->Release();
  FPagesItem = nullptr;
  // The dictionary's entries point at source objects already freed above, so it has to be emptied
  // in the same call.
  FDictionary->Clear();
  FPictureCache->Clear();
  SetCurPage(-1);
  FXMLSize = 0;
  FLastY = 0;
  FLogicalPageN = 0;
  FFirstPageIndex = -1;
  FCheckOnLoad = false;
}

void TfrxPreviewPages::Initialize() {
  if (!Report()) return;
  // The temporary directory and the file cache choice are taken from the report's options here,
  // before pages are built; later changes to the options are not picked up until the next call.
  FPictureCache->SetUseFileCache(Report()->PreviewOptions()->PictureCacheInFile());
  FPictureCache->SetTempDir(Report()->EngineOptions()->TempDir());
  FXMLDoc->SetTempDir(Report()->EngineOptions()->TempDir());
  Report()->InternalOnProgressStart(ptRunning);
}

void TfrxPreviewPages::Finish() {
  FLastY = 0;
  ClearPageCache();
  FSourcePagesSaved.clear();
  FTextBlocks->Release();
  // The copies outlive the build, but the design pages may not, so the links back to them are cut.
  // AddPage for the same design page then needs a new AddSourcePage first.
  for (auto& page : FSourcePages) page->SetOriginalComponent(nullptr);
  if (Report()) Report()->InternalOnProgressStop(ptRunning);
}

// ---- source pages ------------------------------------------------------------------

void TfrxPreviewPages::AddSourcePage(TfrxReportPage* Page) {
  // Saved streams are indexed by source page, so they are dropped whenever that list or a page in
  // it changes.
  FSourcePagesSaved.clear();
  std::vector<std::pair<TfrxComponent*, TfrxComponent*>> pairs;
  std::function<void(TfrxComponent*, TfrxComponent*)> copyTree = [&](TfrxComponent* C, TfrxComponent* ParentCopy) {
    // An object that does not show in the preview gets no copy, and its children are not visited.
    // It is still noted, with a null copy, so that the second step can let it add source objects
    // of its own.
    if (!C->frComponentStyle().Contains(csPreviewVisible)) {
      pairs.emplace_back(C, nullptr);
      return;
    }
    // Only the root copy is owned by the smart pointer until it enters FSourcePages. A child is
    // released at once, because its parent would otherwise free it a second time.
    std::unique_ptr<TfrxComponent> held(C->ClassType()->CreateAs<TfrxComponent>(ParentCopy));
    TfrxComponent* copy = held.get();
    if (ParentCopy) (void)held.release();  // the parent copy frees it
    auto* picture = dynamic_cast<TfrxPictureView*>(C);
    const bool stored = picture && picture->IsPictureStored();
    // The flag is off while the copy is assigned. The guard puts it back when this call of
    // copyTree ends, also when the assignment or the copying of a child throws.
    if (picture) picture->SetIsPictureStored(false);
    auto restore = ScopeExit([&] {
      if (picture) picture->SetIsPictureStored(stored);
    });
    copy->Assign(C);
    copy->SetName(C->Name());
    pairs.emplace_back(C, copy);
    if (!ParentCopy) FSourcePages.emplace_back(static_cast<TfrxReportPage*>(held.release()));
    for (int i = 0; i < C->Objects()->Count(); ++i) copyTree(static_cast<TfrxComponent*>(C->Objects()->Items(i)), copy);
  };
  copyTree(Page, nullptr);
  TfrxReportPage* pageCopy = FSourcePages.back().get();
  pageCopy->SetOriginalComponent(Page);
  const int n = int(FSourcePages.size()) - 1;

  TfrxXMLSerializer serializer(nullptr);
  // Starts at 1 because pair 0 is the page itself, which is found by index and needs no alias.
  // Naming waits until the whole tree is copied.
  for (size_t k = 1; k < pairs.size(); ++k) {
    auto [c, copy] = pairs[k];
    if (!copy) {
      c->AddSourceObjects();
      continue;
    }
    // The links run both ways: WriteObject goes from design object to copy to find what differs,
    // and BandExists goes from copy to design object to recognise a band.
    c->SetOriginalComponent(copy);
    copy->SetOriginalComponent(c);
    // The base name must be read here, because further down the same property is overwritten with
    // the object's serialized description. A band gets "b"; another object gets its first letter
    // in lower case, so "Memo" gives "m".
    const String base = dynamic_cast<TfrxBand*>(copy) ? QStringLiteral("b") : copy->BaseName().left(1).toLower();
    // The full name ties the alias to its page: object Memo1 on the first source page is entered
    // as "Page0.Memo1".
    const String alias = FDictionary->AddUnique(base, QStringLiteral("Page%1.%2").arg(n).arg(copy->Name()), copy);
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(copy)) {
      // The data link is cleared before the description is written below, so that rebuilt pages do
      // not carry a reference to the data set.
      memo->SetDataSet(nullptr);
      memo->SetDataField(String());
    }
    // From here on BaseName holds the text that DoObjects starts from. With csDefaultDiff it is
    // the class name alone, so the final pass must write such an object with AllDiff to have
    // everything.
    copy->SetBaseName(copy->frComponentStyle().Contains(csDefaultDiff) ? copy->ClassName()
                                                                       : serializer.WriteComponentStr(copy));
    copy->SetAliasName(alias);
    c->SetAliasName(alias);
  }
}

void TfrxPreviewPages::AddToSourcePage(TfrxComponent* Obj) {
  // The object joins the most recently added source page; without one the call does nothing and
  // the object gets no alias.
  if (FSourcePages.empty()) return;
  FSourcePagesSaved.clear();
  TfrxReportPage* page = FSourcePages.back().get();
  auto* copy = Obj->ClassType()->CreateAs<TfrxComponent>(page);
  copy->Assign(Obj);
  // The copy needs a name of its own before the alias is made, since that name becomes part of the
  // dictionary entry and of every object rebuilt from it.
  copy->CreateUniqueName();
  // As in AddSourcePage, the alias has to be made before SetBaseName replaces the base name it
  // starts with.
  const String alias =
      FDictionary->AddUnique(copy->BaseName().left(1).toLower(),
                             QStringLiteral("Page%1.%2").arg(int(FSourcePages.size()) - 1).arg(copy->Name()), copy);
  TfrxXMLSerializer serializer(nullptr);
  copy->SetBaseName(copy->frComponentStyle().Contains(csDefaultDiff) ? copy->ClassName()
                                                                     : serializer.WriteComponentStr(copy));
  Obj->SetOriginalComponent(copy);
  copy->SetAliasName(alias);
  Obj->SetAliasName(alias);
}

void TfrxPreviewPages::UpdatePageDimensions(TfrxReportPage* Page, double Width, double Height) {
  const int i = SourcePageIndex(Page);
  if (i < 0) return;
  TfrxReportPage* source = FSourcePages[size_t(i)].get();
  // The stream saved from this source page still holds the old paper size, and later pages would
  // be built from it.
  FSourcePagesSaved.clear();
  source->SetPaperSize(256);
  source->SetPaperWidth(Width / fr01cm);
  source->SetPaperHeight(Height / fr01cm);
}

// ---- building -------------------------------------------------------------------------

void TfrxPreviewPages::UnloadPages() {
  TfrxReport* report = Report();
  if (!report || !report->EngineOptions()->UseFileCache()) return;
  // MaxMemSize counts megabytes. The product is taken in 64 bits because a setting of 2048 gives
  // 2147483648, one more than an int can hold.
  if (Int64(FXMLSize) <= Int64(report->EngineOptions()->MaxMemSize()) * 1048576) return;
  TfrxXMLItem* pages = PagesItem();
  // Starts at the last page but one, so the page still being written stays in memory.
  for (int i = pages->Count() - 2; i >= 0; --i) {
    TfrxXMLItem* item = pages->Items(i);
    if (!item->Unloadable()) continue;  // the first two pages stay
    // Pages are unloaded from the end backwards, so an unloaded page means that earlier rounds
    // have dealt with those before it.
    if (!item->Loaded()) break;
    FXMLDoc->UnloadItem(item);
  }
  // The counter measures what was written since the last unloading, not the size of the whole
  // document.
  FXMLSize = 0;
}

void TfrxPreviewPages::AddPage(TfrxReportPage* Page) {
  FPagesItem = Child("previewpages");
  UnloadPages();
  SetCurPage(CurPage() + 1);
  // With CurPage at 2 and five pages, the next page is number 3 and already exists. Unless the
  // action is apAdd it is written over: no element is added, and the logical page number does not
  // move.
  if (CurPage() < GetCount() && AddPageAction() != apAdd) return;
  const int source = SourcePageIndex(Page);
  if (source < 0) RaiseMsg<EInvalidOperation>("The page %1 has no source page", Page ? Page->Name() : String());
  TfrxXMLItem* item = FPagesItem->Add(QStringLiteral("page") + QString::number(source));
  if (GetCount() > 2) item->SetUnloadable(true);
  if (Report()) Report()->InternalOnProgress(ptRunning, CurPage() + 1);
  // apAdd holds for one page only; the next call goes back to writing over existing pages.
  SetAddPageAction(apWriteOver);
  // The new element was appended at the end, which need not be right after the former current
  // page.
  SetCurPage(GetCount() - 1);
  IncLogicalPageNumber();
}

void TfrxPreviewPages::WriteObject(TfrxXMLItem* Parent, TfrxComponent* C, bool IsOriginalPage) {
  // Leaving out an object leaves out its children as well, because they are written only from
  // inside its own element.
  if (!C->Visible() || !C->frComponentStyle().Contains(csPreviewVisible)) return;
  TfrxXMLItem* item = Parent->Add();
  TfrxComponent* source = C->OriginalComponent();
  String text;
  // An object without a source copy, or one on a page stored whole, is written under its class
  // name with all its properties. DoObjects finds no dictionary entry for such a name and reads it
  // from the text alone.
  if (!source || IsOriginalPage) {
    item->SetName(C->ClassName());
    text = C->AllDiff(nullptr);
  } else {
    item->SetName(C->AliasName());
    // A first pass keeps its pages only to count them: the diff is enough.
    if (FinalPass() && C->frComponentStyle().Contains(csDefaultDiff))
      text = C->AllDiff(source);
    else
      text = C->Diff(source);
  }
  // The store keeps the characters alone, end to end in its blocks: a
  // difference is made with room to grow (frxAddDiffAttr), and a long report
  // holds a million of them. Its room goes on to the next difference.
  item->SetText(FTextBlocks->Keep(text));
  frxKeepDiffRoom(std::move(text));
  // An estimate for UnloadPages to compare with its limit; the children add their own share as
  // they are written below.
  FXMLSize += int(item->Name().size() + item->Text().size() + sizeof(TfrxXMLItem) + 16);
  const int count = C->Objects()->Count();
  item->Reserve(count);
  for (int i = 0; i < count; ++i)
    WriteObject(item, static_cast<TfrxComponent*>(C->Objects()->Items(i)), IsOriginalPage);
}

void TfrxPreviewPages::AddObject(TfrxComponent* Obj) {
  TfrxXMLItem* page = CurXMLPage();
  if (!page || !Obj) return;
  ++FContentChanges;
  // A page stored whole, such as one changed by ModifyPage, is read back without aliases, so
  // objects added to it have to be complete too.
  WriteObject(page, Obj, IsFullPageName(page->Name()));
}

void TfrxPreviewPages::AddPicture(TfrxPictureView* Picture) { FPictureCache->AddPicture(Picture); }

void TfrxPreviewPages::CutObjects(int APosition) {
  TfrxXMLItem* page = CurXMLPage();
  // AddItem moves an element out of the page, so the same index is read again until the page is
  // short enough. With 10 objects and APosition 7, objects 7, 8 and 9 move in that order; a
  // negative position moves nothing.
  if (!page) return;
  TfrxXMLItem* cutted = Child("cutted");
  ++FContentChanges;
  while (APosition >= 0 && page->Count() > APosition) cutted->AddItem(page->Items(APosition));
}

void TfrxPreviewPages::PasteObjects(double X, double Y) {
  TfrxXMLItem* cutted = Child("cutted");
  TfrxXMLItem* page = CurXMLPage();
  if (cutted->Count() > 0 && page) {
    ++FContentChanges;
    const double leftX = FloatProp(cutted->Items(0), "l", 0);
    const double topY = FloatProp(cutted->Items(0), "t", 0);
    // The first cut object lands exactly at (X, Y) and the others keep their distance from it. If
    // it stood at top 700 and Y is 50, the shift is -650, and an object at 720 goes to 70.
    const double corrX = X - leftX, corrY = Y - topY;
    while (cutted->Count() > 0) {
      TfrxXMLItem* item = cutted->Items(0);
      item->SetProp(QStringLiteral("l"), FloatToStr(FloatProp(item, "l", 0) + corrX));
      item->SetProp(QStringLiteral("t"), FloatToStr(FloatProp(item, "t", 0) + corrY));
      page->AddItem(item);
    }
  }
  // The element goes whether or not there was a page to paste into, so a cut can be pasted once,
  // and the next cut does not meet leftovers.
  delete cutted;
}

bool TfrxPreviewPages::BandExists(TfrxBand* Band) {
  TfrxXMLItem* page = CurXMLPage();
  if (!page) return false;
  // Asked at every page's end over all its objects: the band's kind is told
  // once, and each object's by its class information.
  TClass footer = nullptr;
  if (Band && Band->InheritsFrom(TfrxPageFooter::StaticClass()))
    footer = TfrxPageFooter::StaticClass();
  else if (Band && Band->InheritsFrom(TfrxColumnFooter::StaticClass()))
    footer = TfrxColumnFooter::StaticClass();
  TfrxSourceOfName sourceOf(*FDictionary);
  for (int i = 0; i < page->Count(); ++i) {
    TfrxComponent* s = sourceOf(page->Items(i)->Name());
    if (!s) continue;
    // A band is recognised by its design object, reached through the source copy. For page and
    // column footers the next test accepts another footer of the same kind as well.
    if (s->OriginalComponent() == Band) return true;
    if (footer && s->InheritsFrom(footer)) return true;
  }
  return false;
}

double TfrxPreviewPages::GetLastY(double ColumnPosition) {
  double result = 0;
  TfrxXMLItem* page = CurXMLPage();
  TfrxSourceOfName sourceOf(*FDictionary);
  for (int i = 0; page && i < page->Count(); ++i) {
    TfrxXMLItem* item = page->Items(i);
    TfrxComponent* s = sourceOf(item->Name());
    // Page footers and overlays do not count, as they do not push the following bands down. Names
    // without a source object give null and drop out here too.
    if (!dynamic_cast<TfrxBand*>(s) || dynamic_cast<TfrxPageFooter*>(s) || dynamic_cast<TfrxOverlay*>(s)) continue;
    // An element omits a coordinate that equals its source's, so the missing value comes from the
    // source object and not from zero.
    const double x = FloatProp(item, "l", s->Left());
    // Position 0 takes every column. Otherwise a band counts when its left edge matches within
    // 0.001, while page headers and report titles count for every column. For a column at 360, a
    // data band at 0 is passed over but a page header there is not.
    if (ColumnPosition == 0 || std::fabs(ColumnPosition - x) < 0.001 || dynamic_cast<TfrxPageHeader*>(s) ||
        dynamic_cast<TfrxReportTitle*>(s)) {
      const double y = FloatProp(item, "t", s->Top()) + FloatProp(item, "h", s->Height());
      if (y > result) result = y;
    }
  }
  // Pages taken over by AddFrom are stored whole, and their class names lead to no source object.
  // The height AddFrom remembered stands in for them.
  if (result == 0 && FLastY > 0) return FLastY;
  return result;
}

void TfrxPreviewPages::BeginPass() {
  // Marks what existed before the pass. With 3 pages, the last holding 12 objects, the marks are 2
  // and 12, and ClearFirstPassPages then drops later pages and cuts page 2 back to 12 objects. An
  // empty store gives -1.
  FFirstPageIndex = GetCount() - 1;
  if (FFirstPageIndex >= 0) {
    FFirstObjectIndex = PagesItem()->Items(FFirstPageIndex)->Count();
    FFirstOutlineIndex = Child("outline")->Count();
  }
  ResetLogicalPageNumber();
}

void TfrxPreviewPages::ClearFirstPassPages() {
  ClearPageCache();
  Outline()->SetCurItem(nullptr);
  if (FFirstPageIndex >= GetCount()) FFirstPageIndex = GetCount() - 1;  // pages deleted since the pass began
  if (FFirstPageIndex == -1) {
    TfrxXMLItem* root = FXMLDoc->Root();
    for (int i = 0; i < root->Count(); ++i) {
      TfrxXMLItem* item = root->Items(i);
      // The elements are emptied but stay in the root, so the remembered pages element remains
      // valid. Anchors and logical page numbers keep what the dropped pass recorded.
      if (!SameName(item->Name(), "anchors") && !SameName(item->Name(), "logicalpagenumbers")) item->Clear();
    }
  } else {
    TfrxXMLItem* pages = PagesItem();
    TfrxXMLItem* first = pages->Items(FFirstPageIndex);
    // The page may have been moved to the temporary file meanwhile; its objects must be in memory
    // before they can be counted and cut.
    if (!first->Loaded()) FXMLDoc->LoadItem(first);
    while (first->Count() > FFirstObjectIndex) delete first->Items(first->Count() - 1);
    while (pages->Count() > FFirstPageIndex + 1) delete pages->Items(pages->Count() - 1);
    TfrxXMLItem* outline = Child("outline");
    while (outline->Count() > FFirstOutlineIndex) delete outline->Items(outline->Count() - 1);
  }
  ResetLogicalPageNumber();
  SetCurPage(FFirstPageIndex);
  FXMLSize = 0;
}

// ---- pages back as objects --------------------------------------------------------------

void TfrxPreviewPages::DoObjects(TfrxXMLItem* Item, TfrxComponent* Owner, TfrxXMLSerializer& Serializer) {
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    TfrxComponent* source = FDictionary->GetObject(child->Name());
    TfrxComponent* obj;
    if (source) {
      const String base = source->BaseName();
      auto& entry = FDescriptions[source];
      // A description is split again only when the source's text has changed. Comparing addresses
      // is enough because the entry keeps its own reference to the text, so that buffer cannot be
      // freed and reused for another.
      if (!entry.second || entry.first.constData() != base.constData() || entry.first.size() != base.size()) {
        entry.second = std::make_unique<TfrxComponentDescription>(frxSplitComponentStr(base));
        entry.first = base;
      }
      obj = Serializer.ReadComponent(Owner, *entry.second, child->Text(), true);
      obj->SetName(source->Name());
      if (obj->InheritsFrom(TfrxPictureView::StaticClass())) {
        auto* picture = static_cast<TfrxPictureView*>(obj);
        // Picture data is not part of the element when the picture cache holds it, so a picture
        // that comes out empty is filled from there.
        if (picture->Picture()->Empty()) FPictureCache->GetPicture(picture);
      }
    } else {
      obj = Serializer.ReadComponentStr(Owner, child->Name() + QLatin1Char(' ') + child->Text(), true);
    }
    if (!obj) continue;
    if (obj->Parent() != Owner) obj->SetParent(Owner);
    DoObjects(child, obj, Serializer);
  }
}

TfrxReportPage* TfrxPreviewPages::BuildPage(TfrxXMLItem* Item) {
  const String name = Item->Name();
  std::unique_ptr<TfrxReportPage> page;
  // A page stored whole carries its own properties and objects, so neither source pages nor the
  // dictionary are needed. Ownership of the result passes to the caller in both branches.
  if (IsFullPageName(name)) {
    if (SameName(name, "TfrxDMPPage"))
      page = std::make_unique<TfrxDMPPage>(nullptr);
    else
      page = std::make_unique<TfrxReportPage>(nullptr);
    TfrxXMLSerializer serializer(nullptr);
    serializer.ReadRootComponent(page.get(), Item);
    return page.release();
  }
  const int index = DeltaPageIndex(name);
  // The index comes from the element's name, which may have been read from a file, so it is
  // checked before it is used to reach a source page.
  if (index < 0 || index >= int(FSourcePages.size())) RaiseMsg<TfrxInvalidXMLException>(SfrxInvalidFileFormat);
  TfrxReportPage* source = FSourcePages[size_t(index)].get();
  if (dynamic_cast<TfrxDMPPage*>(source))
    page = std::make_unique<TfrxDMPPage>(nullptr);
  else
    page = std::make_unique<TfrxReportPage>(nullptr);
  if (EngineRunning()) {
    page->Assign(source);
  } else {
    // What Assign does, with the source page saved once.
    if (FSourcePagesSaved.size() < FSourcePages.size()) FSourcePagesSaved.resize(FSourcePages.size());
    QByteArray& saved = FSourcePagesSaved[size_t(index)];
    if (saved.isEmpty()) {
      TMemoryStream stream;
      // The qualified call runs TfrxComponent's own version even if a page class overrides it; the
      // matching load below is qualified in the same way.
      source->TfrxComponent::SaveToStream(&stream, false, true);
      saved = stream.Bytes();
    }
    TMemoryStream stream(saved);
    page->TfrxComponent::LoadFromStream(&stream);
  }
  page->SetName(source->Name());
  TfrxXMLSerializer serializer(nullptr);
  DoObjects(Item, page.get(), serializer);
  return page.release();
}

TfrxReportPage* TfrxPreviewPages::GetPage(int Index) {
  if (GetCount() == 0 || Index < 0 || Index >= GetCount()) return nullptr;
  const bool running = EngineRunning();
  for (size_t k = 0; k < FPageCache.size(); ++k) {
    if (FPageCache[k].first != Index) continue;
    if (!running) {
      // A page found in the cache changes places with the first entry, which keeps it away from
      // the back, where pages are evicted.
      std::swap(FPageCache[k], FPageCache[0]);
      return FPageCache[0].second.get();
    }
    FPageCache.erase(FPageCache.begin() + std::ptrdiff_t(k));  // pages change while the engine runs
    break;
  }
  TfrxXMLItem* item = PagesItem()->Items(Index);
  if (!item->Loaded()) {
    FXMLDoc->LoadItem(item);
    if (FCheckOnLoad) {
      // A damaged page goes back out of memory, so it is checked again
      // (and refused again) the next time.
      bool checked = false;
      auto unload = ScopeExit([&] {
        if (!checked) item->Clear();
      });
      CheckPage(item);
      checked = true;
    }
  }
  std::unique_ptr<TfrxReportPage> page(BuildPage(item));
  page->AlignChildren();
  TfrxReportPage* result = page.get();
  FPageCache.emplace(FPageCache.begin(), Index, std::move(page));
  // The size test below keeps the page just built even when the limit is 0, since its pointer is
  // about to be returned.
  const int limit = Report() ? Report()->PreviewOptions()->PagesInCache() : 50;
  if (FPageCache.size() > 1 && int(FPageCache.size()) > limit) {
    const int evicted = FPageCache.back().first;
    // With the file cache on, the evicted page's element leaves memory too. The index is checked
    // because pages may have been deleted, and the first two pages or a modified one are not
    // unloadable.
    if (Report() && Report()->EngineOptions()->UseFileCache() && evicted < GetCount()) {
      TfrxXMLItem* e = PagesItem()->Items(evicted);
      if (e->Unloadable()) FXMLDoc->UnloadItem(e);
    }
    FPageCache.pop_back();
  }
  return result;
}

QPoint TfrxPreviewPages::GetPageSize(int Index) {
  if (Index < 0 || Index >= GetCount()) return QPoint(0, 0);
  TfrxXMLItem* item = PagesItem()->Items(Index);
  TfrxReportPage* page = nullptr;
  // For an ordinary page the size comes from its source page, so measuring a long report builds no
  // pages. Only a page stored whole has to be built.
  const int source = DeltaPageIndex(item->Name());
  if (source == -1)
    page = GetPage(Index);
  else if (source >= 0 && source < int(FSourcePages.size()))
    page = FSourcePages[size_t(source)].get();
  if (!page) return QPoint(0, 0);
  return QPoint(int(Round(page->Width())), int(Round(page->Height())));
}

// ---- editing ------------------------------------------------------------------------------

void TfrxPreviewPages::AddEmptyPage(int Index) {
  if (GetCount() == 0 || Index < 0 || Index >= GetCount()) return;
  TfrxXMLItem* pages = PagesItem();
  auto* item = new TfrxXMLItem;
  // Taking over the name ties the new page to the same source page, so it has the same paper but
  // no objects. It goes in before the page at Index.
  item->SetName(pages->Items(Index)->Name());
  pages->InsertItem(Index, item);
  // Cached pages are keyed by index, and every page from Index on has just moved up by one.
  ClearPageCache();
}

void TfrxPreviewPages::DeletePage(int Index) {
  // The last remaining page cannot be deleted.
  if (GetCount() < 2 || Index < 0 || Index >= GetCount()) return;
  delete PagesItem()->Items(Index);
  ClearPageCache();
}

void TfrxPreviewPages::ModifyPage(int Index, TfrxReportPage* Page) {
  if (Index < 0 || Index >= GetCount() || !Page) return;
  TfrxXMLItem* item = PagesItem()->Items(Index);
  // The page now differs from any copy in the temporary file, so it stays in memory from here on.
  item->SetUnloadable(false);
  item->Clear();
  // Has to follow Clear: an element not marked as loaded would be read from the document's file
  // again by GetPage, over the new content.
  item->SetLoaded(true);
  TfrxXMLSerializer serializer(nullptr);
  serializer.WriteRootComponent(Page, true, item);
  ClearPageCache();
}

void TfrxPreviewPages::AddFrom(TfrxReport* AReport) {
  auto* other = AReport ? dynamic_cast<TfrxPreviewPages*>(AReport->PreviewPages()) : nullptr;
  // Adding a store to itself would lengthen the list while it is being walked, so the call does
  // nothing.
  if (!other || other == this) return;
  const int pageOffset = GetCount();
  for (int i = 0; i < other->GetCount(); ++i) {
    TfrxReportPage* page = other->GetPage(i);
    TfrxXMLItem* item = PagesItem()->Add();
    TfrxXMLSerializer serializer(nullptr);
    // Pages are copied whole, not as aliases, because the other store's aliases mean nothing in
    // this dictionary.
    serializer.WriteRootComponent(page, true, item);
  }
  const int otherAnchors = other->XMLDoc()->Root()->Find(QStringLiteral("anchors"));
  if (otherAnchors >= 0) {
    TfrxXMLItem* from = other->XMLDoc()->Root()->Items(otherAnchors);
    TfrxXMLItem* to = Child("anchors");
    for (int i = 0; i < from->Count(); ++i) {
      TfrxXMLItem* a = to->Add(QStringLiteral("item"));
      a->SetText(from->Items(i)->Text());
      // Page numbers move by the pages already here: with 5 pages, an anchor on page 2 of the
      // other report now points to page 7.
      a->SetProp(QStringLiteral("page"), QString::number(IntProp(from->Items(i), "page") + pageOffset));
    }
  }
  TfrxCustomOutline* outline = Outline();
  TfrxCustomOutline* otherOutline = other->Outline();
  std::function<void()> copyOutline = [&] {
    for (int i = 0; i < otherOutline->GetCount(); ++i) {
      String text;
      int page = 0, top = 0;
      otherOutline->GetItem(i, text, page, top);
      // AddItem takes no page number, so the current page is set first to the one the entry
      // belongs to.
      SetCurPage(pageOffset + page);
      outline->AddItem(text, top);
      otherOutline->LevelDown(i);
      copyOutline();
      otherOutline->LevelUp();
      // AddItem leaves the outline inside the new entry, ready for its children; stepping up makes
      // the next entry its sibling.
      outline->LevelUp();
    }
  };
  outline->LevelRoot();
  otherOutline->LevelRoot();
  copyOutline();
  if (other->GetCount() > 0) {
    // GetLastY measures the current page, so the other store is put on its last page for the call
    // and back to no page afterwards.
    other->SetCurPage(other->GetCount() - 1);
    FLastY = other->GetLastY(0);
    other->SetCurPage(-1);
  }
  ClearPageCache();
}

RTL_CLASS_IMPL(TfrxPreviewPages)
