// What the edit box opens below itself, through real keys and mouse: the
// recent entries filtered by the typed prefix, the pending-close marker of a
// drop-down form, the values a form returns, and the in-place holder.
#include "dbcontrols/DBEditEh.h"
#include "tests/dbcontrols/edit_form_fixture.h"

namespace {

class DBEditDropDownsTest : public EditFormFixture {};

QStringList Texts(TStrings* L) {
  QStringList r;
  for (int i = 0; i < L->Count(); ++i) r << L->Get(i);
  return r;
}

}  // namespace

TEST_F(DBEditDropDownsTest, TypingAPrefixDropsDownTheRecentEntriesFiltered) {
  auto* e = Put<TDBEditEh>(20, 20);
  auto* other = Put<TDBEditEh>(20, 80);
  e->MRUList()->SetActive(true);
  for (const char* s : {"Samsung A5", "Sony X1", "Samsung S23", "Apple"}) e->MRUList()->Items()->Add(s);
  ShowForm();
  Focus(e);
  Type(e, "s");
  EXPECT_TRUE(e->MRUList()->DroppedDown());
  EXPECT_EQ(Texts(e->MRUListItems()), QStringList({"Samsung A5", "Sony X1", "Samsung S23"}));
  Type(e, "am");
  EXPECT_EQ(Texts(e->MRUListItems()), QStringList({"Samsung A5", "Samsung S23"})) << "typing on narrows it";
  Type(e, "q");
  EXPECT_FALSE(e->MRUList()->DroppedDown()) << "nothing matches: closed";

  // Erasing the text closes it; Backspace in the empty edit shows all.
  e->SelectAll();
  UiTest::Key(e, Qt::Key_Delete);
  EXPECT_FALSE(e->MRUList()->DroppedDown());
  UiTest::Key(e, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_TRUE(e->MRUList()->DroppedDown());
  EXPECT_EQ(e->MRUListItems()->Count(), 4);

  // Down and Enter take an entry; the edit holds it.
  UiTest::Key(e, Qt::Key_Down);
  UiTest::Key(e, Qt::Key_Down);
  UiTest::Key(e, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(e->MRUList()->DroppedDown());
  EXPECT_EQ(e->Text(), QStringLiteral("Sony X1"));

  // Esc closes it without a change.
  Type(e, "2");
  e->SelectAll();
  UiTest::Key(e, Qt::Key_Backspace, QStringLiteral("\b"));
  UiTest::Key(e, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_TRUE(e->MRUList()->DroppedDown());
  UiTest::Key(e, Qt::Key_Down);
  UiTest::Key(e, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(e->MRUList()->DroppedDown());
  EXPECT_EQ(e->Text(), String());

  // A value written is added as the newest entry.
  Type(e, "Nokia 3310");
  Focus(other);
  EXPECT_FALSE(e->MRUList()->DroppedDown()) << "leaving closes it";
  EXPECT_EQ(e->MRUList()->Items()->Get(e->MRUList()->Items()->Count() - 1), QStringLiteral("Nokia 3310"));
}

TEST_F(DBEditDropDownsTest, APendingCloseMarkerKeepsTheFormFromReopening) {
  // The drop-down form stands in as a count of openings.
  struct TFormEdit : TDBEditEh {
    using TDBEditEh::TDBEditEh;
    int Opened = 0;
    void ShowEditButtonDropDownForm(TEditButtonEh*, TEditButtonControlEh*, bool& Handled) override {
      ++Opened;
      Handled = true;
    }
    void FormClosed(TEditButtonEh* B) { PostDropDownFormClosedMarker(B); }
  };
  auto* e = Put<TFormEdit>(20, 20);
  e->EditButton()->SetVisible(true);
  TEditButtonEh* ellipsis = e->EditButtons()->Add();
  ellipsis->SetStyle(ebsEllipsisEh);
  ellipsis->OnClick = [](TObject*, bool& Handled) { Handled = true; };  // no memo editor
  ShowForm();
  TEditButtonControlEh* main = e->ButtonsBox()->Entry(0).EditButtonControl;
  TEditButtonControlEh* second = e->ButtonsBox()->Entry(1).EditButtonControl;
  UiTest::MouseDown(main, 3, 3);
  EXPECT_EQ(e->Opened, 1);
  UiTest::MouseUp(main, 3, 3);

  // The press that closes the form comes while its marker waits: no reopening.
  e->FormClosed(e->EditButton());
  UiTest::MouseDown(main, 3, 3);
  EXPECT_EQ(e->Opened, 1);
  UiTest::MouseUp(main, 3, 3);
  // Another button is not held back.
  e->FormClosed(e->EditButton());
  UiTest::MouseDown(second, 3, 3);
  EXPECT_EQ(e->Opened, 2);
  UiTest::MouseUp(second, 3, 3);
  // Once the marker is gone, the next press opens the form again.
  UiTest::ProcessEvents();
  UiTest::MouseDown(main, 3, 3);
  EXPECT_EQ(e->Opened, 3);
  UiTest::MouseUp(main, 3, 3);
}

TEST_F(DBEditDropDownsTest, ValuesAFormReturnsGoToTheirFields) {
  struct TFormEdit : TDBEditEh {
    using TDBEditEh::AssignDropDownFormValues;
    using TDBEditEh::TDBEditEh;
  };
  auto* e = Put<TFormEdit>(20, 20);
  Bind(e, "model");
  TDynVarsEh values(nullptr);
  values.CreateDynVar("client", String("Сидоров"));
  values.CreateDynVar("model", String("Pixel 8"));
  e->AssignDropDownFormValues(&values, "client;model");
  EXPECT_EQ(Orders.State(), dsBrowse) << "the record put into edit state for it is posted";
  EXPECT_EQ(F("client")->AsString(), QStringLiteral("Сидоров"));
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("Pixel 8"));
  EXPECT_EQ(e->Text(), QStringLiteral("Pixel 8"));

  // Without field names the first value is the edit's.
  TDynVarsEh one(nullptr);
  one.CreateDynVar("", String("Redmi"));
  Orders.Edit();
  e->AssignDropDownFormValues(&one, "");
  EXPECT_EQ(Orders.State(), dsEdit) << "a record being edited stays so";
  EXPECT_EQ(F("model")->AsString(), QStringLiteral("Redmi"));
  Orders.Cancel();
}

TEST_F(DBEditDropDownsTest, AHolderMustOfferTheHoldersInterface) {
  auto* e = Put<TDBEditEh>(20, 20);
  auto* panel = Put<TDBEditEh>(20, 80);
  try {
    e->SetInplaceEditHolder(panel);
    ADD_FAILURE();
  } catch (const Exception& ex) {
    EXPECT_EQ(ex.Message(), QStringLiteral("InplaceEditHolder have to support IInplaceEditHolderEh interface"));
  }
  EXPECT_FALSE(e->InplaceMode());

  // A grid that offers it sees the keys first.
  struct THolder : TDBEditEh, IInplaceEditHolderEh {
    using TDBEditEh::TDBEditEh;
    std::vector<Word> Keys;
    bool InplaceEditCanModify(TControl*) override { return true; }
    void InplaceEditWndProc(TControl*, TMessage&) override {}
    void GetMouseDownInfo(TPoint& Pos, LongWord& Time) override {
      Pos = TPoint(-100, -100);
      Time = 0;
    }
    void InplaceEditKeyDown(TControl*, Word& Key, TShiftState) override {
      Keys.push_back(Key);
      if (Key == VK_F2) Key = 0;
    }
    void InplaceEditKeyPress(TControl*, QChar&) override {}
    void InplaceEditKeyUp(TControl*, Word&, TShiftState) override {}
  };
  auto* holder = Put<THolder>(20, 140);
  e->SetInplaceEditHolder(holder);
  EXPECT_TRUE(e->InplaceMode());
  ShowForm();
  Focus(e);
  UiTest::Key(e, Qt::Key_F2);
  Type(e, "k");
  EXPECT_EQ(holder->Keys, std::vector<Word>({VK_F2, Word('K')}));
  EXPECT_EQ(e->Text(), QStringLiteral("k")) << "the holder lets the edit write";
  e->SetInplaceEditHolder(nullptr);
  EXPECT_FALSE(e->InplaceMode());
}
