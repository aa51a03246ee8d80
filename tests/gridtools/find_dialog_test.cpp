// The grids' find dialog, driven by real keys and clicks: what each press of
// "На&йти далее" asks the grid for (direction, options, field), the series
// of searches, the column choice, the text history, its keys and what is
// left of it when its grid goes away.

#include "dbcontrols/DBCheckBoxEh.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "gridtools/DBGridEhFindDlg.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Label.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/ShownForm.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What one search asked the grid for.
struct TSearchCall {
  String FieldName;
  String Text;
  TLocateTextOptionsEh Options;
  TLocateTextDirectionEh Direction;
  TLocateTextMatchingEh Matching;
  bool Found;
};

class FindDialogTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    InstallDBGridEhFindDialog();
    MakeForm(600, 400);
    DS = MakeNumberedDataSet(20, Form);
    auto* source = new TDataSource(Form);
    source->SetDataSet(DS);
    G = Put<TDBGridEh>(0, 0, 580, 380);
    G->SetDataSource(source);
    DS->Open();
    G->Column(0)->Title()->SetCaption(QStringLiteral("Номер"));
    G->Column(1)->Title()->SetCaption(QStringLiteral("Имя"));
    // The dialog searches the grid's selected column unless told otherwise.
    G->SetSelectedIndex(1);
    DBGridEhCenter()->OnLocateText = [this](TCustomDBGridEh* Grid, const String& FieldName, const String& Text,
                                            TLocateTextOptionsEh Options, TLocateTextDirectionEh Direction,
                                            TLocateTextMatchingEh Matching, TLocateTextTreeFindRangeEh Range,
                                            unsigned TimeOut) {
      const bool found =
          DBGridEhCenter()->DefaultLocateText(Grid, FieldName, Text, Options, Direction, Matching, Range, TimeOut);
      Calls.push_back({FieldName, Text, Options, Direction, Matching, found});
      return found;
    };
    ShowForm();
  }
  void TearDown() override {
    DBGridEhCenter()->OnLocateText = nullptr;
    if (DBGridEhFindDlg) DBGridEhFindDlg->Hide();
    ShownFormTest::TearDown();
  }
  // The dialog shown beside the grid, its text box focused.
  TDBGridEhFindDlg* OpenNonModal() {
    ExecuteDBGridEhFindDialog(G, String(), String(), false);
    TDBGridEhFindDlg* d = DBGridEhFindDlg;
    EXPECT_TRUE(d && UiTest::WaitFor([&] { return d->Active() && UiTest::FocusedControl() == d->cbText; }))
        << "the dialog never got the focus";
    return d;
  }
  void Choose(TDBComboBoxEh* Box, const char* Item) {
    const int i = Box->Items()->IndexOf(QString::fromUtf8(Item));
    ASSERT_GE(i, 0) << Item;
    Box->SetItemIndex(i);
  }
  void Enter(TDBGridEhFindDlg* D) { UiTest::Key(D, Qt::Key_Return); }
  int CurrentId() { return DS->FieldByName("id")->AsInteger(); }

  TTestDataSet* DS = nullptr;
  TDBGridEh* G = nullptr;
  std::vector<TSearchCall> Calls;
};

TEST_F(FindDialogTest, TheFirstSearchCoversEverythingAndTheNextGoOnDown) {
  ASSERT_TRUE(DS->Locate("id", 5, {}));
  TDBGridEhFindDlg* d = OpenNonModal();
  EXPECT_EQ(d->Caption(), QStringLiteral("Поиск"));
  EXPECT_EQ(d->cbFindDirection->Text(), QStringLiteral("Все"));
  Type(d->cbText, QStringLiteral("name 1"));
  Enter(d);
  Enter(d);
  Enter(d);
  ASSERT_EQ(Calls.size(), 3u);
  EXPECT_EQ(Calls[0].Direction, ltdAllEh);
  EXPECT_EQ(Calls[0].Text, QStringLiteral("name 1"));
  EXPECT_EQ(Calls[1].Direction, ltdDownEh);
  EXPECT_EQ(Calls[2].Direction, ltdDownEh);
  // «Name 1», then «Name 10» and «Name 11» further down.
  EXPECT_EQ(CurrentId(), 11);
  EXPECT_FALSE(d->IsFirstTry());

  // Each change starts a new series: the next search covers everything.
  const std::function<void()> changes[] = {
      [&] { Type(d->cbText, QStringLiteral("9")); },
      [&] { Choose(d->cbFindDirection, "Вниз"); },
      [&] { Choose(d->cbFindDirection, "Все"); },
      [&] { Choose(d->cbFindIn, "<Все>"); },
      [&] { Choose(d->dbcTreeFindRange, "В текущей ветке"); },
  };
  for (const auto& change : changes) {
    Enter(d);
    ASSERT_FALSE(d->IsFirstTry());
    change();
    EXPECT_TRUE(d->IsFirstTry());
  }
  Calls.clear();
  Enter(d);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].Direction, ltdAllEh);
  EXPECT_EQ(Calls[0].Text, QStringLiteral("name 19"));
  EXPECT_EQ(CurrentId(), 19);
  // A search that finds nothing does not end the series' first try.
  Type(d->cbText, QStringLiteral("x"));
  Enter(d);
  EXPECT_FALSE(Calls.back().Found);
  EXPECT_TRUE(d->IsFirstTry());
}

