// The prepared-report file: the store's document with the report settings,
// source pages, alias dictionary and pictures that make it self-contained.
// Reading checks every name and index the pages depend on, so that a
// damaged file is refused at once ("Invalid file format") instead of
// failing when its pages are shown.

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "preview/DMPClass.h"
#include "preview/PreviewPages.h"
#include "report/FileHooks.h"
#include "report/LineView.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/Resources.h"
#include "report/Serializer.h"
#include "report/XMLDocument.h"

#include <QFileInfo>

#include <cmath>

namespace {

// The farthest position and the largest size of an object, in pixels.
constexpr double kMaxObjectExtent = 1e9;

[[noreturn]] void InvalidFile() { RaiseMsg<TfrxInvalidXMLException>(SfrxInvalidFileFormat); }

// A whole decimal number, or Invalid.
int StrictInt(const String& S) {
  bool ok = false;
  const int v = S.toInt(&ok);
  if (!ok) InvalidFile();
  return v;
}

}  // namespace

void TfrxPreviewPages::SaveToStream(TStream* Stream) {
  FTempStream = Stream;
  // A report saved compressed hands its pages to the installed compressor,
  // which writes them on into the stream.
  std::unique_ptr<TfrxCustomCompressor> compressor;
  if (Report() && Report()->ReportOptions()->Compressed()) compressor = frxCreateCompressor(Report(), false);
  BeforeSave();
  FXMLDoc->SaveToStream(compressor ? compressor->Stream() : Stream);
  if (compressor) {
    compressor->Stream()->SetPosition(0);
    compressor->Compress(Stream);
  }
}

void TfrxPreviewPages::SaveToFile(const String& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

void TfrxPreviewPages::LoadFromStream(TStream* Stream, bool AllowPartialLoading) {
  // With partial loading the document keeps the stream as the store of the
  // pages it has not read yet; it is ours from here on, also on failure.
  std::unique_ptr<TStream> owned(AllowPartialLoading ? Stream : nullptr);
  Clear();
  FTempStream = Stream;
  FAllowPartialLoading = AllowPartialLoading;
  // The installed compressor is offered the file first; a file it takes is
  // read whole from its work stream (the document cannot keep that one for
  // pages read later). One that fails stops the load, the store empty.
  TStream* source = Stream;
  std::unique_ptr<TfrxCustomCompressor> compressor = frxCreateCompressor(Report(), false);
  if (compressor) {
    FAllowPartialLoading = false;
    bool taken = false;
    try {
      taken = compressor->TakeFrom(Stream);
    } catch (const Exception&) {
      compressor.reset();
      if (TfrxReport* report = Report()) {
        report->Errors()->Add(frxResources()->Get(QStringLiteral("clDecompressError")));
        frxCommonErrorHandler(report, frxErrorsText(report->Errors()));
      }
      return;
    }
    if (taken) source = compressor->Stream();
  }
  bool loaded = false;
  auto clearOnFailure = ScopeExit([&] {
    if (!loaded) Clear();
  });
  FXMLDoc->LoadFromStream(source, FAllowPartialLoading);
  if (FAllowPartialLoading) (void)owned.release();
  AfterLoad();
  loaded = true;
}

bool TfrxPreviewPages::LoadFromFile(const String& FileName, bool ExceptionIfNotFound) {
  const bool exists = QFileInfo(FileName).isFile();
  if (exists || ExceptionIfNotFound) {
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream, false);
  }
  return exists;
}

