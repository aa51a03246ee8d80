// Editing a cell in place: the edit style a cell gets, the column's system
// menu, the list dataset's text filter, which edit button takes the default
// action, typing into list cells (completion, the limit to list values,
// Backspace and Delete), pasting, the drop-down lists and drop-down forms,
// all driven by keys as the user gives them.
#include "controls/Calculator.h"
#include "controls/DropDownForm.h"
#include "controls/EditButtonControl.h"
#include "controls/GridSizeGripPanel.h"
#include "controls/Listbox.h"
#include "controls/MRUList.h"
#include "controls/PopupCalendar.h"
#include "dbcontrols/EditButtonsBox.h"
#include "grid/DBAxisGridEhCenter.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/AxisBarEditButtons.h"
#include "grid/DBLookupGridEh.h"
#include "grid/DropDownBoxFilter.h"
#include "grid/PickListTextWidths.h"
#include "grid/PopupDataGridEh.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/PopupMenu.h"
#include "tests/grid/dropdown_form_fixture.h"
#include "tests/grid/keys_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Adds to KeysFixture a second dataset, Kinds, that serves as the lookup source and as the source
// of drop-down data lists, plus helpers that open the cell editor and type into it. SetUp does not
// call Start(); each test on this fixture does that itself, so it can first add records to Kinds
// or put another dataset behind Source.
class CellEditTest : public KeysFixture {
 protected:
  void SetUp() override {
    KeysFixture::SetUp();
    Kinds = new TTestDataSet(Form.get());
    Kinds->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
    // Tests lean on these keys and names. Two names share the word "Замена", while "Чи" singles
    // out "Чистка", key 3. Keys 4, 5 and 9 are added by tests, and the expected record counts
    // start from these three.
    Kinds->AddRecord({1, QStringLiteral("Замена экрана")});
    Kinds->AddRecord({2, QStringLiteral("Замена батареи")});
    Kinds->AddRecord({3, QStringLiteral("Чистка")});
    Kinds->Open();
  }
  // "amount" holds the key of a kind and shows its name.
  TColumnEh* LookupColumn() {
    // The number stored in the "amount" field is matched against "id" in Kinds, so a stored 3
    // displays "Чистка". A value that is no key, such as 1.5, has no name to show; tests that need
    // a known text write a key first.
    TColumnEh* c = Col("amount");
    c->LookupParams()->SetKeyFieldNames("amount");
    c->LookupParams()->SetLookupDataSet(Kinds);
    c->LookupParams()->SetLookupKeyFieldNames("id");
    c->LookupParams()->SetLookupDisplayFieldName("name");
    return c;
  }
  // Gives null both when there is no in-place editor and when it is of another type. It is looked
  // up again on each call, not kept, so a test sees the editor that exists at that moment.
  TDBAxisGridInplaceEdit* Editor() { return dynamic_cast<TDBAxisGridInplaceEdit*>(G->InplaceEditor()); }
  // Selects the column and shows the editor with F2.
  void EditCell(TColumnEh* C) {
    // The column has to be selected before F2, because the key acts on the current cell. The
    // ASSERT macros need a function returning void, and when one fails it ends this helper only,
    // not the test that called it.
    G->SetSelectedIndex(C->Index());
    Key(Qt::Key_F2);
    ASSERT_TRUE(G->InplaceEditorVisible());
    ASSERT_TRUE(Editor());
  }
  // Sends one key press per character to whichever control has the focus at that moment. This
  // matters when a character moves the focus, for instance by opening an editor or dropping a
  // list.
  void TypeText(const QString& S) {
    for (QChar ch : S) {
      // ASCII letters and digits carry the matching Qt key code, which for letters is the
      // upper-case character: "p" goes out as Key_P with the text "p". Anything else, such as "Ч",
      // goes as Key_unknown and is recognised by its text alone.
      UiTest::Key(Focused(),
                  ch.isLetterOrNumber() && ch.unicode() < 128 ? int(ch.toUpper().unicode()) : Qt::Key_unknown,
                  QString(ch));
      // Handles what the key caused before the next one is sent, so completion or filtering after
      // the first letter is already in place when the second arrives.
      UiTest::ProcessEvents();
    }
  }
  TTestDataSet* Kinds = nullptr;
};

// ---- edit styles ------------------------------------------------------------------------------

TEST_F(CellEditTest, EditStyleByButtonStyleKindAndReadOnly) {
  // Each row sets up one column, asks GetColumnEditStile for its style, and for a writable column
  // opens the editor to see that it reports the same style. Then the column is put back for the
  // next row.
  Start();
  enum ColumnKind { Text, Date, Pick, Lookup, DataList, Number };
  struct Case {
    ColumnKind Kind;
    TCellButtonStyleEh Style;
    bool ReadOnly;
    // Gives the column the name of a drop-down form class. No such class has to exist here: the
    // name alone is enough to decide the style.
    bool Form;
    TEditStyle Expected;
  };
  // Read the rows as pairs. An automatic date column is a calendar, falls back to a simple editor
  // when read-only, and becomes a drop-down when it also names a form. An explicitly chosen style
  // such as cbsAltDropDown keeps its button on a read-only column, and an automatic lookup column
  // keeps its list there too.
  const Case cases[] = {
      {Date, cbsAuto, false, false, esDateCalendar},
      {Date, cbsAuto, true, false, esSimple},
      {Date, cbsAuto, true, true, esDropDown},
      {Date, cbsAltDropDown, true, false, esAltCalendar},
      {Date, cbsAltDropDown, false, false, esAltCalendar},
      {Date, cbsDropDown, false, false, esDropDown},
      {Pick, cbsAuto, false, false, esPickList},
      {Pick, cbsAuto, true, false, esSimple},
      {Pick, cbsDropDown, true, false, esDropDown},
      {Pick, cbsAltDropDown, false, false, esAltPickList},
      {Lookup, cbsAuto, false, false, esLookupDataList},
      {Lookup, cbsAuto, true, false, esLookupDataList},
      {Lookup, cbsAltDropDown, false, false, esAltLookupDataList},
      {DataList, cbsAuto, false, false, esDataList},
      {DataList, cbsAltDropDown, false, false, esAltDataList},
      {Text, cbsAuto, false, false, esSimple},
      {Text, cbsEllipsis, false, false, esEllipsis},
      {Text, cbsNone, false, false, esSimple},
      {Text, cbsUpDown, false, false, esUpDown},
      {Text, cbsAltUpDown, true, false, esAltUpDown},
      {Text, cbsDropDown, false, false, esDropDown},
      {Text, cbsAltDropDown, false, false, esAltDropDown},
      {Number, cbsDropDown, false, false, esDropDown},
  };
  auto* listSource = new TDataSource(Form.get());
  listSource->SetDataSet(Kinds);
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << n++);
    TColumnEh* c = nullptr;
    // Pick, DataList and Text share the "name" column, and Lookup and Number share "amount". What
    // distinguishes them is only the pick list, list source or lookup settings made here.
    switch (k.Kind) {
      case Date: c = Col("created"); break;
      case Pick:
        c = Col("name");
        c->PickList()->SetText(QStringLiteral("a\nb"));
        break;
      case Lookup: c = LookupColumn(); break;
      case DataList:
        c = Col("name");
        c->DropDownBox()->SetListSource(listSource);
        break;
      case Text: c = Col("name"); break;
      case Number: c = Col("amount"); break;
    }
    c->SetButtonStyle(k.Style);
    c->SetReadOnly(k.ReadOnly);
    if (k.Form) c->DropDownFormParams()->SetDropDownFormClassName("TNoSuchFormEh");
    EXPECT_EQ(GetColumnEditStile(c), k.Expected);
    // Read-only rows stop at the direct check above; only the writable ones go on to open an
    // editor.
    if (!k.ReadOnly) {
      // The cell editor decides the same.
      G->SetSelectedIndex(c->Index());
      Key(Qt::Key_F2);
      ASSERT_TRUE(Editor());
      EXPECT_EQ(Editor()->EditStyle(), k.Expected);
      Key(Qt::Key_Escape);
    }
    // Back to a plain column.
    c->SetButtonStyle(cbsAuto);
    // Undoing these settings is what keeps the rows independent. A pick list left on "name" would
    // still be there for the later Text rows that expect esSimple, and lookup settings left on
    // "amount" would reach the Number row.
    c->SetReadOnly(false);
    c->PickList()->Clear();
    c->DropDownBox()->SetListSource(nullptr);
    c->DropDownFormParams()->SetDropDownFormClassName(String());
    c->LookupParams()->SetLookupDataSet(nullptr);
    c->LookupParams()->SetKeyFieldNames(String());
  }
}

