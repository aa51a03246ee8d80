// The prepared-report file: what it holds, a round trip that keeps it
// byte for byte, numbers across locales, damaged files refused whole, and
// the installed compressor that takes it as it takes report files.

#include "preview_fixture.h"
#include "platform/rtl/ScopeGuard.h"
#include "preview/Outline.h"
#include "report/FileHooks.h"
#include "report/ReportConsts.h"
#include "tests/support/preview/ReversingCompressor.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// A report of Pages pages with outline, anchors, pictures and a page changed
// in the preview.
void Build(TBuiltReport& R, int Pages) {
  R.Report.PreviewOptions()->SetOutlineVisible(true);
  R.Report.PreviewOptions()->SetOutlineWidth(150);
  TfrxCustomOutline* o = R.Pages.Outline();
  for (int i = 0; i < Pages; ++i) {
    R.AddPage(2, QStringLiteral("p%1-").arg(i + 1));
    o->LevelRoot();
    o->AddItem(QStringLiteral("Страница %1").arg(i + 1), 40);
    o->AddItem(QStringLiteral("row"), 65);
    o->LevelUp();
    o->LevelUp();
    R.Engine.SetCurY(64.5);
    R.Pages.AddAnchor(QStringLiteral("a%1").arg(i));
  }
  R.Pages.ResetLogicalPageNumber();
  R.Pages.Finish();
}

std::vector<String> RowsWithTops(TfrxReportPage* Page) {
  std::vector<String> rows;
  TList* all = Page->AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(all->Items(i));
    if (auto* m = dynamic_cast<TfrxCustomMemoView*>(c); m && c->Name() == QLatin1StringView("Memo1"))
      rows.push_back(m->Text().trimmed() + QLatin1Char('@') + QString::number(c->Parent()->Top()));
  }
  return rows;
}

QByteArray Load(TfrxPreviewPages& Pages, const QByteArray& File) {
  TMemoryStream in(File);
  Pages.LoadFromStream(&in);
  TMemoryStream out;
  Pages.SaveToStream(&out);
  return out.Bytes();
}

// Loads File into Pages: the message it was refused with, or "loaded".
String LoadRefusal(TfrxPreviewPages& Pages, const QByteArray& File) {
  TMemoryStream in(File);
  try {
    Pages.LoadFromStream(&in);
  } catch (const TfrxInvalidXMLException& e) {
    return e.Message();
  }
  return QStringLiteral("loaded");
}

}  // namespace

class PreparedReportFile : public RussianFormatSettings {};

TEST_F(PreparedReportFile, SaveLoadSaveKeepsEveryPart) {
  TBuiltReport r;
  Build(r, 3);
  r.Pages.ModifyPage(1, r.Pages.GetPage(1));
  const QByteArray file = r.Save();
  EXPECT_TRUE(
      file.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><preparedreport><previewpages>"));
  EXPECT_FALSE(file.contains('\n'));
  EXPECT_TRUE(
      file.contains("<report><TfrxReport DotMatrixReport=\"0\" PreviewOptions.OutlineVisible=\"1\" "
                    "PreviewOptions.OutlineWidth=\"150\" ReportOptions.Name=\"Акт приёма\"/></report>"));
  EXPECT_TRUE(file.contains("<m2 name=\"Page0.Memo1\"/>"));
  EXPECT_TRUE(TBuiltReport::Element(file, "previewpages").contains("<TfrxReportPage "));

  TfrxReport other(nullptr);
  TfrxPreviewPages loaded(&other);
  const QByteArray again = Load(loaded, file);
  for (const char* part : {"previewpages", "outline", "anchors", "logicalpagenumbers", "picturecache", "dictionary",
                           "sourcepages", "report"}) {
    SCOPED_TRACE(part);
    EXPECT_FALSE(TBuiltReport::Element(file, part).isEmpty());
    EXPECT_EQ(TBuiltReport::Element(again, part), TBuiltReport::Element(file, part));
  }
  EXPECT_EQ(other.ReportOptions()->Name(), QStringLiteral("Акт приёма"));
  EXPECT_TRUE(other.PreviewOptions()->OutlineVisible());
  EXPECT_EQ(other.PreviewOptions()->OutlineWidth(), 150);

  ASSERT_EQ(loaded.GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RowsWithTops(loaded.GetPage(i)), RowsWithTops(r.Pages.GetPage(i))) << i;
  EXPECT_EQ(loaded.GetPageSize(1), QPoint(794, 1123));
  EXPECT_EQ(loaded.GetAnchorPage(QStringLiteral("a2")), 3);
  // The picture of the loaded pages.
  auto* picture = dynamic_cast<TfrxPictureView*>(loaded.GetPage(2)->FindObject(QStringLiteral("Picture1")));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Picture()->Image().pixel(1, 1), qRgb(200, 0, 0));
}

