// The print dialog, shown and driven by real clicks and keys: how it opens
// from the print options, what it writes back, the printer it leaves
// current, and printing to a file through it.

#include "print_fixture.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/CheckBox.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/RadioButton.h"
#include "preview/PrintDialog.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QWidget>

// A click on the box of a check box or radio button (its caption may end
// well before the control does).
inline void ClickBox(TControl* C) { UiTest::Click(C, 7, C->Height() / 2); }

class PrintDialogTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    A = new TRecordingPrinter(QStringLiteral("Counter A"));
    B = new TRecordingPrinter(QStringLiteral("Counter B"), {9, 1});
    C = new TRecordingPrinter(QStringLiteral("Counter C"), {9, 11});
    InstallB = std::make_unique<TPrinterInstall>(B, false);
    InstallC = std::make_unique<TPrinterInstall>(C, false);
    InstallA = std::make_unique<TPrinterInstall>(A);
    R.AddPages(6);
  }
  void TearDown() override {
    InstallA.reset();
    InstallC.reset();
    InstallB.reset();
  }

  // Shows the dialog modally; Steps run once it is the active window and
  // end by closing it.
  int Run(TfrxPrintDialog& D, const std::function<void()>& Steps) {
    QTimer::singleShot(0, [&] {
      if (!UiTest::WaitFor([&] { return D.Showing() && D.Handle()->isActiveWindow(); }, 5000))
        ADD_FAILURE() << "the print dialog never became active";
      Steps();
    });
    // A dialog the steps left open is closed, so that the test ends.
    QTimer::singleShot(20000, [&] {
      if (D.Showing()) D.SetModalResult(mrCancel);
    });
    return D.ShowModal();
  }
  std::unique_ptr<TfrxPrintDialog> Make() {
    auto d = std::make_unique<TfrxPrintDialog>(nullptr);
    d->AReport = &R.Report;
    d->ADuplexMode = R.Report.PrintOptions()->Duplex();
    return d;
  }
  // Chooses an item of a list with the arrow keys, as a user does.
  static void Choose(TComboBox* List, int Index) {
    ASSERT_TRUE(UiTest::FocusAndWait(List));
    while (List->ItemIndex() < Index) UiTest::Key(List, Qt::Key_Down);
    while (List->ItemIndex() > Index) UiTest::Key(List, Qt::Key_Up);
  }
  static int IndexOf(TfrxCustomPrinter* P) { return frxPrinters()->IndexOf(P->Name()); }
  TfrxPrintOptions* Options() { return R.Report.PrintOptions(); }

  TPrintReport R;
  TRecordingPrinter *A = nullptr, *B = nullptr, *C = nullptr;
  std::unique_ptr<TPrinterInstall> InstallA, InstallB, InstallC;
};

TEST_F(PrintDialogTest, PagesOpenFromTheOptionsAndCurrentPageStoresThePreviewsPage) {
  Options()->SetPageNumbers(QStringLiteral("2-4"));
  R.Pages.SetCurPreviewPage(5);
  auto d = Make();
  EXPECT_EQ(d->Caption(), QStringLiteral("Print"));
  EXPECT_EQ(Run(*d,
                [&] {
                  EXPECT_TRUE(d->PageNumbersRB()->Checked());
                  EXPECT_FALSE(d->AllRB()->Checked());
                  EXPECT_EQ(d->PageNumbersE()->Text(), QStringLiteral("2-4"));
                  ClickBox(d->CurPageRB());
                  EXPECT_TRUE(d->CurPageRB()->Checked());
                  UiTest::Click(d->OkB());
                }),
            mrOk);
  EXPECT_EQ(Options()->PageNumbers(), QStringLiteral("5"));

  // Typing into the pages box chooses "Pages:".
  auto again = Make();
  EXPECT_EQ(Run(*again,
                [&] {
                  EXPECT_TRUE(again->PageNumbersRB()->Checked());
                  ClickBox(again->AllRB());
                  ASSERT_TRUE(UiTest::FocusAndWait(again->PageNumbersE()));
                  EXPECT_TRUE(again->PageNumbersRB()->Checked());
                  again->PageNumbersE()->SetText(String());
                  UiTest::Type(again->PageNumbersE(), QStringLiteral("1,3"));
                  UiTest::Click(again->OkB());
                }),
            mrOk);
  EXPECT_EQ(Options()->PageNumbers(), QStringLiteral("1,3"));
}