// The run-time type of ActiveList() shows which drop-down the style selected. An automatic date
// column gets the calendar and a numeric column with cbsDropDown the calculator, while a text
// column with the same cbsDropDown, or with an ellipsis button, has no list at all.
TEST_F(CellEditTest, TheStyleChoosesTheList) {
  Start();
  struct Case {
    const char* Column;
    TCellButtonStyleEh Style;
    bool Pick;
    const char* List;
  };
  const Case cases[] = {
      {"created", cbsAuto, false, "calendar"},      {"name", cbsAuto, true, "pick"},
      {"amount", cbsDropDown, false, "calculator"}, {"name", cbsDropDown, false, "none"},
      {"name", cbsEllipsis, false, "none"},
  };
  for (const Case& k : cases) {
    TColumnEh* c = Col(k.Column);
    c->SetButtonStyle(k.Style);
    if (k.Pick) c->PickList()->SetText(QStringLiteral("a\nb"));
    EditCell(c);
    TWinControl* list = Editor()->ActiveList();
    // A list of a type not named here becomes "other", which no row expects, so a new kind of list
    // fails the comparison instead of passing unnoticed.
    const std::string kind = !list                                        ? "none"
                             : dynamic_cast<TPopupMonthCalendarEh*>(list) ? "calendar"
                             : dynamic_cast<TPopupListboxEh*>(list)       ? "pick"
                             : dynamic_cast<TPopupCalculatorEh*>(list)    ? "calculator"
                                                                          : "other";
    EXPECT_EQ(kind, k.List) << k.Column << " " << int(k.Style);
    Key(Qt::Key_Escape);
    // The "name" column is used by three of the rows, so its style and entries must be gone before
    // the next one.
    c->SetButtonStyle(cbsAuto);
    c->PickList()->Clear();
  }
}

// ---- the column's system menu --------------------------------------------------------------

std::vector<std::string> Captions(TPopupMenu* Menu) {
  // Separators show up in the result as "-", so one comparison covers the items, their order and
  // the grouping. Captions are turned into std::string so that a failed comparison prints them
  // readably.
  std::vector<std::string> out;
  for (int i = 0; i < Menu->Items()->Count(); ++i) out.push_back(Menu->Items()->Items(i)->Caption().toStdString());
  return out;
}

// One menu object is filled five times over. Since the whole caption list is compared after the
// first four, they also prove that FormSystemPopupMenu replaces the earlier items instead of
// adding to them.
TEST_F(CellEditTest, TheColumnMenuOffersWhatTheColumnAllows) {
  Start();
  TPopupMenu menu(Form.get());
  TColumnEh* c = Col("name");
  // Puts known content on the clipboard first. Whatever was there before the test could be a
  // picture, and then Paste would appear in the first list.
  Clipboard()->SetAsText(QStringLiteral("text only"));
  c->FormSystemPopupMenu(&menu);
  EXPECT_EQ(Captions(&menu), (std::vector<std::string>{"Cut", "Copy", "Delete", "-", "Load...", "Save..."}));
  // Paste only while the clipboard holds a picture.
  TBitmap bmp(4, 4);
  Clipboard()->Assign(&bmp);
  c->FormSystemPopupMenu(&menu);
  EXPECT_EQ(Captions(&menu), (std::vector<std::string>{"Cut", "Copy", "Paste", "Delete", "-", "Load...", "Save..."}));
  // The clipboard still holds the picture, so Paste disappears here because of the read-only grid
  // alone. Cut, Delete and Load go as well, since they would change the value. The grid stays
  // read-only for the rest of the test.
  G->SetReadOnly(true);
  c->FormSystemPopupMenu(&menu);
  EXPECT_EQ(Captions(&menu), (std::vector<std::string>{"Copy", "-", "Save..."})) << "a read-only grid";
  // Nothing to save in an empty value.
  DS->Edit();
  // The field is cleared through the dataset, which the grid's read-only setting does not prevent.
  // Only Save goes compared with the list before: there is still a Copy item for an empty value.
  DS->FieldByName("name")->Clear();
  c->FormSystemPopupMenu(&menu);
  EXPECT_EQ(Captions(&menu), (std::vector<std::string>{"Copy", "-"}));
  // Brings the value back, so the menu built next has Save in it again and the loop checks that
  // item too.
  DS->Cancel();
  // Every item the menu offers acts on its column.
  c->FormSystemPopupMenu(&menu);
  for (int i = 0; i < menu.Items()->Count(); ++i) {
    auto* item = dynamic_cast<TAxisBarEhMenuItem*>(menu.Items()->Items(i));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->AxisBar, c);
    // A handler is required exactly when the item is not a separator, so the check fails both for
    // a command that does nothing and for a separator that has a handler.
    EXPECT_EQ(bool(item->OnClick), !item->IsLine()) << item->Caption().toStdString();
  }
}

TEST_F(CellEditTest, SaveWritesTheValueToTheChosenFile) {
  Start();
  TPopupMenu menu(Form.get());
  TColumnEh* c = Col("name");
  c->FormSystemPopupMenu(&menu);
  TMenuItem* save = menu.Items()->Find(QStringLiteral("Save..."));
  ASSERT_TRUE(save);
  // The process id in the name keeps two test programs running at the same time from writing the
  // same file.
  const QString path =
      QDir::temp().filePath(QStringLiteral("celledit-save-%1.txt").arg(QCoreApplication::applicationPid()));
  {
    // The inner block ends the life of this dialog script before the second one is created further
    // down.
    UiTest::ScriptedDialogs dialogs;
    dialogs.AnswerFile(true, path);
    save->Click();
    // Nothing pending means that the save command really asked for a file name and used up the
    // scripted answer.
    EXPECT_EQ(dialogs.Pending(), 0);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the value was saved";
  EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("Name 1"));
  file.close();
  // The file has to be gone before the second half, which takes its absence as the proof that a
  // cancelled dialog wrote nothing.
  QFile::remove(path);
  // A cancelled dialog writes nothing.
  UiTest::ScriptedDialogs dialogs;
  dialogs.AnswerFile(false, path);
  save->Click();
  EXPECT_FALSE(QFile::exists(path));
}

// ---- the list filter ---------------------------------------------------------------------------

TEST(DropDownBoxFilter, TypedTextStandsForItself) {
  // Needs no grid or form, as the function under test only builds a string; hence a plain TEST and
  // not the fixture.
  struct Case {
    const char* Typed;
    bool Contains;
    const char* Wildcard;
    const char* Filter;
  };
  // Quotes are doubled, and "*", "%" and "_" in the typed text get a backslash whichever wildcard
  // is in use. The wildcard is then put after the text, and before it too when Contains is set. So
  // "50%" with the wildcard "%" becomes 50\% and then 50\%%, where only the last sign matches
  // anything. An empty text gives no filter at all, not a bare wildcard.
  const Case cases[] = {
      {"O'Neil", true, "*", R"([name] like '*O''Neil*' ESCAPE '\')"},
      {"''", false, "*", R"([name] like '''''*' ESCAPE '\')"},
      {"50%", false, "%", R"([name] like '50\%%' ESCAPE '\')"},
      {"a*b_c", true, "%", R"([name] like '%a\*b\_c%' ESCAPE '\')"},
      {"", true, "*", ""},
  };
  for (const Case& k : cases)
    EXPECT_EQ(DropDownBoxLikeFilterText("name", QString::fromUtf8(k.Typed), k.Contains, QString::fromUtf8(k.Wildcard))
                  .toStdString(),
              k.Filter)
        << k.Typed;
}