TEST_F(FindDialogTest, CtrlHeldAtThePressSearchesTheOtherWay) {
  TDBGridEhFindDlg* d = OpenNonModal();
  Type(d->cbText, QStringLiteral("name"));
  const struct {
    const char* Item;
    TLocateTextDirectionEh Plain, WithCtrl;
  } cases[] = {{"Вверх", ltdUpEh, ltdDownEh}, {"Вниз", ltdDownEh, ltdUpEh}, {"Все", ltdAllEh, ltdUpEh}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    Choose(d->cbFindDirection, c.Item);
    Calls.clear();
    UiTest::Click(d->bFind);
    Choose(d->cbFindDirection, c.Item);  // a new series again
    UiTest::KeyDown(d, Qt::Key_Control);
    UiTest::Click(d->bFind, 10, 10, Qt::LeftButton, Qt::ControlModifier);
    UiTest::KeyUp(d, Qt::Key_Control);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Direction, c.Plain);
    EXPECT_EQ(Calls[1].Direction, c.WithCtrl);
  }
}

TEST_F(FindDialogTest, TheChoicesBecomeTheSearchsOptionsAndField) {
  TDBGridEhFindDlg* d = OpenNonModal();
  Type(d->cbText, QStringLiteral("name 3"));
  // The grid's column list and "<Все>".
  QStringList items;
  for (int i = 0; i < d->cbFindIn->Items()->Count(); ++i) items << d->cbFindIn->Items()->Strings(i);
  EXPECT_EQ(items, (QStringList{"Номер", "Имя", "amount", "created", "active", "<Все>"}));
  const struct {
    const char* FindIn;
    const char* Matching;
    bool CharCase, UseFormat;
    const char* FieldName;
    TLocateTextOptionsEh Options;
    TLocateTextMatchingEh Match;
  } cases[] = {
      {"<Все>",
       "С любой части поля",
       false,
       true,
       "",
       {ltoCaseInsensitiveEh, ltoMatchFormatEh, ltoAllFieldsEh},
       ltmAnyPartEh},
      {"Имя", "Поля целиком", true, false, "name", {}, ltmWholeEh},
      {"Номер", "С начала поля", false, false, "id", {ltoCaseInsensitiveEh}, ltmFromBegingEh},
      {"<Все>", "Поля целиком", true, true, "", {ltoMatchFormatEh, ltoAllFieldsEh}, ltmWholeEh},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FindIn);
    Choose(d->cbFindIn, c.FindIn);
    Choose(d->cbMatchinType, c.Matching);
    d->cbCharCase->SetChecked(c.CharCase);
    d->cbUseFormat->SetChecked(c.UseFormat);
    Calls.clear();
    UiTest::Click(d->bFind);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].FieldName.toStdString(), c.FieldName);
    EXPECT_EQ(Calls[0].Options, c.Options);
    EXPECT_EQ(Calls[0].Matching, c.Match);
  }
  // The column list stands for the choice.
  Choose(d->cbFindIn, "<Все>");
  EXPECT_EQ(d->FindColumnsList().size(), 5u);
  Choose(d->cbFindIn, "Имя");
  ASSERT_EQ(d->FindColumnsList().size(), 1u);
  EXPECT_EQ(d->FindColumnsList()[0], G->Column(1));
}

TEST_F(FindDialogTest, TheGridsSelectedColumnIsPreselectedAndAnUnlistedOneLeavesAll) {
  TDBGridEhFindDlg* d = OpenNonModal();
  EXPECT_EQ(d->cbFindIn->Text(), QStringLiteral("Имя"));
  d->Close();
  // Set again at every showing.
  G->SetSelectedIndex(0);
  d = OpenNonModal();
  EXPECT_EQ(d->cbFindIn->Text(), QStringLiteral("Номер"));
  d->Close();
  // A grid with no column to select.
  for (int i = 0; i < G->Columns()->Count(); ++i) G->Column(i)->SetVisible(false);
  d = OpenNonModal();
  EXPECT_EQ(d->cbFindIn->Text(), QStringLiteral("<Все>"));
  EXPECT_EQ(d->cbFindIn->Items()->Count(), 1);
}

