// Dot-matrix objects: the character grid of their setters, the page's paper
// in whole cells, the font style, the raw commands and their differences.

#include "preview/DMPClass.h"
#include "preview/PreviewScriptBindings.h"
#include "preview_fixture.h"
#include "report/Report.h"
#include "script/Script.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

// Checks the dot-matrix report objects against a character cell of 9.6 by 17 units. Each test
// builds its own objects, mostly without a report, sets values and reads back what the setters or
// conversions made of them. The later tests hang objects on a page, so that a style set on the
// page reaches those below it, and a whole report is written to a stream and rebuilt from it. The
// last one reaches the same objects from a report's script.
class DotMatrix : public RussianFormatSettings {};

TEST_F(DotMatrix, SettersSnapToTheCharacterGrid) {
  TfrxDMPMemoView memo(nullptr);
  TfrxDMPLineView line(nullptr);
  TfrxDMPCommand command(nullptr);
  // The cases share the three objects and run in order, so an alignment set by one stays for the
  // next until it is set again. That is why some setters put baNone back first.
  const struct {
    const char* what;
    std::function<void()> set;
    std::function<double()> get;
    double expected;
  } cases[] = {
      {"memo left", [&] { memo.SetLeft(100); }, [&] { return memo.Left(); }, 96},
      {"memo left, right aligned",
       [&] {
         memo.SetAlign(baRight);
         // 105 / 9.6 is 10.94 columns, which would round to 11; right aligned, the fraction is
         // dropped and 10 x 9.6 = 96 remains.
         memo.SetLeft(105);
       },
       [&] { return memo.Left(); }, 96},
      {"memo left, ties to even",
       [&] {
         memo.SetAlign(baNone);
         // Exactly half a column: the tie goes to the even 0, not up to 9.6.
         memo.SetLeft(4.8);
       },
       [&] { return memo.Left(); }, 0},
      {"memo top", [&] { memo.SetTop(30); }, [&] { return memo.Top(); }, 34},
      {"memo width", [&] { memo.SetWidth(50); }, [&] { return memo.Width(); }, 48},
      {"memo height", [&] { memo.SetHeight(40); }, [&] { return memo.Height(); }, 34},
      {"line left", [&] { line.SetLeft(100); }, [&] { return line.Left(); }, 100.8},
      {"line left, negative", [&] { line.SetLeft(-5); }, [&] { return line.Left(); }, -4.8},
      {"line left, right aligned",
       [&] {
         line.SetAlign(baRight);
         // A line sits in the middle of a cell: 100 gives 10.5 x 9.6 = 100.8 unaligned, but one
         // column less, 9.5 x 9.6 = 91.2, when right aligned.
         line.SetLeft(100);
       },
       [&] { return line.Left(); }, 91.2},
      {"line top", [&] { line.SetTop(40); }, [&] { return line.Top(); }, 42.5},
      {"line width",
       [&] {
         line.SetAlign(baNone);
         line.SetWidth(100);
       },
       [&] { return line.Width(); }, 96},
      {"line width, stretched",
       [&] {
         line.SetAlign(baWidth);
         // 10.94 columns again: a stretched line keeps the 10 whole ones, where rounding would
         // give 105.6.
         line.SetWidth(105);
       },
       [&] { return line.Width(); }, 96},
      {"line height (free)", [&] { line.SetHeight(7); }, [&] { return line.Height(); }, 7},
      {"command left", [&] { command.SetLeft(14.5); }, [&] { return command.Left(); }, 19.2},
      {"command top", [&] { command.SetTop(8); }, [&] { return command.Top(); }, 0},
  };
  for (const auto& c : cases) {
    c.set();
    EXPECT_NEAR(c.get(), c.expected, 1e-9) << c.what;
  }
  // The direct setter bypasses the grid, so values that are no multiple of a cell come back
  // unchanged.
  memo.SetBoundsDirect(1, 2, 3, 4);
  EXPECT_EQ((std::vector<double>{memo.Left(), memo.Top(), memo.Width(), memo.Height()}),
            (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(DotMatrix, TextFitsTheBoxAndHeightsAreWholeRows) {
  TfrxDMPMemoView memo(nullptr);
  EXPECT_EQ(memo.Font()->Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(memo.Font()->Size(), 12);
  EXPECT_EQ(memo.GapX(), 0);
  EXPECT_EQ(memo.LineSpacing(), 1);
  memo.SetBounds(0, 0, 48, 34);  // five columns, two rows
  memo.SetText(QStringLiteral("первая строка\r\nвторая\r\nтретья"));
  // Each line is cut to five characters without wrapping the rest, and the third line is dropped
  // because only two rows fit. Every line kept ends with a line break, the last one too.
  EXPECT_EQ(memo.GetoutBoundText(), QStringLiteral("перва\r\nвтора\r\n"));
  const double h = memo.CalcHeight();
  // Needed beside the next check, which a height of 0 would also pass.
  EXPECT_GT(h, 0);
  EXPECT_NEAR(std::fmod(h, fr1CharY), 0, 1e-9);
}

TEST_F(DotMatrix, CharacterTableOfCommands) {
  TfrxDMPCommand command(nullptr);
  // Two notations: decimal or $-hexadecimal numbers each led by #, or bare pairs of hexadecimal
  // digits. In "1B4" the odd last digit is dropped.
  const struct {
    const char* text;
    QString bytes;
  } cases[] = {
      {"#27#69", QString(QChar(27)) + QLatin1Char('E')},
      {"1b45", QString(QChar(27)) + QLatin1Char('E')},
      {"1B4", QString(QChar(27))},
      {"#$1B#64", QString(QChar(27)) + QLatin1Char('@')},
      {"#27", QString(QChar(27))},
      {"", QString()},
  };
  for (const auto& c : cases) {
    command.SetCommand(QString::fromLatin1(c.text));
    EXPECT_EQ(command.ToChr(), c.bytes) << c.text;
  }
  // An empty number, a non-digit in a decimal and a non-digit in a pair. SetCommand stores such
  // text unchecked; the error comes only on conversion.
  for (const char* bad : {"#27##64", "#2x", "1G"}) {
    command.SetCommand(QString::fromLatin1(bad));
    EXPECT_THROW(command.ToChr(), EConvertError) << bad;
  }
}

TEST_F(DotMatrix, PagePaperInWholeCells) {
  TfrxDMPPage page(nullptr);
  page.SetDefaults();
  EXPECT_NEAR(page.PaperWidth(), 208.28, 0.005);  // 82 columns
  EXPECT_NEAR(page.LeftMargin(), 2.54, 0.005);
  EXPECT_NEAR(page.TopMargin(), 4.498, 0.001);
  page.SetPaperWidth(210);
  // A column is 2.54 mm: 210 / 2.54 = 82.7, rounded to 83 columns.
  EXPECT_NEAR(page.PaperWidth(), 210.82, 0.005);  // 83 columns
  page.SetPaperHeight(297);
  EXPECT_NEAR(page.PaperHeight() * fr01cm / fr1CharY, 66, 1e-6);
  // 83 columns x 9.6 = 796.8, rounded to whole units.
  EXPECT_EQ(page.Width(), 797);
  EXPECT_TRUE(page.IsDotMatrix());
}

TEST_F(DotMatrix, FontStyleFollowsThePage) {
  TfrxDMPPage page(nullptr);
  auto* band = new TfrxMasterData(&page);
  auto* follows = new TfrxDMPMemoView(band);
  auto* own = new TfrxDMPMemoView(band);
  // Setting a style of its own cuts the memo off from its parent's font, so the page's later
  // change must pass it by.
  own->SetFontStyle(TfrxDMPFontStyles{fsxItalic});
  EXPECT_FALSE(own->ParentFont());
  EXPECT_EQ(own->Font()->Style(), frxFontItalic);
  page.SetFontStyle(TfrxDMPFontStyles{fsxBold, fsxCondensed});
  // Condensed has no counterpart in the ordinary font style, so only bold shows there.
  EXPECT_EQ(page.Font()->Style(), frxFontBold);
  EXPECT_EQ(follows->FontStyle().Bits(), (TfrxDMPFontStyles{fsxBold, fsxCondensed}).Bits());
  EXPECT_EQ(follows->Font()->Style(), frxFontBold);
  EXPECT_EQ(own->FontStyle().Bits(), (TfrxDMPFontStyles{fsxItalic}).Bits());
}

TEST_F(DotMatrix, DifferencesAndPreparedPages) {
  TfrxReport report(nullptr);
  TfrxPreviewPages pages(&report);
  auto* page = new TfrxDMPPage(&report);
  page->SetName(QStringLiteral("Page1"));
  auto* band = new TfrxMasterData(page);
  band->SetName(QStringLiteral("MasterData1"));
  band->SetHeight(17);
  auto* memo = new TfrxDMPMemoView(band);
  memo->SetName(QStringLiteral("DMPMemo1"));
  memo->SetBounds(0, 0, 96, 17);
  auto* command = new TfrxDMPCommand(band);
  command->SetName(QStringLiteral("DMPCommand1"));
  command->SetCommand(QStringLiteral("#27#64"));
  // The source page must be added before the values change: it is what the objects are later
  // compared with, and adding it gives them their alias names.
  pages.AddSourcePage(page);
  EXPECT_EQ(memo->AliasName(), QStringLiteral("d1"));
  pages.AddPage(page);
  memo->SetText(QStringLiteral("A<1>"));
  memo->SetFontStyle(TfrxDMPFontStyles{fsxBold, fsx15cpi});
  command->SetCommand(QStringLiteral("#27#\"E"));
  // Writes the band with its children as they are now; the properties changed since the source
  // page was added appear as attributes.
  pages.AddObject(band);
  TfrxXMLItem* element = pages.CurXMLPage()->Items(0);
  // The style set is stored as a bit mask: 256 + 1 for the two styles.
  EXPECT_TRUE(element->Items(0)->Text().contains(QStringLiteral("FontStyle=\"257\"")));
  // The quote inside the command is escaped, as it would otherwise end the attribute.
  EXPECT_TRUE(element->Items(1)->Text().contains(QStringLiteral(" Command=\"#27#&#34;E\"")));
  pages.Finish();

  TMemoryStream file;
  pages.SaveToStream(&file);
  TfrxPreviewPages loaded(nullptr);
  // Saving leaves the position at the end, so rewind before reading.
  file.SetPosition(0);
  loaded.LoadFromStream(&file);
  TfrxReportPage* built = loaded.GetPage(0);
  // The page must come back as a dot-matrix page, not merely as a report page.
  ASSERT_TRUE(dynamic_cast<TfrxDMPPage*>(built));
  auto* m = dynamic_cast<TfrxDMPMemoView*>(built->FindObject(QStringLiteral("DMPMemo1")));
  auto* c = dynamic_cast<TfrxDMPCommand*>(built->FindObject(QStringLiteral("DMPCommand1")));
  ASSERT_TRUE(m && c);
  EXPECT_EQ(m->FontStyle().Bits(), (TfrxDMPFontStyles{fsxBold, fsx15cpi}).Bits());
  EXPECT_EQ(m->Text().trimmed(), QStringLiteral("A<1>"));
  EXPECT_EQ(c->Command(), QStringLiteral("#27#\"E"));
}

// A report's script knows the dot-matrix classes and the picture classes by
// name, and reaches a dot-matrix object's published properties.
TEST_F(DotMatrix, ScriptsKnowTheDotMatrixAndPictureClasses) {
  frxRegisterPreviewScriptBindings();
  TfrxReport report(nullptr);
  auto* page = new TfrxDMPPage(&report);
  page->SetName(QStringLiteral("Page1"));
  auto* memo = new TfrxDMPMemoView(page);
  memo->SetName(QStringLiteral("DMPMemo1"));
  report.PrepareScript();
  TfsScript* s = report.Script();
  // The declared variables are never used: compiling alone proves that their class names are
  // known.
  s->Lines()->SetText(
      QStringLiteral("var J: TJPEGImage; P: TPngImage; L: TfrxDMPLineView; C: TfrxDMPCommand; D: TfrxDMPPage;\n"
                     "begin DMPMemo1.TruncOutboundText := False; end."));
  ASSERT_TRUE(s->Compile()) << s->ErrorMsg().toStdString();
  s->Execute();
  EXPECT_FALSE(memo->TruncOutboundText());
}