TEST_F(CellEditTest, TheListFilterMatchesWhatWasTyped) {
  // The two names differ only in the last character. If the typed "%" acted as a wildcard, "50%"
  // would find both; a count of 1 shows that it is taken literally.
  Kinds->AddRecord({4, QStringLiteral("Скидка 50%")});
  Kinds->AddRecord({5, QStringLiteral("Скидка 505")});
  Start();
  TColumnEh* c = Col("name");
  c->DefaultDropDownBoxApplyTextFilter(Kinds, "name", lsftContainsEh, QStringLiteral("50%"));
  EXPECT_TRUE(Kinds->Filtered());
  EXPECT_EQ(Kinds->RecordCount(), 1) << Kinds->Filter().toStdString();
  // An empty text drops the filter text; the dataset stays filtered.
  c->DefaultDropDownBoxApplyTextFilter(Kinds, "name", lsftContainsEh, String());
  EXPECT_TRUE(Kinds->Filter().isEmpty());
  EXPECT_TRUE(Kinds->Filtered());
  // The three records from SetUp and the two added above are all back.
  EXPECT_EQ(Kinds->RecordCount(), 5);
  // The hook answers another dataset's wildcard.
  DropDownBoxLikeWildcardProc = [](TDataSet*, String& W) {
    W = QStringLiteral("%");
    return true;
  };
  auto* source = new TDataSource(Form.get());
  source->SetDataSet(Kinds);
  c->DropDownBox()->SetListSource(source);
  c->DefaultDropDownBoxApplyTextFilter(Kinds, "name", lsftBeginsWithEh, QStringLiteral("Ч"));
  DropDownBoxLikeWildcardProc = nullptr;
  // With lsftBeginsWithEh the wildcard stands only after the text, and it is the "%" supplied by
  // the hook. Of the five names only "Чистка" begins with "Ч".
  EXPECT_EQ(Kinds->Filter().toStdString(), R"([name] like 'Ч%' ESCAPE '\')");
  EXPECT_EQ(Kinds->RecordCount(), 1);
  // The column's own event takes the place of the default filter.
  String seen;
  // The handler only records what it was given and leaves the dataset alone. The filter text from
  // the previous step must therefore still be there afterwards, which shows that the default
  // filter did not run as well.
  c->OnDropDownBoxApplyTextFilter = [&](TCustomDBGridEh* Grid, TColumnEh* Column, const String& Text,
                                        TLSAutoFilterTypeEh Operation, const String& Field, TDataSet* Data) {
    EXPECT_EQ(Grid, static_cast<TCustomDBGridEh*>(G));
    EXPECT_EQ(Column, c);
    EXPECT_EQ(Operation, lsftContainsEh);
    EXPECT_EQ(Data, Kinds);
    seen = Field + QLatin1Char('/') + Text;
  };
  c->DropDownBoxApplyTextFilter(Kinds, "name", lsftContainsEh, QStringLiteral("Ск"));
  EXPECT_EQ(seen, QStringLiteral("name/Ск"));
  EXPECT_EQ(Kinds->Filter().toStdString(), R"([name] like 'Ч%' ESCAPE '\')");
}

// ---- buttons ------------------------------------------------------------------------------------

TEST_F(CellEditTest, TheMainButtonOrElseTheFirstFreeButtonTakesTheDefaultAction) {
  Start();
  TColumnEh* c = Col("name");
  // Two extra visible buttons beside the column's own one, so that the default action has
  // somewhere to go when the first extra button is taken.
  c->EditButtons()->Add()->SetVisible(true);
  c->EditButtons()->Add()->SetVisible(true);
  struct Case {
    TCellButtonStyleEh Style;
    bool MainHandler;
    bool FirstHandler;
    bool Main, First, Second;
  };
  // A button with its own OnClick handler is not free. With no handlers the ellipsis button takes
  // the action; with cbsNone there is no main button and the first extra one takes it. A handler
  // on the main button passes the action to the first extra button, and a handler on that one,
  // with no main button, passes it to the second.
  const Case cases[] = {
      {cbsEllipsis, false, false, true, false, false},
      {cbsNone, false, false, false, true, false},
      {cbsEllipsis, true, false, false, true, false},
      {cbsNone, false, true, false, false, true},
  };
  for (const Case& k : cases) {
    c->SetButtonStyle(k.Style);
    // Both handlers are assigned in every row, set or cleared, so nothing carries over from the
    // row before. The lambda is wrapped in TButtonClickEventEh because a bare lambda and nullptr
    // have no common type for the conditional operator.
    c->OnButtonClick = k.MainHandler ? TButtonClickEventEh([](TObject*, bool&) {}) : nullptr;
    c->EditButtons()->Items(0)->OnClick = k.FirstHandler ? TButtonClickEventEh([](TObject*, bool&) {}) : nullptr;
    // Has to come after the style and the handlers are set, so that the DefaultAction values read
    // below belong to this row.
    c->UpdateEditButtonControlsState(nullptr);
    EXPECT_EQ(c->EditButton()->DefaultAction(), k.Main);
    EXPECT_EQ(c->EditButtons()->Items(0)->DefaultAction(), k.First);
    EXPECT_EQ(c->EditButtons()->Items(1)->DefaultAction(), k.Second);
  }
}

TEST_F(CellEditTest, CtrlEnterInAnEllipsisCellClicksTheButton) {
  Start();
  TColumnEh* c = Col("name");
  c->SetButtonStyle(cbsEllipsis);
  int clicks = 0;
  G->OnEditButtonClick = [&](TObject*) { ++clicks; };
  EditCell(c);
  const String before = Editor()->Text();
  // The key carries a line feed as its text, as Ctrl+Enter does from a keyboard. The editor must
  // use the key for the button and not insert that character.
  Key(Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\n"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Editor()->Text(), before) << "no line break";
}

// A column that shows image and text has its image drawn in the editor too,
// left of the text, the text starting after it.
TEST_F(CellEditTest, TheEditorDrawsTheColumnsImageBesideTheText) {
  Start();
  auto* images = new TImageList(Form.get());
  images->SetSize(12, 12);
  // Each image is filled with one colour, so a single pixel is enough to tell which of them was
  // drawn.
  for (Qt::GlobalColor c : {Qt::red, Qt::green, Qt::blue}) {
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(c);
    images->AddImage(image);
  }
  TColumnEh* c = Col("name");
  c->PickList()->SetText(QStringLiteral("Name 0\nName 1\nName 2"));
  c->SetImageList(images);
  c->SetShowImageAndText(true);
  EditCell(c);
  // The image is chosen by the text's position in the pick list. This value must be "Name 1" for
  // index 1, the green image, to be the right answer.
  ASSERT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name 1"));
  ASSERT_EQ(Editor()->ImageIndex(), 1) << "the text's place in the pick list";
  UiTest::ProcessEvents();
  // The picture is taken from the editor's own widget, so the coordinates of EditImageRect can be
  // used on it directly.
  const QImage shot = Editor()->NativeWidget()->grab().toImage();
  const TRect r = Editor()->EditImageRect();
  EXPECT_EQ(r.Left, 2);
  EXPECT_EQ(UiTest::PixelAt(shot, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), TColor(0x00FF00))
      << "image 1 (green)";
  // The text starts after the image: nothing but the image and the
  // background left of the image's end + 5.
  const TColor back = UiTest::PixelAt(shot, r.Right + 2, 1);
  const TRect textArea(r.Right + 1, 0, shot.width(), shot.height());
  EXPECT_GE(UiTest::InkBounds(shot, textArea, back).Left, r.Right + 5);
  Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
}

// A double click in the editor of a column with DblClickNextVal steps its
// value: the next entry of the pick list, the one before with Shift.
TEST_F(CellEditTest, ADoubleClickInTheEditorStepsTheValueWhenTheColumnAsks) {
  Start();
  TColumnEh* c = Col("name");
  c->PickList()->SetText(QStringLiteral("Name 0\nName 1\nName 2"));
  // The pass without the setting comes first and shows that a double click by itself leaves "Name
  // 1" alone. The second pass differs only in the setting and steps to "Name 2".
  for (bool asks : {false, true}) {
    c->SetDblClickNextVal(asks);
    EditCell(c);
    const String before = DS->FieldByName("name")->AsString();
    UiTest::DoubleClick(Editor(), 5, 5);
    UiTest::ProcessEvents();
    EXPECT_EQ(DS->FieldByName("name")->AsString(), asks ? QStringLiteral("Name 2") : before) << asks;
    EXPECT_EQ(Editor()->Text(), DS->FieldByName("name")->AsString()) << asks;
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    // Escape leaves the editor, and Cancel discards the record's pending change, so the stepped
    // value is never posted.
    DS->Cancel();
  }
}

// Keys typed faster than the grid handles them wait in the window system's
// queue; the first one opens the editor and must stay first.
TEST_F(CellEditTest, FastTypingIntoAClosedCellKeepsTheOrderOfTheKeys) {
  Start();
  // The keys come from an outside program and go to whatever window has the X focus, so the form
  // must be active and the focus in the grid before it runs.
  ASSERT_TRUE(UiTest::ShowAndActivate(Form.get()));
  G->SetFocus();
  ASSERT_TRUE(UiTest::WaitFor([&] { return G->Focused(); }));
  G->SetSelectedIndex(Col("amount")->Index());
  // The test is about the key that opens the editor, so the editor must not be open yet.
  ASSERT_FALSE(G->InplaceEditorVisible());
  // Blocks until every key is with the X server, while this program reads none.
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "0", "1500"}), 0);
  // Waits for the length and not for the text itself, so a wrong order is reported as a plain
  // mismatch. If the "1" that opened the editor were put in last, the text would read "5001".
  EXPECT_TRUE(UiTest::WaitFor([&] { return Editor() && Editor()->Text().size() >= 4; }));
  ASSERT_TRUE(Editor());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("1500"));
  Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  DS->Cancel();
}

