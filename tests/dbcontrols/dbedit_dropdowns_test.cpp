// What the edit box opens below itself, through real keys and mouse: the
// recent entries filtered by the typed prefix, the pending-close marker of a
// drop-down form, the values a form returns, and the in-place holder and
// interface.
#include "dbcontrols/DBComboBoxEh.h"
#include "dbcontrols/DBDateTimeEditEh.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBMemoEh.h"
#include "dbcontrols/DBNumberEditEh.h"
#include "dbcontrols/InplaceEditHolder.h"
#include "platform/ui/std/Edit.h"
#include "tests/dbcontrols/edit_form_fixture.h"

#include <functional>
#include <utility>
#include <vector>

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

// A grid knows the edits it hosts by their in-place interface alone: every
// edit of the library takes its holder, border, font (a copy), colour and
// key-press and exit handlers through it.
TEST_F(DBEditDropDownsTest, AGridSetsEveryEditUpThroughItsInPlaceInterface) {
  struct THolder : TEdit, IInplaceEditHolderEh {
    using TEdit::TEdit;
    bool InplaceEditCanModify(TControl*) override { return true; }
    void InplaceEditWndProc(TControl*, TMessage&) override {}
    void GetMouseDownInfo(TPoint& Pos, LongWord& Time) override {
      Pos = TPoint(-100, -100);
      Time = 0;
    }
    void InplaceEditKeyDown(TControl*, Word&, TShiftState) override {}
    void InplaceEditKeyPress(TControl*, QChar&) override {}
    void InplaceEditKeyUp(TControl*, Word&, TShiftState) override {}
  };
  const std::vector<std::pair<const char*, std::function<TWinControl*(TComponent*)>>> edits = {
      {"TDBEditEh", [](TComponent* O) { return new TDBEditEh(O); }},
      {"TDBComboBoxEh", [](TComponent* O) { return new TDBComboBoxEh(O); }},
      {"TDBNumberEditEh", [](TComponent* O) { return new TDBNumberEditEh(O); }},
      {"TDBDateTimeEditEh", [](TComponent* O) { return new TDBDateTimeEditEh(O); }},
      {"TDBMemoEh", [](TComponent* O) { return new TDBMemoEh(O); }},
  };
  for (const auto& [name, make] : edits) {
    SCOPED_TRACE(name);
    MakeForm(400, 300);
    auto* holder = Put<THolder>(20, 200);
    auto* other = Put<TEdit>(20, 240);
    TWinControl* control = make(Form);
    control->SetParent(Form);
    control->SetBounds(20, 20, 200, 60);
    auto* edit = dynamic_cast<IInplaceEditEh*>(control);
    ASSERT_NE(edit, nullptr);
    TFont font;
    font.SetName(QStringLiteral("DejaVu Sans Mono"));
    font.SetSize(13);
    std::vector<QChar> pressed;
    int exits = 0;
    edit->SetInplaceEditHolder(holder);
    edit->SetBorderStyle(bsNone);
    edit->SetFont(&font);
    edit->SetColor(clInfoBk);
    edit->SetOnKeyPress([&](TObject*, QChar& Key) { pressed.push_back(Key); });
    edit->SetOnExit([&](TObject*) { ++exits; });
    auto* e = static_cast<TCustomDBEditEh*>(control);
    EXPECT_EQ(e->InplaceEditHolder(), holder);
    EXPECT_EQ(e->BorderStyle(), bsNone);
    EXPECT_EQ(e->Color(), clInfoBk);
    EXPECT_EQ(edit->GetFont(), e->Font());
    EXPECT_NE(e->Font(), &font);
    EXPECT_EQ(e->Font()->Size(), 13);
    font.SetSize(20);
    EXPECT_EQ(e->Font()->Size(), 13) << "the edit keeps its own copy";

    ShowForm();
    Focus(e);
    // A digit and its erasure (an unbound date edit leaves only with no date
    // or a whole one).
    Type(e, "5");
    UiTest::Key(e, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(pressed, (std::vector<QChar>{QLatin1Char('5'), QChar(8)}));
    Focus(other);
    EXPECT_EQ(exits, 1);
  }
}