void TfrxPreviewPages::BeforeSave() {
  FPagesItem = Child("previewpages");
  TfrxXMLItem* report = Child("report");
  report->Clear();
  TfrxXMLItem* r = report->Add(QStringLiteral("TfrxReport"));
  const bool outlineVisible = Report() && Report()->PreviewOptions()->OutlineVisible();
  const int outlineWidth = Report() ? Report()->PreviewOptions()->OutlineWidth() : 120;
  const String name = Report() ? Report()->ReportOptions()->Name() : String();
  r->SetText(QStringLiteral("DotMatrixReport=\"%1\" PreviewOptions.OutlineVisible=\"%2\" "
                            "PreviewOptions.OutlineWidth=\"%3\" ReportOptions.Name=\"%4\"")
                 .arg(DotMatrixReport() ? 1 : 0)
                 .arg(outlineVisible ? 1 : 0)
                 .arg(outlineWidth)
                 .arg(frxStrToXML(name)));

  TfrxXMLItem* sources = Child("sourcepages");
  sources->Clear();
  for (const auto& page : FSourcePages) {
    TfrxXMLSerializer serializer(nullptr);
    serializer.WriteRootComponent(page.get(), true, sources->Add());
  }

  TfrxXMLItem* dictionary = Child("dictionary");
  dictionary->Clear();
  TStringList* names = FDictionary->Names();
  for (int i = 0; i < names->Count(); ++i)
    dictionary->Add(names->Strings(i))->SetProp(QStringLiteral("name"), FDictionary->GetSourceName(names->Strings(i)));

  FPictureCache->SaveToXML(Child("picturecache"));
}

void TfrxPreviewPages::AfterLoad() {
  FPagesItem = Child("previewpages");
  try {
    // The report's settings.
    TfrxXMLItem* report = Child("report");
    if (report->Count() > 0) {
      TfrxXMLItem* r = report->Items(0);
      SetDotMatrixReport(r->GetProp(QStringLiteral("DotMatrixReport")) == QLatin1StringView("1"));
      const bool hasWidth = r->PropExists(QStringLiteral("PreviewOptions.OutlineWidth"));
      const int width = hasWidth ? StrictInt(r->GetProp(QStringLiteral("PreviewOptions.OutlineWidth"))) : 0;
      const String name = r->GetProp(QStringLiteral("ReportOptions.Name"));
      if (TfrxReport* live = Report()) {
        if (r->PropExists(QStringLiteral("PreviewOptions.OutlineVisible")))
          live->PreviewOptions()->SetOutlineVisible(r->GetProp(QStringLiteral("PreviewOptions.OutlineVisible")) ==
                                                    QLatin1StringView("1"));
        if (hasWidth) live->PreviewOptions()->SetOutlineWidth(width);
        if (r->PropExists(QStringLiteral("ReportOptions.Name"))) live->ReportOptions()->SetName(name);
      }
    }

    // Source pages: each object's description is all its stored properties.
    TfrxXMLItem* sources = Child("sourcepages");
    ClearSourcePages();
    for (int i = 0; i < sources->Count(); ++i) {
      TfrxXMLItem* item = sources->Items(i);
      // The source objects' positions and sizes are bounded as the page
      // objects' are: a page object takes them where it does not differ.
      CheckObjects(item);
      std::unique_ptr<TfrxReportPage> page;
      if (item->Name().compare(QLatin1StringView("TfrxDMPPage"), Qt::CaseInsensitive) == 0)
        page = std::make_unique<TfrxDMPPage>(nullptr);
      else
        page = std::make_unique<TfrxReportPage>(nullptr);
      TfrxXMLSerializer serializer(nullptr);
      serializer.ReadRootComponent(page.get(), item);
      if (Report()) Report()->Errors()->AddStrings(serializer.Errors());
      TList* all = page->AllObjects();
      for (int k = 0; k < all->Count(); ++k) {
        auto* obj = static_cast<TfrxComponent*>(all->Items(k));
        obj->SetBaseName(serializer.WriteComponentStr(obj));
      }
      FSourcePages.push_back(std::move(page));
    }
    sources->Clear();

    FillDictionary();
    FPictureCache->LoadFromXML(Child("picturecache"));

    // Outline and anchors point at pages.
    CheckOutline(Child("outline"));
    TfrxXMLItem* anchors = Child("anchors");
    for (int i = 0; i < anchors->Count(); ++i) {
      const int page = StrictInt(anchors->Items(i)->GetProp(QStringLiteral("page")));
      StrictInt(anchors->Items(i)->GetProp(QStringLiteral("top")));
      if (page < 0 || page >= GetCount()) InvalidFile();
    }
    TfrxXMLItem* numbers = Child("logicalpagenumbers");
    for (int i = 0; i < numbers->Count(); ++i) {
      TfrxXMLItem* n = numbers->Items(i);
      StrictInt(n->GetProp(QStringLiteral("n")));
      if (n->PropExists(QStringLiteral("t"))) StrictInt(n->GetProp(QStringLiteral("t")));
    }

    // Pages held back by partial loading are checked when they are read.
    // Delta pages from the third on can leave memory again, as when built.
    TfrxXMLItem* pages = PagesItem();
    for (int i = 0; i < pages->Count(); ++i) {
      TfrxXMLItem* page = pages->Items(i);
      if (page->Loaded())
        CheckPage(page);
      else
        FCheckOnLoad = true;
      if (i >= 2 && DeltaPageIndex(page->Name()) >= 0) page->SetUnloadable(true);
    }
  } catch (const TfrxInvalidXMLException&) {
    throw;
  } catch (const Exception&) {
    // A conversion or class error of damaged content.
    InvalidFile();
  }
}