TEST_F(CellEditTest, TheUpDownButtonStepsTheValue) {
  Start();
  struct Case {
    const char* Column;
    bool PickList;
    bool Top;
    Variant Expected;
  };
  const Case cases[] = {
      {"amount", false, true, Variant(2.5)},                     // 1.5 + 1
      {"amount", false, false, Variant(0.5)},                    // 1.5 - 1
      {"name", true, false, Variant(QStringLiteral("Name 2"))},  // the lower half: the next entry
      {"name", true, true, Variant(QStringLiteral("Name 0"))},   // the upper half: the entry before
  };
  for (const Case& k : cases) {
    TColumnEh* c = Col(k.Column);
    // Without a pick list the button adds or subtracts 1; with one it moves to the neighbouring
    // entry. "Name 1" stands in the middle of the three so that both directions have somewhere to
    // go.
    if (k.PickList) c->PickList()->SetText(QStringLiteral("Name 0\nName 1\nName 2"));
    c->SetButtonStyle(cbsUpDown);
    EditCell(c);
    ASSERT_EQ(Editor()->EditStyle(), esUpDown);
    TEditButtonControlEh* control = Editor()->ButtonsBox()->Entry(0).EditButtonControl;
    ASSERT_TRUE(control && control->Visible());
    bool autoRepeat = false, handled = false;
    // The press is handed to the editor directly, with k.Top saying which half of the button was
    // hit, so no mouse position has to be worked out.
    Editor()->EditButtonDown(control, k.Top, autoRepeat, handled);
    EXPECT_TRUE(handled);
    // The two variants are compared as text, so the field's numeric type does not have to be the
    // same as that of the expected value.
    EXPECT_EQ(VarToStr(DS->FieldByName(k.Column)->Value()), VarToStr(k.Expected)) << k.Column << " " << k.Top;
    EXPECT_EQ(Editor()->Text(), DS->FieldByName(k.Column)->Text());
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    // Undoes the step, so each row starts from the same record. Without it the second row would
    // step down from 2.5 and find 1.5 where 0.5 is expected.
    DS->Cancel();
    c->SetButtonStyle(cbsAuto);
    c->PickList()->Clear();
  }
}

TEST_F(CellEditTest, TypingDropsTheRecentEntriesFiltered) {
  Start();
  TColumnEh* c = Col("name");
  c->MRUList()->SetActive(true);
  c->MRUList()->Items()->SetText(QStringLiteral("Apple\nApricot\nBanana"));
  // Every key is handled before the next one comes here.
  TValueRestorer<std::function<bool()>> noWaiting(MRUKeyPressWaiting, [] { return false; });
  EditCell(c);
  Editor()->SelectAll();
  TypeText(QStringLiteral("Ap"));
  ASSERT_TRUE(Editor()->MRUListDroppedDown());
  TMRUListboxEh* list = Editor()->GetMRUListControl();
  // "Ap" fits Apple and Apricot but not Banana; the "r" typed next leaves only Apricot.
  ASSERT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(list->Items()->Strings(1), QStringLiteral("Apricot"));
  TypeText(QStringLiteral("r"));
  EXPECT_EQ(list->Items()->Count(), 1) << "the list follows the text";
  // Enter takes the entry that Down chose.
  Key(Qt::Key_Down);
  Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  EXPECT_FALSE(Editor()->MRUListDroppedDown());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Apricot"));
  // An emptied text closes the list.
  Editor()->SelectAll();
  TypeText(QStringLiteral("B"));
  ASSERT_TRUE(Editor()->MRUListDroppedDown());
  // The "B" replaced the whole selected text, so a single Backspace empties the editor. The list
  // is known to be open just before, which ties its closing to the empty text.
  Key(Qt::Key_Backspace, {}, QStringLiteral("\b"));
  EXPECT_TRUE(Editor()->Text().isEmpty());
  EXPECT_FALSE(Editor()->MRUListDroppedDown());
}

// ---- typing into list cells -----------------------------------------------------------------

TEST_F(CellEditTest, ATypedNamePostsItsKey) {
  Start();
  TColumnEh* c = LookupColumn();
  EditCell(c);
  Editor()->SelectAll();
  // Two letters are enough, because only one name in Kinds begins with them. The other four
  // letters are filled in and left selected, so further typing would replace them.
  TypeText(QStringLiteral("Чи"));
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Чистка")) << "completed";
  EXPECT_EQ(Editor()->SelText(), QStringLiteral("стка")) << "the completed tail is selected";
  Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  // Posts only if the record is still being edited after Enter, so the check below always reads a
  // stored value.
  if (DS->State() != dsBrowse) DS->Post();
  EXPECT_EQ(DS->FieldByName("amount")->AsInteger(), 3);
}

TEST_F(CellEditTest, ANotInListHandlerThatAddsTheEntryPostsTheNewKey) {
  Start();
  TColumnEh* c = LookupColumn();
  // With the limit on, letters that match no entry would be refused and the new name could never
  // be typed in full.
  c->SetLimitTextToListValues(false);
  // The handler creates the missing record under the key 9 and sets Recheck, which has the typed
  // text looked up again. That second search finds the record just added, and its key is what
  // reaches the field.
  c->OnNotInList = [&](TObject*, const String& Text, bool& Recheck) {
    Kinds->AddRecord({9, Text});
    Recheck = true;
  };
  EditCell(c);
  Editor()->SelectAll();
  TypeText(QStringLiteral("Пайка"));
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Пайка"));
  // Until Enter the typed name matches no record, so there is no key yet. This shows that the 9
  // below comes from the handler and not from typing.
  EXPECT_TRUE(VarIsNull(G->EditKeyValue()));
  Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  if (DS->State() != dsBrowse) DS->Post();
  EXPECT_EQ(DS->FieldByName("amount")->AsInteger(), 9);
  // Three records from SetUp and one new: the handler added its entry exactly once.
  EXPECT_EQ(Kinds->RecordCount(), 4);
}

TEST_F(CellEditTest, WithTheLimitAnUnmatchedCharacterChangesNothing) {
  Start();
  TColumnEh* c = LookupColumn();
  // Nothing in the test sets the limit, so this makes sure that it is on for a lookup column by
  // default.
  ASSERT_TRUE(c->LimitTextToListValues());
  DS->Edit();
  // Key 1 gives the cell a name that exists in Kinds, "Замена экрана", to compare with afterwards.
  DS->FieldByName("amount")->SetAsInteger(1);
  DS->Post();
  EditCell(c);
  const String before = Editor()->Text();
  const Variant key = G->EditKeyValue();
  // The caret stands after "Зам" with nothing selected. Accepting the letter would make the text
  // begin with "ЗамЩ", which no entry does, so the text, the stored number and the key must all
  // stay.
  Editor()->SetSelStart(3);
  Editor()->SetSelLength(0);
  TypeText(QStringLiteral("Щ"));
  EXPECT_EQ(Editor()->Text(), before);
  EXPECT_EQ(DS->FieldByName("amount")->AsInteger(), 1) << "the record is unchanged";
  EXPECT_EQ(VarToStr(G->EditKeyValue()), VarToStr(key));
}