TEST_F(PrintDialogTest, DefaultModeDisablesTheSheetAndScalePreselectsA4) {
  auto d = Make();
  EXPECT_EQ(Run(*d,
                [&] {
                  EXPECT_FALSE(d->PagPageSizeCB()->Enabled());
                  EXPECT_EQ(d->PagPageSizeCB()->Text(), QStringLiteral("Default"));
                  UiTest::Click(d->OkB());
                }),
            mrOk);
  EXPECT_EQ(Options()->PrintOnSheet(), DMPAPER_USER);
  EXPECT_EQ(Options()->PrintMode(), pmDefault);

  auto scale = Make();
  EXPECT_EQ(Run(*scale,
                [&] {
                  Choose(scale->PrintModeCB(), 3);
                  EXPECT_EQ(scale->PrintModeCB()->Text(), QStringLiteral("Scale"));
                  EXPECT_TRUE(scale->PagPageSizeCB()->Enabled());
                  EXPECT_EQ(scale->PagPageSizeCB()->Text(), A->Papers()->Strings(A->PaperIndex(9)));
                  UiTest::Click(scale->OkB());
                }),
            mrOk);
  EXPECT_EQ(Options()->PrintMode(), pmScale);
  EXPECT_EQ(Options()->PrintOnSheet(), 9);
}

TEST_F(PrintDialogTest, SwitchingPrintersKeepsTheSheetWhenTheNewPrinterHasIt) {
  Options()->SetPrintMode(pmSplit);
  Options()->SetPrintOnSheet(11);  // A5
  auto d = Make();
  const String a5 = A->Papers()->Strings(A->PaperIndex(11));
  EXPECT_EQ(Run(*d,
                [&] {
                  EXPECT_EQ(d->PagPageSizeCB()->Text(), a5);
                  Choose(d->PrintersCB(), IndexOf(C));
                  EXPECT_EQ(frxPrinters()->Printer(), C);
                  EXPECT_EQ(d->WhereL1()->Caption(), QStringLiteral("Counter"));
                  EXPECT_EQ(d->PagPageSizeCB()->Text(), a5);
                  Choose(d->PrintersCB(), IndexOf(B));  // no A5
                  EXPECT_EQ(d->PagPageSizeCB()->Text(), QStringLiteral("Default"));
                  UiTest::Click(d->CancelB());
                }),
            mrCancel);
  // Cancel puts the former printer back and changes no option.
  EXPECT_EQ(frxPrinters()->Printer(), A);
  EXPECT_EQ(Options()->PrintOnSheet(), 11);
}

TEST_F(PrintDialogTest, ThePrintersPropertiesSetTheDuplexChoice) {
  auto d = Make();
  EXPECT_EQ(Run(*d,
                [&] {
                  A->PropertiesDuplex = 1;  // simplex
                  UiTest::Click(d->PropButton());
                  EXPECT_EQ(d->DuplexCB()->Text(), QStringLiteral("Simplex"));
                  A->PropertiesDuplex = -1;  // left alone
                  UiTest::Click(d->PropButton());
                  EXPECT_EQ(d->DuplexCB()->Text(), QStringLiteral("Simplex"));
                  A->PropertiesDuplex = 3;
                  UiTest::Click(d->PropButton());
                  EXPECT_EQ(d->DuplexCB()->Text(), QStringLiteral("Horizontal"));
                  UiTest::Click(d->OkB());
                }),
            mrOk);
  EXPECT_EQ(d->ADuplexMode, dmHorizontal);
  EXPECT_EQ(Only(A->Log, {"PropertiesDlg"}).size(), 3u);
}

// The printers' list dropped with Alt+Down: its items are 16 pixels high,
// 19 on a screen of more than 96 pixels per inch.
TEST_F(PrintDialogTest, ThePrintersListHasTallerItemsAboveNinetySixDpi) {
  auto restore = ScopeExit([] { Screen->SetPixelsPerInch(96); });
  for (const auto& [ppi, height] : {std::pair{96, 16}, std::pair{120, 19}}) {
    SCOPED_TRACE(ppi);
    Screen->SetPixelsPerInch(ppi);
    auto d = Make();
    int shown = 0;
    EXPECT_EQ(Run(*d,
                  [&] {
                    ASSERT_TRUE(UiTest::FocusAndWait(d->PrintersCB()));
                    UiTest::Key(d->PrintersCB(), Qt::Key_Down, QString(), Qt::AltModifier);
                    QAbstractItemView* list = nullptr;
                    ASSERT_TRUE(UiTest::WaitFor([&] {
                      QWidget* popup = QApplication::activePopupWidget();
                      list = popup ? popup->findChild<QAbstractItemView*>() : nullptr;
                      return list && list->isVisible();
                    }));
                    shown = list->visualRect(list->model()->index(0, 0)).height();
                    UiTest::Key(d->PrintersCB(), Qt::Key_Escape);
                    ASSERT_TRUE(UiTest::WaitFor([&] { return !QApplication::activePopupWidget(); }));
                    UiTest::Click(d->CancelB());
                  }),
              mrCancel);
    EXPECT_EQ(shown, height);
  }
}