TEST_F(FindDialogTest, WithoutTreeDataTheLastRowIsCutOff) {
  TDBGridEhFindDlg* d = OpenNonModal();
  EXPECT_LE(d->ClientHeight(), d->dbcTreeFindRange->Top());
  EXPECT_FALSE(d->Label4->Visible());
  EXPECT_FALSE(d->dbcTreeFindRange->Visible());
  EXPECT_TRUE(d->Label1->Visible());
  EXPECT_LE(d->cbCharCase->Top() + d->cbCharCase->Height(), d->ClientHeight());
}

TEST_F(FindDialogTest, TheHistoryKeepsEachTextOnce) {
  TDBGridEhFindDlg* d = OpenNonModal();
  for (const char* text : {"name 2", "name 3", "name 2", "name 3", "name 2"}) {
    d->cbText->SetText(QString::fromUtf8(text));
    Enter(d);
  }
  QStringList items;
  for (int i = 0; i < d->cbText->Items()->Count(); ++i) items << d->cbText->Items()->Strings(i);
  EXPECT_EQ(items, (QStringList{"name 2", "name 3"}));
  // The history stays for the next showing; the text starts empty.
  d->Close();
  d = OpenNonModal();
  EXPECT_EQ(d->cbText->Text(), String());
  EXPECT_EQ(d->cbText->Items()->Count(), 2);
}

TEST_F(FindDialogTest, EnterWhileTheTextListIsOpenIsLeftToTheList) {
  TDBGridEhFindDlg* d = OpenNonModal();
  d->cbText->SetText(QStringLiteral("name 7"));
  Enter(d);
  d->cbText->SetText(QStringLiteral("name 4"));
  Enter(d);
  ASSERT_EQ(Calls.size(), 2u);
  d->cbText->SetText(String());
  UiTest::Key(d, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(UiTest::WaitFor([&] { return d->cbText->ListVisible(); })) << "the list never opened";
  Enter(d);
  EXPECT_FALSE(d->cbText->ListVisible());
  EXPECT_EQ(Calls.size(), 2u) << "Enter searched while the list was open";
  // The next Enter searches.
  Enter(d);
  EXPECT_EQ(Calls.size(), 3u);
}

TEST_F(FindDialogTest, EscapeClosesTheModalDialogOpenedByCtrlF) {
  G->SetOptionsEh(G->OptionsEh() + dghDialogFind);
  Focus(G);
  bool shown = false, searched = false;
  TModalResult result = mrNone;
  // Once the dialog runs its own loop: a search by Enter, then Esc.
  QTimer poll;
  int ticks = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    TDBGridEhFindDlg* d = DBGridEhFindDlg;
    const bool ready = d && d->Modal() && d->Active() && UiTest::FocusedControl() == d->cbText;
    if (!ready) {
      if (++ticks > 250 && d && d->Modal()) d->SetModalResult(mrAbort);  // never ready: end the test
      return;
    }
    poll.stop();
    shown = true;
    Type(d->cbText, QStringLiteral("name 13"));
    UiTest::Key(d, Qt::Key_Return);
    searched = CurrentId() == 13;
    UiTest::Key(d, Qt::Key_Escape);
    result = d->ModalResult();
  });
  poll.start(20);
  UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  EXPECT_TRUE(shown) << "Ctrl+F did not open the dialog";
  EXPECT_TRUE(searched);
  EXPECT_EQ(result, mrCancel);
  ASSERT_NE(DBGridEhFindDlg, nullptr);
  EXPECT_FALSE(DBGridEhFindDlg->Visible());
  EXPECT_FALSE(DBGridEhFindDlg->Modal());
}