TEST_F(CellEditTest, TypingThatCompletesNothingInsertsAtTheCaretAndKeepsTheRest) {
  Start();
  TColumnEh* c = LookupColumn();
  c->SetLimitTextToListValues(false);
  EditCell(c);
  // None of the kinds begins with this text. The "x" goes in at position 2, between "б" and "в",
  // and the caret moves on to 3; a search that found nothing must not cut off what follows the
  // caret.
  Editor()->SetText(QStringLiteral("абв"));
  Editor()->SetSelStart(2);
  Editor()->SetSelLength(0);
  TypeText(QStringLiteral("x"));
  EXPECT_EQ(Editor()->Text(), QStringLiteral("абxв")) << "the character after the caret stays";
  EXPECT_EQ(Editor()->SelStart(), 3);
  EXPECT_TRUE(VarIsNull(G->EditKeyValue()));
}

TEST_F(CellEditTest, BackspaceInALimitedPickListOnlyMovesTheCaret) {
  Start();
  TColumnEh* c = Col("name");
  c->PickList()->SetText(QStringLiteral("Name 1\nName 2\nДругое"));
  c->SetLimitTextToListValues(true);
  EditCell(c);
  ASSERT_EQ(Editor()->Text(), QStringLiteral("Name 1"));
  // Backspace from position 4 goes to 3 and leaves "Name 1" whole. Removing the letter would give
  // "Nam 1", which is not in the list.
  Editor()->SetSelStart(4);
  Editor()->SetSelLength(0);
  Key(Qt::Key_Backspace, {}, QStringLiteral("\b"));
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Name 1"));
  EXPECT_EQ(Editor()->SelStart(), 3);
  // A typed prefix completes to the entry.
  Editor()->SelectAll();
  TypeText(QStringLiteral("Д"));
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Другое"));
  TypeText(QStringLiteral("Z"));
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Другое")) << "no entry begins so";
}

TEST_F(CellEditTest, DeleteInAListCellDeletesWithoutDroppingTheListOrTypingItsCharacter) {
  // X11 sends the Delete key with the DEL character (127): it is no text.
  Start();
  TColumnEh* c = Col("name");
  c->PickList()->SetText(QStringLiteral("Name 1\nName 2\nДругое"));
  // With automatic drop-down on, typing a letter opens the list, so a list that stays closed after
  // Delete shows that the key was not taken for text.
  c->SetAutoDropDown(true);
  for (const bool limited : {false, true}) {
    c->SetLimitTextToListValues(limited);
    EditCell(c);
    ASSERT_EQ(Editor()->Text(), QStringLiteral("Name 1"));
    Editor()->SetSelStart(0);
    Editor()->SetSelLength(0);
    Key(Qt::Key_Delete, {}, QString(QChar(127)));
    // The exact result is checked only without the limit, where the "N" after the caret goes. With
    // the limit on, the loop checks just that no DEL character got in and that the list stayed
    // closed.
    if (!limited) { EXPECT_EQ(Editor()->Text(), QStringLiteral("ame 1")); }
    EXPECT_FALSE(Editor()->Text().contains(QChar(127))) << "limited " << limited;
    EXPECT_FALSE(Editor()->ListVisible()) << "limited " << limited;
    // A Cyrillic letter is text: it drops the list down and completes.
    Editor()->SelectAll();
    TypeText(QStringLiteral("Д"));
    EXPECT_EQ(Editor()->Text(), QStringLiteral("Другое"));
    EXPECT_TRUE(Editor()->ListVisible());
    // The first Escape closes the list, the second leaves the editor. Together with the Cancel
    // below, this lets the second pass begin with "Name 1" again.
    Key(Qt::Key_Escape);
    Key(Qt::Key_Escape);
    if (DS->State() != dsBrowse) DS->Cancel();
  }
}

TEST_F(CellEditTest, APasteKeepsToTheCellsLength) {
  // Another dataset with short string fields is put behind Source before Start(), so the columns
  // come from its fields.
  DS->Close();
  auto* short5 = new TTestDataSet(Form.get());
  short5->AddFieldDef("id", ftInteger).AddFieldDef("code", ftString, 5).AddFieldDef("note", ftString, 20);
  short5->AddRecord({1, QStringLiteral("ABCDE"), QStringLiteral("x")});
  Source->SetDataSet(short5);
  short5->Open();
  Start();
  struct Case {
    const char* Column;
    QString Clip;
    QString Expected;
  };
  // "code" holds 5 characters and is already full, so nothing of "12" goes in. "note" holds 20 and
  // contains one, so of the 1048576 pasted letters just 19 are kept. The huge text also shows that
  // the limit applies to the paste as a whole.
  const Case cases[] = {
      {"code", QStringLiteral("12"), QStringLiteral("ABCDE")},
      {"note", QString(1 << 20, QLatin1Char('z')), QStringLiteral("x") + QString(19, QLatin1Char('z'))},
  };
  for (const Case& k : cases) {
    EditCell(Col(k.Column));
    Editor()->SetSelStart(int(Editor()->Text().size()));
    Editor()->SetSelLength(0);
    Clipboard()->SetAsText(k.Clip);
    // Ctrl+V arrives with the control character 0x16 as its text. It must start the paste and not
    // end up in the cell as a character.
    Key(Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    EXPECT_EQ(Editor()->Text(), k.Expected) << k.Column;
    Key(Qt::Key_Escape);
    if (short5->State() != dsBrowse) short5->Cancel();
  }
}

// ---- lists ------------------------------------------------------------------------------------

TEST_F(CellEditTest, ADataListIsAsHighAsItsFewRecords) {
  Start();
  TColumnEh* c = LookupColumn();
  c->SetDropDownRows(7);
  struct Case {
    bool Sequenced;
    int Rows;
  };
  // A sequenced dataset knows its record count, so the list shrinks to the 3 records there are.
  // Without that the count cannot be relied on, and the list takes the full 7 rows of
  // DropDownRows.
  for (const Case k : {Case{true, 3}, Case{false, 7}}) {
    Kinds->SetSequenced(k.Sequenced);
    EditCell(c);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Editor()->ListVisible());
    EXPECT_EQ(Editor()->DataList()->RowCount(), k.Rows);
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    EXPECT_FALSE(Editor()->ListVisible());
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  }
}

