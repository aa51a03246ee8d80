// The data-aware rich edit over a table of parts with RTF and plain notes:
// loading and writing back rich text, refusing keys it may not take, Esc,
// the change notification, window re-creation, the placeholder without
// AutoDisplay, and its buttons opening the rich-text window (after a
// button's menu too).
#include "controls/RichEditWin.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBRichEditEh.h"
#include "dbcontrols/EditButtonsBox.h"
#include "platform/rtl/Filer.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/dbcontrols/edit_form_fixture.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

// Drives the rich edit on a live form with simulated keys and clicks, then checks three things
// against each other: the text shown, the dataset's state and the string stored in the notes
// field. The fixture rebuilds a two-record table for each test, one note in RTF and one plain.
// Moving focus to the second edit is what makes a pending change reach the field. In the RTF
// below, the first space after \b0 only ends the control word, so the text reads "Plain Bold end"
// with Bold at positions 6 to 9.
const char* kBoldRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Plain \\b Bold\\b0  end}";

class DBRichEditTest : public EditFormFixture {
 protected:
  // The base set-up runs first because Put and Bind work on what it prepares. The table is filled
  // and opened before the edit is bound, so the first record, the RTF one, is current when a test
  // starts.
  void SetUp() override {
    EditFormFixture::SetUp();
    Parts.SetName("Parts");
    Parts.AddFieldDef("id", ftInteger).AddFieldDef("notes", ftBlob).AddFieldDef("name", ftWideString, 40);
    Parts.AddRecord({1, String::fromLatin1(kBoldRtf), String("Дисплей")});
    Parts.AddRecord({2, String("just text"), String("Шлейф")});
    PartsSource.SetDataSet(&Parts);
    Parts.Open();
    // This label is the text the placeholder test expects in parentheses.
    Parts.FieldByName("notes")->SetDisplayLabel("Заметки");
    Rich = Put<TDBRichEditEh>(20, 20, 300);
    // Put was given only a width; this sets the height too. The edit ends at 20 + 120 = 140, clear
    // of the second edit at 160.
    Rich->SetBounds(20, 20, 300, 120);
    Rich->SetDataSource(&PartsSource);
    Rich->SetDataField("notes");
    // Somewhere for the focus to go. Its field is not one of the Parts table, so typing and
    // leaving the rich edit is the only traffic on Parts.
    Other = Put<TDBEditEh>(20, 160);
    Bind(Other, "model");
  }
  void TearDown() override {
    Parts.Close();
    EditFormFixture::TearDown();
    UiTest::ProcessEvents();
  }
  TField* Notes() { return Parts.FieldByName("notes"); }
  // The character format of the document at a position of its text.
  QTextCharFormat FormatAt(int Pos) {
    // QTextCursor::charFormat() describes the character before the cursor, hence the + 1.
    // FormatAt(7) puts the cursor at 8 and reads the "o" of "Bold". Pos must be an index inside
    // the text.
    QTextCursor c(Rich->Document());
    c.setPosition(Pos + 1);
    return c.charFormat();
  }
  // Must be called before the click that opens the window: a modal window keeps that click from
  // returning, so the step has to run from a timer inside the window's own event loop.
  static void WhenRichWindowShows(const std::function<void(TRichEditWinEh*)>& Step) {
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Step] {
      TRichEditWinEh* w = RichEditWinEh;
      // The global may be null or point to a window that is still hidden, so polling goes on until
      // it is really on screen.
      if (!w || !w->HandleAllocated() || !w->Handle()->isVisible()) return;
      // Stopped before the step runs, because the step processes events and another tick would run
      // it twice. The timer is in the middle of its own signal here, so it is deleted later, not
      // at once.
      timer->stop();
      timer->deleteLater();
      Step(w);
    });
    timer->start();
  }
  static void ClickButton(TButton* B) {
    B->NativeNeeded();
    UiTest::Click(B);
    UiTest::ProcessEvents();
  }

  TTestDataSet Parts;
  // Declared after Parts and therefore destroyed before it, so the source does not outlive the
  // dataset it points to.
  TDataSource PartsSource{nullptr};
  TDBRichEditEh* Rich = nullptr;
  TDBEditEh* Other = nullptr;
};

}  // namespace