TEST_F(FindDialogTest, EscapeClosesTheDialogBesideTheGrid) {
  TDBGridEhFindDlg* d = OpenNonModal();
  EXPECT_EQ(d->FormStyle(), fsStayOnTop);
  Type(d->cbText, QStringLiteral("name 5"));
  Enter(d);
  EXPECT_EQ(CurrentId(), 5);
  // A column chosen from the list by the keys: the list takes its Enter,
  // and Esc after it is the dialog's.
  Focus(d->cbFindIn);
  UiTest::Key(d, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(UiTest::WaitFor([&] { return d->cbFindIn->ListVisible(); }));
  UiTest::Key(d, Qt::Key_Down);
  Enter(d);
  EXPECT_FALSE(d->cbFindIn->ListVisible());
  EXPECT_EQ(d->cbFindIn->Text(), QStringLiteral("amount"));
  EXPECT_EQ(Calls.size(), 1u);
  UiTest::Key(d, Qt::Key_Escape);
  EXPECT_TRUE(UiTest::WaitFor([&] { return !d->Visible(); }));
  EXPECT_EQ(d->cbFindIn->Text(), QStringLiteral("amount"));
}

TEST_F(FindDialogTest, FindNextIsDisabledAndHarmlessOnceTheGridIsGone) {
  TDBGridEhFindDlg* d = OpenNonModal();
  Type(d->cbText, QStringLiteral("name 5"));
  Enter(d);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_TRUE(d->bFind->Enabled());
  // The grid's window closes and frees it while the dialog stays open.
  delete G;
  G = nullptr;
  EXPECT_EQ(d->Grid(), nullptr);
  EXPECT_FALSE(d->bFind->Enabled());
  EXPECT_TRUE(d->Visible());
  UiTest::Click(d->bFind);
  Enter(d);
  d->bFindClick(d);
  EXPECT_EQ(Calls.size(), 1u);
  // Shown for another grid, it searches again.
  d->Close();
  G = Put<TDBGridEh>(0, 0, 580, 380);
  auto* source = new TDataSource(Form);
  source->SetDataSet(DS);
  G->SetDataSource(source);
  G->SetSelectedIndex(1);
  d = OpenNonModal();
  EXPECT_TRUE(d->bFind->Enabled());
  Type(d->cbText, QStringLiteral("name 6"));
  Enter(d);
  EXPECT_EQ(Calls.size(), 2u);
  EXPECT_EQ(CurrentId(), 6);
}

}  // namespace

// The orders list's road: Ctrl+F on a whole-row list wider and taller than
// its window opens the dialog modally, and the Ctrl of Ctrl+F, released
// while the dialog blocks the grid's window, is not held on for the button.
// "На&йти далее" over "<Все>" goes from hit to hit down the list, and each
// found row shows whole above the horizontal scroll bar.
TEST_F(FindDialogTest, FindNextGoesDownFromHitToHitOfAWholeRowList) {
  G->SetOptions(G->Options() + dgRowSelect);
  G->SetOptionsEh(G->OptionsEh() + dghDialogFind);
  for (int i = 0; i < G->Columns()->Count(); ++i) G->Column(i)->SetWidth(200);
  // Nine rows and part of a tenth above the scroll bar.
  G->SetHeight(210);
  Focus(G);
  std::vector<int> ids;
  std::vector<bool> whole;
  bool shown = false;
  QTimer poll;
  int ticks = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    TDBGridEhFindDlg* d = DBGridEhFindDlg;
    const bool ready = d && d->Modal() && d->Active() && UiTest::FocusedControl() == d->cbText;
    if (!ready) {
      if (++ticks > 250 && d && d->Modal()) d->SetModalResult(mrAbort);  // never ready: end the test
      return;
    }
    poll.stop();
    shown = true;
    // The grid's window is blocked: this release never reaches a control.
    UiTest::KeyUp(G, Qt::Key_Control);
    Choose(d->cbFindIn, "<Все>");
    Type(d->cbText, QStringLiteral("name 1"));
    for (int i = 0; i < 4; ++i) {
      UiTest::Click(d->bFind);
      ids.push_back(CurrentId());
      // The cell's rectangle is cut at the bar.
      const TRect row = G->CellRect(G->IndicatorOffset(), G->Row());
      const TRect first = G->CellRect(G->IndicatorOffset(), G->TopDataOffset());
      whole.push_back(row.Height() == first.Height() && row.Bottom <= G->GridClientHeight());
    }
    UiTest::Key(d, Qt::Key_Escape);
  });
  poll.start(20);
  UiTest::KeyDown(G, Qt::Key_Control);
  UiTest::Key(G, Qt::Key_F, QString(), Qt::ControlModifier);
  ASSERT_TRUE(shown) << "Ctrl+F did not open the dialog";
  ASSERT_EQ(Calls.size(), 4u);
  EXPECT_EQ(Calls[0].Direction, ltdAllEh);
  for (size_t i = 1; i < Calls.size(); ++i) EXPECT_EQ(Calls[i].Direction, ltdDownEh) << i;
  EXPECT_EQ(ids, (std::vector<int>{1, 10, 11, 12}));
  EXPECT_EQ(whole, (std::vector<bool>{true, true, true, true}));
}