// The drop-down box reaches through to the column's drop-down data grid:
// its columns as set there, its options and its events show in the list the
// cell editor drops down.
TEST_F(CellEditTest, TheDropDownBoxSetsTheListsColumnsOptionsAndEvents) {
  Start();
  TColumnEh* c = LookupColumn();
  TColumnDropDownBoxEh* box = c->DropDownBox();
  EXPECT_FALSE(c->DataListMade());
  EXPECT_FALSE(box->StoreColumns()) << "nothing customised: the list is not made to ask";
  EXPECT_EQ(box->Options(), TDBLookupGridEhOptions{dlgColLinesEh});
  // Asked again because the two reads between could have created the list: reading StoreColumns
  // and Options must leave it unmade.
  EXPECT_FALSE(c->DataListMade());
  // The list shows the name, then the key, under titles.
  TDBGridColumnsEh* columns = box->Columns();
  for (const char* field : {"name", "id"}) columns->Add()->SetFieldName(QString::fromUtf8(field));
  columns->GetColumn(0)->Title()->SetCaption(QStringLiteral("Работа"));
  // Adding columns counts as customising, so the answer changes from the false seen above to true.
  EXPECT_TRUE(box->StoreColumns());
  box->SetShowTitles(true);
  box->SetOptions(box->Options() + dlgRowLinesEh);
  box->SetSortLocal(true);
  int cellParams = 0, titleClicks = 0;
  c->SetOnDropDownBoxGetCellParams([&](TObject*, TColumnEh*, TFont*, TColor&, TGridDrawState) { ++cellParams; });
  c->SetOnDropDownBoxTitleBtnClick([&](TObject*, int, TColumnEh*) { ++titleClicks; });
  EditCell(c);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Editor()->ListVisible());
  TDBLookupGridEh* list = Editor()->DataList();
  // The editor shows the column's own list and not a copy. That is why the columns, options and
  // events set through the box before the drop-down are found on it.
  ASSERT_EQ(list, c->GetDataList());
  ASSERT_EQ(list->Columns()->Count(), 2);
  EXPECT_EQ(list->Columns()->GetColumn(0)->FieldName(), QStringLiteral("name"));
  EXPECT_EQ(list->Columns()->GetColumn(1)->FieldName(), QStringLiteral("id"));
  EXPECT_TRUE(list->Options().Contains(dlgRowLinesEh));
  EXPECT_TRUE(list->SortLocal());
  // The handler is asked for cell parameters as the list draws itself, and that may happen only
  // some time after the key press, so the test waits for the first call.
  ASSERT_TRUE(UiTest::WaitFor([&] { return cellParams > 0; })) << "the list asked the column's handler";
  EXPECT_TRUE(bool(list->OnTitleBtnClick));
  // The event is raised directly instead of clicking a title, so this checks only that the list's
  // event leads to the column's handler.
  list->OnTitleBtnClick(list, 1, list->Columns()->GetColumn(0));
  EXPECT_EQ(titleClicks, 1);
  if (Editor()->ListVisible()) Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  DS->Cancel();

  // Another column's box takes the customised columns with its settings.
  TColumnEh* other = Col("name");
  // Assign creates the other column's list although that column was never dropped down, since the
  // copied columns need a list to live in.
  other->DropDownBox()->Assign(box);
  ASSERT_TRUE(other->DataListMade());
  EXPECT_EQ(other->GetDataList()->Columns()->Count(), 2);
  EXPECT_TRUE(other->DropDownBox()->Options().Contains(dlgRowLinesEh));
  EXPECT_FALSE(other->DropDownBox()->SortLocal()) << "not copied";
}

TEST_F(CellEditTest, APickListOfTwentyShowsSevenAtLeastAsWideAsTheEditor) {
  Start();
  TColumnEh* c = Col("name");
  QStringList items;
  for (int i = 1; i <= 20; ++i) items << QStringLiteral("Запись %1").arg(i);
  // One long entry is added after the twenty short ones. It is the widest, so it alone decides the
  // width checked below.
  items << QStringLiteral("Очень длинная запись списка, шире самой ячейки редактора");
  c->PickList()->SetText(items.join(QLatin1Char('\n')));
  c->SetDropDownRows(7);
  EditCell(c);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupListboxEh* list = Editor()->PickList();
  EXPECT_EQ(list->RowCount(), 7);
  // The height is a whole number of rows, so no entry is cut off at the bottom.
  EXPECT_EQ(list->ClientHeight(), 7 * list->ItemHeight());
  EXPECT_GE(list->Width(), Editor()->Width());
  const QFontMetrics fm(list->Font()->Handle());
  // The list is as wide as the text itself plus 4 pixels. The text is measured with the list's own
  // font, since another font would give another width.
  EXPECT_EQ(list->ClientWidth(), fm.horizontalAdvance(items.last()) + 4);
  // Down moves in the list; Alt+Up closes taking the entry.
  Key(Qt::Key_Down);
  const String chosen = Editor()->Text();
  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_FALSE(Editor()->ListVisible());
  // Closing with Alt+Up accepts the entry and writes it to the field at once; Cancel then drops
  // the change.
  EXPECT_EQ(DS->FieldByName("name")->AsString(), chosen);
  DS->Cancel();
}

// The wheel over the grid while the cell editor's list is open scrolls the
// list, not the records.
TEST_F(CellEditTest, TheWheelOverTheGridScrollsAnOpenList) {
  Start();
  TColumnEh* c = Col("name");
  QStringList items;
  for (int i = 1; i <= 20; ++i) items << QStringLiteral("Запись %1").arg(i);
  c->PickList()->SetText(items.join(QLatin1Char('\n')));
  c->SetDropDownRows(7);
  EditCell(c);
  const int recNo = DS->RecNo();
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Editor()->ListVisible());
  TPopupListboxEh* list = Editor()->PickList();
  const int top = list->TopIndex();
  // The wheel event goes to a cell two rows below the current one, in the grid and not in the
  // list. If the grid handled it, the record number would change.
  const TRect cell = G->CellRect(G->Col(), G->Row() + 2);
  UiTest::Wheel(G, cell.Left + 4, cell.Top + 4, -120);
  UiTest::ProcessEvents();
  EXPECT_GT(list->TopIndex(), top) << "the list scrolled";
  EXPECT_TRUE(Editor()->ListVisible());
  EXPECT_EQ(DS->RecNo(), recNo) << "the records stay";
  Key(Qt::Key_Escape);
  DS->Cancel();
}

namespace {

// The widest of the texts as the drop-down list's font measures them.
int WidestPickListText(TPopupListboxEh* List, const QStringList& Texts) {
  // Returns 0 for no texts or only empty ones. The list's own font is used, so call it after the
  // drop-down, when the list has the font it is shown with.
  const QFontMetrics fm(List->Font()->Handle());
  int widest = 0;
  for (const QString& t : Texts) widest = std::max(widest, fm.horizontalAdvance(t));
  return widest;
}

}  // namespace

TEST_F(CellEditTest, APickListIsAsWideAsItsWidestTextWhateverItShowedBefore) {
  // Widths of texts shown before are kept: a list changed between two
  // drop-downs, or shown in another font, still takes its own widest text.
  Start();
  TColumnEh* c = Col("name");
  const String wide = QStringLiteral("Очень длинная запись списка, шире самой ячейки редактора");
  const String wider = wide + QStringLiteral(" и ещё длиннее");
  struct Case {
    const char* Name;
    QStringList Texts;
    int FontSize;
  };
  const int size = c->Font()->Size();
  // Each row changes one thing from the row before. A wider text is added, then removed, so the
  // width has to shrink again; then the font grows by 4 and goes back. Neither a remembered
  // maximum nor a width kept for another font would get through all five.
  const Case cases[] = {
      {"first", {QStringLiteral("a"), wide}, size},
      {"a wider text", {QStringLiteral("a"), wider, wide}, size},
      {"the wider text gone", {QStringLiteral("a"), wide}, size},
      {"a larger font", {QStringLiteral("a"), wide}, size + 4},
      {"back", {QStringLiteral("a"), wide}, size},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    c->PickList()->SetText(k.Texts.join(QLatin1Char('\n')));
    c->Font()->SetSize(k.FontSize);
    EditCell(c);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Editor()->ListVisible());
    TPopupListboxEh* list = Editor()->PickList();
    const int widest = WidestPickListText(list, k.Texts);
    EXPECT_EQ(list->ClientWidth(), widest + 4);
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  }
}