// A program laid out from right to left gets the dialog mirrored, and it
// works the same.
TEST_F(PrintDialogTest, RightToLeftMirrorsTheDialog) {
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  auto restore = ScopeExit([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
  auto d = Make();
  EXPECT_TRUE(d->UseRightToLeftAlignment());
  const int width = d->ClientWidth();
  // OK and Cancel now stand at the left edge, Cancel outermost.
  EXPECT_EQ(d->OkB()->Left(), width - 393 - 75);
  EXPECT_EQ(d->CancelB()->Left(), width - 474 - 75);
  EXPECT_LT(d->CancelB()->Left(), d->OkB()->Left());
  // Inside its group the pages box stands left of its radio button.
  EXPECT_LT(d->PageNumbersE()->Left(), d->PageNumbersRB()->Left());
  EXPECT_EQ(Run(*d,
                [&] {
                  // The radio button's box is at its right end now.
                  UiTest::Click(d->PageNumbersRB(), d->PageNumbersRB()->Width() - 7, d->PageNumbersRB()->Height() / 2);
                  ASSERT_TRUE(d->PageNumbersRB()->Checked());
                  ASSERT_TRUE(UiTest::WaitFor([&] { return d->PageNumbersE()->Focused(); }));
                  UiTest::Type(d->PageNumbersE(), QStringLiteral("2"));
                  UiTest::Click(d->OkB());
                }),
            mrOk);
  EXPECT_EQ(Options()->PageNumbers(), QStringLiteral("2"));
}

TEST_F(PrintDialogTest, PrintToFileNamesAPdfAndACancelledFileDialogCancelsAll) {
  UiTest::ScriptedDialogs dialogs;
  dialogs.AnswerFile(true, QStringLiteral("out.txt"));
  auto d = Make();
  EXPECT_EQ(Run(*d,
                [&] {
                  ClickBox(d->FileCB());
                  EXPECT_TRUE(d->FileCB()->Checked());
                  UiTest::Click(d->OkB());
                }),
            mrOk);
  EXPECT_EQ(A->FileName(), QStringLiteral("out.pdf"));

  // The file dialog cancelled: the print is, and the printer chosen in the
  // dialog does not stay.
  dialogs.AnswerFile(false, String());
  auto again = Make();
  EXPECT_EQ(Run(*again,
                [&] {
                  Choose(again->PrintersCB(), IndexOf(C));
                  ClickBox(again->FileCB());
                  UiTest::Click(again->OkB());
                }),
            mrCancel);
  EXPECT_EQ(frxPrinters()->Printer(), A);
  EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(PrintDialogTest, PrintingThroughTheDialogSendsTheJobToTheChosenFile) {
  Options()->SetShowDialog(true);
  UiTest::ScriptedDialogs dialogs;
  dialogs.AnswerFile(true, QStringLiteral("/tmp/counter-act.prn"));
  std::unique_ptr<TfrxPrintDialog> shown;
  int printed = 0;
  R.Report.OnPrintPage = [&](TfrxReportPage*, int) { ++printed; };
  // The dialog the print makes is found as the active form.
  QTimer::singleShot(0, [&] {
    TfrxPrintDialog* d = nullptr;
    ASSERT_TRUE(UiTest::WaitFor(
        [&] {
          d = dynamic_cast<TfrxPrintDialog*>(Screen->ActiveForm());
          return d && d->Handle()->isActiveWindow();
        },
        5000));
    ClickBox(d->PageNumbersRB());
    UiTest::Type(d->PageNumbersE(), QStringLiteral("2-3"));
    ASSERT_TRUE(UiTest::FocusAndWait(d->CopiesE()));
    UiTest::Key(d->CopiesE(), Qt::Key_A, QString(), Qt::ControlModifier);
    UiTest::Type(d->CopiesE(), QStringLiteral("x2"));  // the letter is refused
    EXPECT_EQ(d->CopiesE()->Text(), QStringLiteral("2"));
    ClickBox(d->FileCB());
    UiTest::Click(d->OkB());
  });
  EXPECT_TRUE(R.Report.Print());
  EXPECT_EQ(printed, 4);  // pages 2 and 3, twice
  EXPECT_EQ(Only(A->Log, {"BeginDoc"}), std::vector<String>{QStringLiteral("BeginDoc /tmp/counter-act.pdf")});
  // The dialog's choices lasted for that print only.
  EXPECT_EQ(Options()->Copies(), 1);
  EXPECT_EQ(Options()->PageNumbers(), String());
}