TEST_F(PreparedReportFile, PagesFromTheThirdOnCarryTheUnloadMark) {
  for (const int pages : {2, 3}) {
    TBuiltReport r;
    Build(r, pages);
    const QByteArray list = TBuiltReport::Element(r.Save(), "previewpages");
    EXPECT_EQ(list.count("<page0 ld=\"0\">"), pages - 2) << pages;
    EXPECT_EQ(list.count("ld=\"0\""), pages - 2) << pages;
  }
}

TEST_F(PreparedReportFile, NumbersReadInEitherLocale) {
  TBuiltReport r;
  Build(r, 3);
  const QByteArray comma = r.Save();  // written with the decimal comma
  ASSERT_TRUE(comma.contains("t=\"64,5\""));
  TFormatSettings point = RussianSettings();
  point.DecimalSeparator = QLatin1Char('.');
  QByteArray dotted;
  {
    PinnedFormatSettings pinned(point);
    TfrxPreviewPages pages(nullptr);
    TMemoryStream in(comma);
    pages.LoadFromStream(&in);
    EXPECT_EQ(RowsWithTops(pages.GetPage(2)),
              (std::vector<String>{QStringLiteral("p3-1@40"), QStringLiteral("p3-2@64.5")}));
    pages.ModifyPage(0, pages.GetPage(0));  // rewritten in this locale
    TMemoryStream out;
    pages.SaveToStream(&out);
    dotted = out.Bytes();
  }
  EXPECT_TRUE(dotted.contains("Top=\"64.5\""));
  TfrxPreviewPages back(nullptr);
  TMemoryStream in(dotted);
  back.LoadFromStream(&in);
  EXPECT_EQ(RowsWithTops(back.GetPage(0)),
            (std::vector<String>{QStringLiteral("p1-1@40"), QStringLiteral("p1-2@64.5")}));
  EXPECT_EQ(RowsWithTops(back.GetPage(2)),
            (std::vector<String>{QStringLiteral("p3-1@40"), QStringLiteral("p3-2@64.5")}));
}