TEST_F(DBRichEditTest, RtfShowsFormattedAndPlainTextBecomesRtfAfterOneEdit) {
  ShowForm();
  EXPECT_TRUE(Rich->MemoLoaded());
  EXPECT_EQ(Rich->GetText(), QStringLiteral("Plain Bold end"));
  EXPECT_EQ(FormatAt(7).fontWeight(), QFont::Bold);
  EXPECT_NE(FormatAt(1).fontWeight(), QFont::Bold);

  Parts.Next();
  EXPECT_EQ(Rich->GetText(), QStringLiteral("just text"));
  Focus(Rich);
  UiTest::Key(Rich, Qt::Key_End);
  Type(Rich, "!");
  EXPECT_EQ(Parts.State(), dsEdit);
  Focus(Other);
  // The second note was plain, yet one typed character is enough for the whole note to be stored
  // as RTF.
  const String stored = Notes()->AsString();
  EXPECT_TRUE(stored.startsWith("{\\rtf")) << stored.toStdString();
  Parts.Post();
  // Leaving the record and coming back makes the edit load from the field, so the next check
  // covers the stored RTF and not just what was left on screen.
  Parts.Prior();
  Parts.Next();
  EXPECT_EQ(Rich->GetText(), QStringLiteral("just text!"));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DBRichEditTest, AFieldThatIsNoBlobShowsAndTakesPlainText) {
  Rich->SetDataField("name");
  ShowForm();
  EXPECT_EQ(Rich->GetText(), QStringLiteral("Дисплей"));
  Focus(Rich);
  UiTest::Key(Rich, Qt::Key_End);
  Type(Rich, "s");
  Focus(Other);
  // Exact equality also proves that no RTF wrapper was written into a string field.
  EXPECT_EQ(Parts.FieldByName("name")->AsString(), QStringLiteral("Дисплейs"));
}

TEST_F(DBRichEditTest, AReadOnlyDatasetRefusesTypingSilentlyAndEscRestores) {
  Parts.SetReadOnly(true);
  ShowForm();
  Focus(Rich);
  UiTest::Key(Rich, Qt::Key_End);
  Type(Rich, "xyz");
  // Backspace is tried apart from the letters because it removes text: had it got through, the
  // final "d" would be gone.
  UiTest::Key(Rich, Qt::Key_Backspace, QString(QChar(8)));
  EXPECT_EQ(Rich->GetText(), QStringLiteral("Plain Bold end"));
  EXPECT_EQ(Parts.State(), dsBrowse);
  EXPECT_TRUE(Errors.empty());

  // Writable: an edit, then Esc shows the field's contents again.
  Parts.SetReadOnly(false);
  Focus(Other);
  Focus(Rich);
  UiTest::Key(Rich, Qt::Key_End);
  Type(Rich, "xyz");
  EXPECT_EQ(Rich->GetText(), QStringLiteral("Plain Bold endxyz"));
  UiTest::Key(Rich, Qt::Key_Escape, QString(QChar(27)));
  EXPECT_EQ(Rich->GetText(), QStringLiteral("Plain Bold end"));
  EXPECT_EQ(FormatAt(7).fontWeight(), QFont::Bold);
  Focus(Other);
  // Compared with the original string, so even an equivalent RTF written anew would fail here.
  EXPECT_EQ(Notes()->AsString(), String::fromLatin1(kBoldRtf)) << "nothing written back";
}