TEST_F(CellEditTest, PickListWidthsMeasuredOnSeveralThreadsAreTheOnesTheGuiThreadMeasures) {
  // Long enough to be measured on several threads: Cyrillic and Latin texts,
  // texts differing only in digits, duplicates, one character, none.
  TStringList texts;
  // Each of the six branches gives 500 texts. In the third, i % 60 takes only ten values, so its
  // texts repeat often, and in the last one half are empty strings and half are "Чистка".
  for (int i = 0; i < 3000; ++i) {
    switch (i % 6) {
      case 0: texts.Add(QStringLiteral("Замена экрана %1").arg(i)); break;
      case 1: texts.Add(QStringLiteral("Display AV-%1 fi Wa").arg(i * 7)); break;
      case 2: texts.Add(QStringLiteral("Запись списка 1 (%1)").arg(i % 60)); break;  // duplicates
      case 3: texts.Add(QStringLiteral("%1").arg(i % 10)); break;
      case 4: texts.Add(QStringLiteral("Ёлка, щётка, «шрифт» — %1 ₽").arg(i)); break;
      default: texts.Add(i % 12 == 5 ? String() : QStringLiteral("Чистка")); break;
    }
  }
  QFont bold = Form->Font()->Handle();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 3);
  QFont serif(QStringLiteral("DejaVu Serif"), 11);
  serif.setItalic(true);
  for (const QFont& font : {Form->Font()->Handle(), bold, serif}) {
    SCOPED_TRACE(font.key().toStdString());
    const QFontMetrics fm(font);
    int widest = 0;
    // The reference is measured one text after another on this thread with QFontMetrics. Every
    // thread count below has to arrive at the same number.
    for (int i = 0; i < texts.Count(); ++i) widest = std::max(widest, fm.horizontalAdvance(texts[i]));
    for (const int threads : {4, 1, 8}) {
      SCOPED_TRACE(threads);
      // Drops the widths kept from the round before. Otherwise only the first thread count would
      // measure anything and the others would just read its results.
      ForgetPickListTextWidths();
      EXPECT_EQ(PickListWidestTextWidth(font, &texts, threads), widest);
      int mismatched = 0;
      for (int i = 0; i < texts.Count(); ++i) {
        int width = -1;
        // After the widest text is found, each single width must be on record and right. Misses
        // are counted and checked once, which avoids thousands of messages when something is
        // wrong.
        if (!PickListKnownTextWidth(font, texts[i], width) || width != fm.horizontalAdvance(texts[i])) ++mismatched;
      }
      EXPECT_EQ(mismatched, 0);
    }
    // Kept: a list with one text changed measures that one and finds the
    // widest again, a wider one or, with it gone, the widest of the others.
    texts.Add(QStringLiteral("Очень длинная запись списка, шире любой другой"));
    EXPECT_EQ(PickListWidestTextWidth(font, &texts), fm.horizontalAdvance(texts[texts.Count() - 1]));
    // Taking the widest text away must bring back the former result, so the answer has to come
    // from the texts now in the list. It also leaves the list as it was for the next font.
    texts.Delete(texts.Count() - 1);
    EXPECT_EQ(PickListWidestTextWidth(font, &texts), widest);
  }
  ForgetPickListTextWidths();
}

TEST_F(CellEditTest, ALongPickListMeasuredAheadDropsDownAsWideAsTheListItHasThen) {
  // Reaching the cell of a long list starts measuring its texts; the list
  // the column has when it drops down sets the width, whatever was being
  // measured, and a grid freed meanwhile leaves nothing running behind.
  Start();
  TColumnEh* c = Col("name");
  // Gives 4000 numbered entries and one long last one, which decides the width of the list.
  const auto longList = [](const QString& Last) {
    QStringList texts;
    for (int i = 1; i <= 4000; ++i) texts << QStringLiteral("Запись %1").arg(i);
    texts << Last;
    return texts;
  };
  const QStringList first =
      longList(QStringLiteral("Самая длинная запись первого списка, очень длинная, длиннее любой другой записи"));
  // Narrower than the last entry of the first list, so a width left over from the first would show
  // as too large, and wider than the editor, so the list's width really comes from its text.
  const QStringList second = longList(QStringLiteral("Вторая запись списка, шире ячейки редактора, но уже первой"));
  struct Case {
    const char* Name;
    int FontSize;  // of the drop-down; the texts are measured ahead in the column's own
  };
  const int size = c->Font()->Size();
  for (const Case& k : {Case{"same font", size}, Case{"another font by the drop-down", size + 5}}) {
    SCOPED_TRACE(k.Name);
    ForgetPickListTextWidths();
    c->Font()->SetSize(size);
    c->PickList()->SetText(first.join(QLatin1Char('\n')));
    EditCell(c);
    // Reassigned while its first texts are being measured.
    c->PickList()->SetText(second.join(QLatin1Char('\n')));
    c->Font()->SetSize(k.FontSize);
    EditCell(c);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Editor()->ListVisible());
    TPopupListboxEh* list = Editor()->PickList();
    // Measured in the font the list has once it is open. In the second case that font is 5 larger
    // than the one in use when measuring began, so widths from the earlier font would not match.
    const int widest = WidestPickListText(list, second);
    ASSERT_GT(widest, Editor()->Width());
    EXPECT_EQ(list->ClientWidth(), widest + 4);
    EXPECT_EQ(PickListWidestTextWidth(list->Font()->Handle(), list->Items()), widest);
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  }
  // Freed while the texts of the cell it just reached are measured.
  c->Font()->SetSize(size);
  c->PickList()->SetText(first.join(QLatin1Char('\n')));
  // Moves to another column first, so that going back to "name" reaches the long list's cell anew
  // and starts measuring again.
  G->SetSelectedIndex(Col("id")->Index());
  EditCell(c);
  // The grid is destroyed while its texts may still be being measured. The pointer is then cleared
  // so that it no longer refers to the deleted grid.
  delete G;
  G = nullptr;
  UiTest::ProcessEvents();
  TStringList texts;
  texts.SetText(first.join(QLatin1Char('\n')));
  const QFontMetrics fm(Form->Font()->Handle());
  // Measuring the same texts without any grid must still give the right width, so the deleted grid
  // left no half-finished result behind.
  EXPECT_EQ(PickListWidestTextWidth(Form->Font()->Handle(), &texts), fm.horizontalAdvance(first.last()));
  ForgetPickListTextWidths();
}

TEST_F(CellEditTest, AListShowsItsSizeGripWhenTheColumnLetsItBeSizedAndOpensRightAlignedRightToLeft) {
  Start();
  TColumnEh* lookup = LookupColumn();
  TColumnEh* pick = Col("name");
  pick->PickList()->SetText(QStringLiteral("Name 1\nName 2\nName 3"));
  // With a known record count the data list is three rows high, like the pick list, so neither
  // needs a scroll bar whose corner could show a grip for another reason.
  Kinds->SetSequenced(true);
  struct Case {
    const char* Name;
    TColumnEh* Column;
    bool Sizing;
    bool RightToLeft;
  };
  const Case cases[] = {
      {"data list", lookup, false, false},       {"data list, sizing", lookup, true, false},
      {"pick list", pick, false, false},         {"pick list, sizing", pick, true, false},
      {"data list, right to left", lookup, true, true}, {"pick list, right to left", pick, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    G->SetBiDiMode(k.RightToLeft ? bdRightToLeft : bdLeftToRight);
    k.Column->SetDropDownSizing(k.Sizing);
    EditCell(k.Column);
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Editor()->ListVisible());
    TCustomGridEh* list = k.Column == lookup ? static_cast<TCustomGridEh*>(Editor()->DataList())
                                             : static_cast<TCustomGridEh*>(Editor()->PickList());
    UiTest::ProcessEvents();
    // Three rows: no scroll bars, so only a list that may be sized has a grip.
    TSizeGripPanelEh* grip =
        list->SizeGripPostion() == sgpBottomRight ? list->CornerScrollBarPanelControl() : list->ExtraSizeGripControl();
    ASSERT_TRUE(grip);
    // A grip that is visible but has no width or height cannot be seen, so it counts as not shown.
    const bool gripShows = grip->Visible() && grip->Width() > 0 && grip->Height() > 0;
    EXPECT_EQ(gripShows, k.Sizing);
    const TRect editor = ClientToScreenRect(Editor());
    const TRect shown = ClientToScreenRect(list);
    if (k.RightToLeft) {
      // The list is a window of its own, so its bounds are already in screen coordinates and can
      // be compared with the editor's rectangle after that is converted.
      EXPECT_EQ(list->BoundsRect().Right, editor.Right) << "right-aligned under the editor";
      EXPECT_EQ(list->SizeGripPostion(), sgpBottomLeft) << "the grip away from the editor";
    } else {
      EXPECT_EQ(list->Left(), editor.Left);
      EXPECT_EQ(list->SizeGripPostion(), sgpBottomRight);
    }
    EXPECT_GE(shown.Top, editor.Bottom);
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
    EXPECT_FALSE(Editor()->ListVisible());
    Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  }
  // The last two rows turned the grid right to left, so the direction is set back at the end.
  G->SetBiDiMode(bdLeftToRight);
}