TEST_F(PreparedReportFile, FilesOnDisk) {
  QTemporaryDir dir;
  const String name = dir.filePath(QStringLiteral("act.fp3"));
  TBuiltReport r;
  Build(r, 3);
  r.Pages.SaveToFile(name);
  TfrxPreviewPages loaded(nullptr);
  EXPECT_TRUE(loaded.LoadFromFile(name));
  EXPECT_EQ(loaded.GetCount(), 3);
  EXPECT_FALSE(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.fp3"))));
  EXPECT_EQ(loaded.GetCount(), 3);  // a missing file changes nothing
  EXPECT_THROW(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.fp3")), true), EFOpenError);
}

// Every name and index a page depends on is checked when the file is read:
// a damaged file is refused with "Invalid file format" and leaves an empty
// store behind, never one that fails when its pages are shown.
TEST_F(PreparedReportFile, DamagedFilesAreRefusedWhole) {
  TBuiltReport r;
  Build(r, 3);
  const QByteArray good = r.Save();
  const struct {
    const char* what;
    QByteArray from, to;
  } cases[] = {
      {"dictionary page out of range", "<m2 name=\"Page0.Memo1\"/>", "<m2 name=\"Page7.Memo1\"/>"},
      {"dictionary page not a number", "<m2 name=\"Page0.Memo1\"/>", "<m2 name=\"Pagex.Memo1\"/>"},
      {"dictionary name without a dot", "<m2 name=\"Page0.Memo1\"/>", "<m2 name=\"Page0Memo1\"/>"},
      {"dictionary attribute misnamed", "<m2 name=\"Page0.Memo1\"/>", "<m2 nome=\"Page0.Memo1\"/>"},
      {"dictionary object missing", "<m2 name=\"Page0.Memo1\"/>", "<m2 name=\"Page0.Nothing\"/>"},
      {"source page out of range", "<page0 ld=\"0\">", "<page3 ld=\"0\">"},
      {"page name not a page", "<page0 ld=\"0\">", "<pagexy ld=\"0\">"},
      {"image index out of range", "ImageIndex=\"1\"", "ImageIndex=\"2\""},
      {"negative image index", "ImageIndex=\"1\"", "ImageIndex=\"-1\""},
      {"image index not a number", "ImageIndex=\"1\"", "ImageIndex=\"1x\""},
      {"unknown object class", "<m3 ", "<TfrxNoSuchView "},
      {"object not a report object", "<m3 ", "<TfrxReport "},
      {"outline page out of range", "page=\"2\" top=\"40\"", "page=\"3\" top=\"40\""},
      {"outline top not a number", "page=\"2\" top=\"40\"", "page=\"2\" top=\"4a\""},
      {"anchor page out of range", "text=\"a0\" page=\"0\"", "text=\"a0\" page=\"-1\""},
      {"logical page number", "<page n=\"1\"", "<page n=\"one\""},
      {"picture not hexadecimal", "<item stream=\"89", "<item stream=\"8Z"},
      {"outline width not a number", "OutlineWidth=\"150\"", "OutlineWidth=\"1x0\""},
      {"a size beyond any page", "ImageIndex=\"1\"",
       "ImageIndex=\"1\" w=\"194441540899636408606060606062606060606006\""},
      {"a position beyond any page", "<m3 ", "<m3 l=\"-2e9\" "},
      {"truncated", "</picturecache>", "</picturecach"},
      // A value no page holds, refused before it is kept, drawn and saved.
      {"a tag beyond the longest", "ImageIndex=\"1\"",
       "ImageIndex=\"1\" Hint=\"" + QByteArray(int(TfrxPreviewPages(nullptr).XMLDoc()->MaxTagLength()), 'v') + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray bad = good;
    ASSERT_TRUE(bad.contains(c.from));
    bad.replace(bad.indexOf(c.from), c.from.size(), c.to);
    TfrxPreviewPages pages(nullptr);
    // A tag past the bound names the bound.
    EXPECT_EQ(LoadRefusal(pages, bad),
              QByteArray(c.what) == "a tag beyond the longest"
                  ? QStringLiteral("Invalid file format: a tag is longer than the 67108864 bytes allowed")
                  : QStringLiteral("Invalid file format"));
    EXPECT_EQ(pages.GetCount(), 0);
    EXPECT_EQ(pages.GetPage(0), nullptr);
    EXPECT_EQ(pages.SourcePages().size(), 0u);
  }
}

// A source object's position or size is bounded as a page object's: a
// page's object takes it where it does not differ, and a source band of
// 6e21 pixels failed at every move of the mouse over the page.
TEST_F(PreparedReportFile, ASourceObjectBeyondAnyPageIsRefused) {
  TBuiltReport r;
  Build(r, 3);
  const QByteArray good = r.Save();
  for (const char* value : {"6e21", "-2e9", "nan"}) {
    SCOPED_TRACE(value);
    QByteArray bad = good;
    const qsizetype sources = bad.indexOf("<sourcepages>");
    ASSERT_GE(sources, 0);
    // The page, then its first object.
    const qsizetype object = bad.indexOf("<Tfrx", bad.indexOf("<Tfrx", sources) + 1);
    const qsizetype height = bad.indexOf(" Height=\"", object);
    ASSERT_GE(object, 0);
    ASSERT_GE(height, 0);
    ASSERT_LT(height, bad.indexOf('>', object));
    const qsizetype from = height + 9;
    bad.replace(from, bad.indexOf('"', from) - from, value);
    TfrxPreviewPages pages(nullptr);
    EXPECT_EQ(LoadRefusal(pages, bad), QStringLiteral("Invalid file format"));
    EXPECT_EQ(pages.GetCount(), 0);
  }
}

TEST_F(PreparedReportFile, PartlyLoadedPagesAreCheckedWhenRead) {
  TBuiltReport r;
  Build(r, 4);
  QByteArray bad = r.Save();
  const qsizetype third = bad.indexOf("<page0 ld=\"0\">");
  ASSERT_GE(third, 0);
  bad.replace(bad.indexOf("ImageIndex=\"1\"", third), 14, "ImageIndex=\"5\"");
  TfrxPreviewPages pages(nullptr);
  pages.LoadFromStream(new TMemoryStream(bad), true);  // the store keeps the stream
  ASSERT_EQ(pages.GetCount(), 4);
  EXPECT_TRUE(pages.GetPage(1));
  EXPECT_TRUE(pages.GetPage(3));
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_THROW(pages.GetPage(2), TfrxInvalidXMLException);  // and again: it is not built unchecked
}

TEST_F(PreparedReportFile, TheInstalledCompressorTakesItAsItTakesReportFiles) {
  TValueRestorer<TClass> hook(frxCompressorClass, TReversingCompressor::StaticClass());
  TReversingCompressor::ReportFiles = 0;
  TBuiltReport r;
  Build(r, 3);
  const QByteArray plain = r.Save();
  ASSERT_TRUE(plain.startsWith("<?xml")) << "saved plain unless the report says compressed";
  r.Report.ReportOptions()->SetCompressed(true);
  const QByteArray packed = r.Save();
  ASSERT_TRUE(packed.startsWith("REV:")) << packed.left(40).constData();
  EXPECT_FALSE(packed.contains("previewpages"));

  // Read back whole, also when the caller offered the stream for pages read
  // later (the store frees it); a plain file passes the compressor by.
  struct Case {
    const char* Name;
    QByteArray File;
    bool Partial;
  } const cases[] = {{"compressed", packed, false}, {"compressed, partly", packed, true}, {"plain", plain, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrxReport other(nullptr);
    TfrxPreviewPages loaded(&other);
    if (c.Partial)
      loaded.LoadFromStream(new TMemoryStream(c.File), true);
    else {
      TMemoryStream in(c.File);
      loaded.LoadFromStream(&in);
    }
    ASSERT_EQ(loaded.GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RowsWithTops(loaded.GetPage(i)), RowsWithTops(r.Pages.GetPage(i))) << i;
    EXPECT_EQ(other.ReportOptions()->Name(), QStringLiteral("Акт приёма"));
    TMemoryStream out;
    loaded.SaveToStream(&out);
    EXPECT_EQ(TBuiltReport::Element(out.Bytes(), "previewpages"), TBuiltReport::Element(plain, "previewpages"));
  }
  EXPECT_EQ(TReversingCompressor::ReportFiles, 0) << "told it was a report file";

  // A compressor that fails stops the load: the store stays empty and the
  // report says why.
  TfrxReport other(nullptr);
  other.EngineOptions()->SetNewSilentMode(simReThrow);
  TfrxPreviewPages loaded(&other);
  TMemoryStream in(QByteArray("BROKEN:") + packed);
  try {
    loaded.LoadFromStream(&in);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message().toStdString(), "The following error(s) have occured:\r\nStream decompress error");
  }
  EXPECT_EQ(loaded.GetCount(), 0);
}