void TfrxPreviewPages::FillDictionary() {
  FDictionary->Clear();
  TfrxXMLItem* dictionary = Child("dictionary");
  for (int i = 0; i < dictionary->Count(); ++i) {
    TfrxXMLItem* item = dictionary->Items(i);
    const String sourceName = item->GetProp(QStringLiteral("name"));
    const int dot = int(sourceName.indexOf(QLatin1Char('.')));
    if (dot < 0 || item->Name().isEmpty()) InvalidFile();
    const String pagePart = sourceName.left(dot);
    const String objectName = sourceName.mid(dot + 1, 255);
    if (!pagePart.startsWith(QLatin1StringView("Page"), Qt::CaseInsensitive)) InvalidFile();
    const int index = StrictInt(pagePart.mid(4));
    if (index < 0 || index >= int(FSourcePages.size())) InvalidFile();
    TfrxComponent* obj = FSourcePages[size_t(index)]->FindObject(objectName);
    if (!obj || FDictionary->GetObject(item->Name())) InvalidFile();
    FDictionary->Add(item->Name(), sourceName, obj);
  }
}

void TfrxPreviewPages::CheckOutline(TfrxXMLItem* Item) {
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* entry = Item->Items(i);
    if (entry->PropExists(QStringLiteral("page"))) {
      const int page = StrictInt(entry->GetProp(QStringLiteral("page")));
      if (page < 0 || page >= GetCount()) InvalidFile();
    }
    if (entry->PropExists(QStringLiteral("top"))) StrictInt(entry->GetProp(QStringLiteral("top")));
    CheckOutline(entry);
  }
}

void TfrxPreviewPages::CheckPage(TfrxXMLItem* Page) {
  const int index = DeltaPageIndex(Page->Name());
  if (index == -1) {
    // A full page: its objects are read by class name.
    if (!GetClass(Page->Name())) InvalidFile();
  } else if (index < 0 || index >= int(FSourcePages.size())) {
    InvalidFile();
  }
  CheckObjects(Page);
}

void TfrxPreviewPages::CheckObjects(TfrxXMLItem* Item) {
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    TfrxComponent* source = FDictionary->GetObject(child->Name());
    TClass cls = source ? source->ClassType() : GetClass(child->Name());
    if (!cls || !cls->InheritsFrom(TfrxReportComponent::StaticClass())) InvalidFile();
    // Positions and sizes no page comes near (a page of endless height is
    // some millions of pixels long) would overflow when drawn or printed.
    for (const char* name : {"l", "t", "w", "h", "Left", "Top", "Width", "Height"}) {
      const String text = child->GetProp(QLatin1StringView(name));
      if (text.isEmpty()) continue;
      bool ok = false;
      const double v = String(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
      if (ok && !(std::abs(v) <= kMaxObjectExtent)) InvalidFile();
    }
    if (cls->InheritsFrom(TfrxPictureView::StaticClass()) && child->PropExists(QStringLiteral("ImageIndex"))) {
      const int image = StrictInt(child->GetProp(QStringLiteral("ImageIndex")));
      if (image < 0 || image > FPictureCache->Count()) InvalidFile();
    }
    CheckObjects(child);
  }
}