TEST_F(DBRichEditTest, ClicksNeverMarkTheLinkModifiedAndRecreationKeepsTheContents) {
  ShowForm();
  Focus(Rich);
  for (int x : {10, 40, 80}) UiTest::Click(Rich, x, 10);
  UiTest::DoubleClick(Rich, 30, 10);
  EXPECT_FALSE(Rich->DataLink()->IsModified());
  EXPECT_EQ(Parts.State(), dsBrowse);

  // A format change puts the record into edit state and is written back.
  Rich->SetSelStart(0);
  // Selects positions 0 to 4, "Plain". Position 1 must turn italic while position 7, outside the
  // selection, stays bold.
  Rich->SetSelLength(5);
  Rich->SelAttributes()->SetStyle(TFontStyles{fsItalic});
  EXPECT_EQ(Parts.State(), dsEdit);
  EXPECT_TRUE(Rich->DataLink()->IsModified());
  EXPECT_TRUE(FormatAt(1).fontItalic());

  // Done before the focus leaves, while the italic is still a pending change, so the contents have
  // to survive in the control itself.
  Rich->RecreateWnd();
  UiTest::ProcessEvents();
  EXPECT_EQ(Rich->GetText(), QStringLiteral("Plain Bold end"));
  EXPECT_TRUE(FormatAt(1).fontItalic());
  EXPECT_EQ(FormatAt(7).fontWeight(), QFont::Bold);
  Focus(Other);
  // The original note has no \i, so finding one shows that the new format reached the field.
  EXPECT_TRUE(Notes()->AsString().contains("\\i")) << Notes()->AsString().toStdString();
}