TEST_F(CellEditTest, EscClosesTheListAndPutsTheTextBack) {
  Start();
  TColumnEh* c = Col("name");
  c->PickList()->SetText(QStringLiteral("Name 1\nName 2\nName 3"));
  EditCell(c);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Editor()->ListVisible());
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_NE(Editor()->Text(), G->EditText().isEmpty() ? String("?") : String("Name 1"));
  Key(Qt::Key_Escape, {}, QStringLiteral("\x1b"));
  EXPECT_FALSE(Editor()->ListVisible());
  // Moving through the list changed only the editor's text. Escape takes it back to the cell's
  // text, and the field was never written.
  EXPECT_EQ(Editor()->Text(), G->EditText());
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name 1"));
}

TEST_F(CellEditTest, EnterWithNoMatchAndANotInListHandlerClosesUnaccepted) {
  Start();
  TColumnEh* c = LookupColumn();
  c->SetLimitTextToListValues(false);
  int asked = 0;
  // The handler leaves Recheck alone, so no second search is made and the typed text stays without
  // a matching entry.
  c->OnNotInList = [&](TObject*, const String&, bool&) { ++asked; };
  EditCell(c);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Editor()->ListVisible());
  Editor()->SelectAll();
  TypeText(QStringLiteral("Ремонт"));
  EXPECT_TRUE(Editor()->ListVisible()) << "the record going into edit does not reload the cell";
  EXPECT_EQ(DS->State(), dsEdit);
  Key(Qt::Key_Return, {}, QStringLiteral("\r"));
  EXPECT_FALSE(Editor()->ListVisible());
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Ремонт")) << "the typed text stays";
}

TEST_F(CellEditTest, TheCalendarKeepsTheFieldsTime) {
  DS->Close();
  auto* times = new TTestDataSet(Form.get());
  times->AddFieldDef("id", ftInteger).AddFieldDef("at", ftDateTime);
  // A date-time is a number of days with the time as its fraction: 14:30 is 870 of 1440 minutes,
  // about 0.604. Adding the encoded date and time therefore gives both in one value.
  times->AddRecord({1, Variant::FromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0))});
  Source->SetDataSet(times);
  times->Open();
  Start();
  EditCell(Col("at"));
  ASSERT_EQ(Editor()->EditStyle(), esDateCalendar);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Editor()->ListVisible());
  Editor()->PopupMonthCalendar()->SetDate(EncodeDate(2024, 3, 9));
  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_FALSE(Editor()->ListVisible());
  // The calendar was given 9 March without a time, so the 14:30 in the result can only come from
  // the field's former value.
  EXPECT_DOUBLE_EQ(times->FieldByName("at")->AsDateTime(), EncodeDate(2024, 3, 9) + EncodeTime(14, 30, 0, 0));
  times->Cancel();
}

TEST_F(CellEditTest, AFailedKeyWriteLeavesTheFieldsTextUnchanged) {
  Start();
  TColumnEh* c = LookupColumn();
  DS->Edit();
  DS->FieldByName("amount")->SetAsInteger(1);
  DS->Post();
  EditCell(c);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Editor()->ListVisible());
  // Moves to another entry than the stored one, so accepting the list has a new key to write.
  Key(Qt::Key_Down);
  Editor()->SetModified(true);
  DS->SetReadOnly(false);
  // Throwing here stops the dataset from going into edit, so the write fails at its first step,
  // before the field has been touched.
  DS->BeforeEdit = [](TDataSet*) { throw EDatabaseError(QStringLiteral("locked")); };
  // Accepting the list tries to write the key. The error must reach the caller and not be
  // swallowed by the closing.
  EXPECT_THROW(Editor()->CloseUp(true), EDatabaseError);
  DS->BeforeEdit = nullptr;
  EXPECT_EQ(Editor()->Text(), QStringLiteral("Замена экрана")) << "no blank after the text";
  // The editor still counts as changed, so the failed choice is not mistaken for one that was
  // stored.
  EXPECT_TRUE(Editor()->Modified());
}

// ---- drop-down forms --------------------------------------------------------------------------

TEST_F(CellEditTest, TheFormReturnsItsValueAndThePressThatClosedItDoesNotReopenIt) {
  Start();
  auto* form = new TReturnForm(Form.get());
  TColumnEh* c = Col("name");
  c->SetButtonStyle(cbsDropDown);
  c->DropDownFormParams()->SetDropDownForm(form);
  ASSERT_EQ(GetColumnEditStile(c), esDropDown);
  EditCell(c);
  TEditButtonControlEh* control = Editor()->ButtonsBox()->Entry(0).EditButtonControl;
  ASSERT_TRUE(control);
  bool handled = false;
  // Stands in for a press on the button. The form does not have to be up when the call returns,
  // which is why the test waits for it.
  Editor()->CheckEditButtonDownForDropDownForm(nullptr, control, handled);
  EXPECT_TRUE(handled);
  ASSERT_TRUE(UiTest::WaitFor([&] { return form->Showing(); }));
  EXPECT_TRUE(control->AlwaysDown()) << "the button stays down while the form shows";
  form->Ok();
  EXPECT_FALSE(form->Showing());
  EXPECT_FALSE(control->AlwaysDown());
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Из формы"));
  // The press that closed the form (its notice still queued) opens nothing.
  handled = false;
  // The press counts as handled although nothing opens, so no other action is started for it
  // either.
  Editor()->CheckEditButtonDownForDropDownForm(nullptr, control, handled);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(form->Showing());
  // Delivers the queued notice of the closing. Until that is done a press is still taken for the
  // one that closed the form, and the next one would be swallowed too.
  UiTest::ProcessEvents();
  // A later press opens it again.
  handled = false;
  Editor()->CheckEditButtonDownForDropDownForm(nullptr, control, handled);
  EXPECT_TRUE(UiTest::WaitFor([&] { return form->Showing(); }));
  form->Close();
  EXPECT_FALSE(form->Showing());
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Из формы")) << "closed without OK: nothing written";
}

TEST_F(CellEditTest, AFormWhoseValuesCannotBeWrittenStillCloses) {
  Start();
  auto* form = new TReturnForm(Form.get());
  TColumnEh* c = Col("name");
  c->SetButtonStyle(cbsDropDown);
  c->DropDownFormParams()->SetDropDownForm(form);
  EditCell(c);
  TEditButtonControlEh* control = Editor()->ButtonsBox()->Entry(0).EditButtonControl;
  bool handled = false;
  Editor()->CheckEditButtonDownForDropDownForm(nullptr, control, handled);
  ASSERT_TRUE(UiTest::WaitFor([&] { return form->Showing(); }));
  // Set only once the form is up, so that it is the writing of the form's value that fails and not
  // the opening.
  DS->BeforeEdit = [](TDataSet*) { throw EDatabaseError(QStringLiteral("Запись заблокирована")); };
  UiTest::ScriptedDialogs dialogs;
  // The error is shown in a message box, which would wait for a user. The scripted answer closes
  // it, and the check for nothing pending below proves that it appeared.
  dialogs.Answer(IDOK);
  form->Ok();
  DS->BeforeEdit = nullptr;
  EXPECT_FALSE(form->Showing()) << "the form is hidden";
  EXPECT_EQ(dialogs.Pending(), 0) << "the error was shown";
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name 1"));
  EXPECT_FALSE(control->AlwaysDown());
  // The editor goes on working: the form opens again after the notice.
  UiTest::ProcessEvents();
  handled = false;
  // The failed write must not leave the editor believing that the form is still open, or this
  // press would do nothing.
  Editor()->CheckEditButtonDownForDropDownForm(nullptr, control, handled);
  EXPECT_TRUE(UiTest::WaitFor([&] { return form->Showing(); }));
  form->Close();
}

TEST_F(CellEditTest, AnUnregisteredFormClassIsNamed) {
  Start();
  TColumnEh* c = Col("name");
  c->SetButtonStyle(cbsDropDown);
  c->DropDownFormParams()->SetDropDownFormClassName("TNoSuchFormEh");
  EditCell(c);
  TEditButtonControlEh* control = Editor()->ButtonsBox()->Entry(0).EditButtonControl;
  ASSERT_TRUE(control);
  // EXPECT_THROW would check only the type of the error. The message matters here, as it has to
  // name the class that was asked for.
  try {
    bool handled = false;
    Editor()->CheckEditButtonDownForDropDownForm(nullptr, control, handled);
    // Reached only if the call did not throw; without this line the test would pass in that case.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Class 'TNoSuchFormEh' is not registered"));
  }
}

}  // namespace