TEST_F(DBRichEditTest, WithoutAutoDisplayThePlaceholderShowsUntilEnter) {
  Rich->SetAutoDisplay(false);
  Parts.Next();
  ShowForm();
  EXPECT_FALSE(Rich->MemoLoaded());
  EXPECT_EQ(Rich->GetText(), QStringLiteral("(Заметки)"));
  Focus(Rich);
  Type(Rich, "q");
  EXPECT_EQ(Rich->GetText(), QStringLiteral("(Заметки)")) << "keys dropped while unloaded";
  EXPECT_EQ(Parts.State(), dsBrowse);
  UiTest::Key(Rich, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(Rich->MemoLoaded());
  EXPECT_EQ(Rich->GetText(), QStringLiteral("just text"));
  // Loading by Enter holds for one record only; after a move the placeholder is back.
  Parts.Prior();
  EXPECT_EQ(Rich->GetText(), QStringLiteral("(Заметки)"));
}

TEST_F(DBRichEditTest, ButtonsOpenTheRichTextWindowAndWriteTheRtfBack) {
  TEditButtonEh* button = Rich->EditButtons()->Add();
  button->SetStyle(ebsEllipsisEh);
  TEditButtonEh* second = Rich->EditButtons()->Add();
  ShowForm();
  ASSERT_TRUE(Rich->ButtonsBox()->Visible());
  EXPECT_LE(Rich->ButtonsBox()->Left() + Rich->ButtonsBox()->Width(), Rich->Width());
  TEditButtonControlEh* control = Rich->ButtonsBox()->Entry(0).EditButtonControl;
  EXPECT_TRUE(button->DefaultAction());
  EXPECT_FALSE(second->DefaultAction()) << "one button has the default action";
  Focus(Rich);

  // The ellipsis: the window modally, OK writes at once.
  WhenRichWindowShows([&](TRichEditWinEh* w) {
    EXPECT_EQ(w->Editor->GetText(), QStringLiteral("Plain Bold end"));
    w->Editor->SetSelStart(0);
    // With an empty selection the style applies to what is typed next, so "New " comes out
    // underlined and the old text keeps its look.
    w->Editor->SetSelLength(0);
    w->Editor->SelAttributes()->SetStyle(TFontStyles{fsUnderline});
    for (QChar ch : QStringLiteral("New ")) UiTest::Key(w->Editor, KeyOf(ch), QString(ch));
    ClickButton(w->OKButton);
  });
  // Returns only after the step above has pressed OK and the modal window has closed, so the
  // checks below see the result.
  UiTest::Click(control, 3, 3);
  EXPECT_EQ(Rich->GetText(), QStringLiteral("New Plain Bold end"));
  EXPECT_TRUE(Notes()->AsString().startsWith("{\\rtf"));
  EXPECT_TRUE(Notes()->AsString().contains("New"));
  EXPECT_TRUE(FormatAt(1).fontUnderline());
  Parts.Post();

  // A drop-down button: the window below the control.
  button->SetStyle(ebsDropDownEh);
  UiTest::ProcessEvents();
  // The drop-down window does not block, so no timer is needed: the test goes on and waits for the
  // window itself.
  UiTest::MouseDown(control, 3, 3);
  UiTest::MouseUp(control, 3, 3);
  TRichEditWinEh* w = RichEditWinEh;
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(UiTest::WaitFor([&] { return w->HandleAllocated() && w->Handle()->isVisible(); }));
  EXPECT_TRUE(w->DropDownMode());
  // The window's top must lie at or below the control's bottom edge in screen coordinates, with 2
  // pixels of tolerance.
  EXPECT_GE(w->Top(), Rich->ClientToScreen(TPoint(0, Rich->Height())).Y - 2);
  EXPECT_EQ(w->Editor->GetText(), QStringLiteral("New Plain Bold end"));
  w->Editor->SelectAll();
  w->Editor->SetText("Другой текст");
  ClickButton(w->OKButton);
  EXPECT_FALSE(w->Handle()->isVisible());
  EXPECT_EQ(Rich->GetText(), QStringLiteral("Другой текст"));
  EXPECT_TRUE(Notes()->AsString().startsWith("{\\rtf"));
  EXPECT_FALSE(control->AlwaysDown());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DBRichEditTest, UnboundItKeepsItsTextAndStreamsItAsRtf) {
  auto* free = Put<TDBRichEditEh>(20, 200, 200);
  EXPECT_TRUE(free->DataIndepended());
  free->SetRtfText(String::fromLatin1(kBoldRtf));
  EXPECT_EQ(free->GetText(), QStringLiteral("Plain Bold end"));
  ShowForm();
  TMemoryStream s;
  WriteComponentToStream(&s, free);
  // Writing leaves the position at the end of the stream; reading has to start from 0.
  s.SetPosition(0);
  // Has no owner, parent or data source, so its text can come only from the stream.
  TDBRichEditEh back(nullptr);
  ReadComponentFromStream(&s, &back);
  EXPECT_EQ(back.GetText(), QStringLiteral("Plain Bold end"));
}

TEST_F(DBRichEditTest, AButtonWithAMenuShowsItAndThenRunsItsDefaultAction) {
  // Unlike the edit box's, the rich edit's default action follows the menu:
  // the drop-down button's window opens below the control as well.
  TEditButtonEh* button = Rich->EditButtons()->Add();
  button->SetStyle(ebsDropDownEh);
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(Form);
  item->SetCaption(QStringLiteral("Шаблон"));
  menu->Items()->Add(item);
  int popups = 0;
  menu->OnPopup = [&](TObject*) { ++popups; };
  button->SetDropdownMenu(menu);
  ShowForm();
  ASSERT_TRUE(button->DefaultAction());
  Focus(Rich);
  TEditButtonControlEh* control = Rich->ButtonsBox()->Entry(0).EditButtonControl;
  ASSERT_NE(control, nullptr);

  UiTest::MouseDown(control, 3, 3);
  UiTest::MouseUp(control, 3, 3);
  TRichEditWinEh* w = RichEditWinEh;
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(UiTest::WaitFor([&] { return w->HandleAllocated() && w->Handle()->isVisible(); }));
  // The window is already visible at this point, so a count of 1 shows that the menu popped up
  // once and did not replace the default action.
  EXPECT_EQ(popups, 1) << "the menu first";
  EXPECT_TRUE(w->DropDownMode());
  // Cancel closes the window without touching the note, unlike OK in the test above.
  ClickButton(w->CancelButton);
  EXPECT_FALSE(w->Handle()->isVisible());
  EXPECT_EQ(Rich->GetText(), QStringLiteral("Plain Bold end"));
  EXPECT_TRUE(Errors.empty());
}
