// The rich-text editor window: the document in and out as RTF, saving and
// opening files (by the dialog and by a drop), the ruler's markers, the tool
// bar's buttons and size box, and the status bar.
#include "controls/DynVars.h"
#include "controls/RichEditWin.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/MainMenu.h"
#include "platform/ui/std/RichEdit.h"
#include "platform/ui/std/Rtf.h"
#include "platform/ui/std/StatusBar.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QWidget>

using namespace UiTest;

namespace {

// Drives a real rich-text editor window through its public handlers and through simulated mouse,
// key and drop events, then checks the document, the files on disk and the state of the controls.
// Each test gets a fresh window; Load hands it RTF the way a caller would, and Editor is a plain
// pointer to the control inside that window. Tests that click, drag or type call ShowWindow first.
// Actions are followed by ProcessEvents before the controls are read, because the window refreshes
// them from queued events. File and message dialogs are answered from a script that must be queued
// before the action that opens them.
class RichEditWinTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Win = std::make_unique<TRichEditWinEh>(nullptr);
    Editor = Win->Editor;
  }
  void TearDown() override {
    // The window goes first and the events are pumped after it, so whatever its destruction queued
    // is handled here and does not spill into the next test.
    Win.reset();
    ProcessEvents();
  }
  void ShowWindow() {
    Win->Show();
    // ASSERT_TRUE can stand here because the method returns void; a failure ends this method, not
    // the test that called it. The wait for activation below is not asserted, so a desktop that
    // withholds activation does not fail the test at this point.
    ASSERT_TRUE(WaitFor([&] { return Win->Handle()->isVisible(); }));
    Win->Handle()->activateWindow();
    WaitFor([&] { return Win->Handle()->isActiveWindow(); });
    ProcessEvents();
  }
  // Loads Rtf as a caller of the window does: the first dynamic variable.
  void Load(const QByteArray& Rtf) {
    TDynVarsEh vars(nullptr);
    // The variable has an empty name and is found by its position. fromLatin1 turns each byte into
    // one character, so the RTF reaches the window byte for byte.
    vars.CreateDynVar(String(), Variant(String::fromLatin1(Rtf)));
    Win->InitForm(nullptr, &vars);
  }
  String PanelText(int I) { return Win->StatusBar->Panels(I).Text; }
  static QByteArray ReadFile(const String& Name) {
    TFileStream f(Name, fmOpenRead);
    return f.ReadAll();
  }
  static void WriteFile(const String& Name, const QByteArray& Data) {
    // fmCreate empties a file that exists already, so nothing of a longer old content is left
    // behind the new bytes. The stream closes when f goes out of scope, before the window touches
    // the file.
    TFileStream f(Name, fmCreate);
    f.WriteBuffer(Data);
  }

  std::unique_ptr<TRichEditWinEh> Win;
  TRichEdit* Editor = nullptr;
};

const QByteArray kSample =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil Liberation Sans;}{\\f1\\fnil Liberation Serif;}}"
    "{\\colortbl ;\\red200\\green0\\blue0;}"
    "\\pard\\qc\\fs32\\b Heading\\b0\\par"
    "\\pard\\fi-240\\li480\\ri120\\fs20 Indented \\i italic\\i0 , \\ul underlined\\ulnone  and \\cf1 red\\cf0 .\\par"
    "\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}\\f1 First bullet\\par"
    "{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'B7}}Second bullet\\par"
    "\\pard\\qr\\f0\\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? \\{braces\\}}";

}  // namespace

TEST_F(RichEditWinTest, TextInAsPlainWordOrRtf) {
  SetRichEditTextAsRtfText(Editor, QStringLiteral("Hello"));
  EXPECT_EQ(Editor->Document()->toPlainText(), QStringLiteral("Hello"));
  SetRichEditTextAsRtfText(Editor, QStringLiteral("{\\rtf1 {\\b Bold} text}"));
  EXPECT_EQ(Editor->Document()->toPlainText(), QStringLiteral("Bold text"));
  QTextCursor c(Editor->Document());
  // QTextCursor::charFormat describes the character before the cursor, so position 1 asks about
  // the "B" of "Bold".
  c.setPosition(1);
  EXPECT_TRUE(c.charFormat().fontWeight() >= QFont::Bold);
  // Position 7 asks about the "e" of "text", which lies past the bold group.
  c.setPosition(7);
  EXPECT_FALSE(c.charFormat().fontWeight() >= QFont::Bold);
  // A text that only looks like RTF further on is plain.
  SetRichEditTextAsRtfText(Editor, QStringLiteral("x {\\rtf1 y}"));
  EXPECT_EQ(Editor->Document()->toPlainText(), QStringLiteral("x {\\rtf1 y}"));
}

TEST_F(RichEditWinTest, RtfThroughTheWindowKeepsWhatTheReaderKnows) {
  QTextDocument direct;
  // The expected document comes from the reader itself, applied to the same sample. The test
  // therefore measures what the window adds or loses, not how much RTF the reader understands.
  RtfToDocument(kSample, &direct);
  Load(kSample);
  EXPECT_EQ(Win->PassParams(), pspFieldValueEh);
  EXPECT_EQ(Editor->Document()->toPlainText(), direct.toPlainText());
  TDynVarsEh out(nullptr);
  out.CreateDynVar(String(), Variant(String()));
  // ReturnParams fills a variable that the caller has already made, so out needs its item 0 before
  // the call.
  Win->ReturnParams(nullptr, &out);
  const QByteArray back = out.Items(0)->AsString().toLatin1();
  EXPECT_TRUE(IsRtfText(back));
  // What came back reads as the sample did, paragraph by paragraph.
  QTextDocument again;
  RtfToDocument(back, &again);
  // Equal block counts are asserted because the loop below steps through both documents together
  // and tests just a for its end; with fewer blocks in direct, b would run out first.
  ASSERT_EQ(again.blockCount(), direct.blockCount());
  for (QTextBlock a = again.begin(), b = direct.begin(); a.isValid(); a = a.next(), b = b.next()) {
    SCOPED_TRACE(a.text().toStdString());
    EXPECT_EQ(a.text(), b.text());
    EXPECT_EQ(a.blockFormat().alignment(), b.blockFormat().alignment());
    EXPECT_EQ(a.blockFormat().textIndent(), b.blockFormat().textIndent());
    EXPECT_EQ(a.blockFormat().leftMargin(), b.blockFormat().leftMargin());
    EXPECT_EQ(a.textList() != nullptr, b.textList() != nullptr);
    // Stopping at the shorter side hides nothing: if one block had extra fragments after equal
    // ones, the block texts compared above would differ.
    for (auto fa = a.begin(), fb = b.begin(); !fa.atEnd() && !fb.atEnd(); ++fa, ++fb) {
      const QTextCharFormat x = fa.fragment().charFormat(), y = fb.fragment().charFormat();
      EXPECT_EQ(fa.fragment().text(), fb.fragment().text());
      EXPECT_EQ(x.fontWeight(), y.fontWeight());
      EXPECT_EQ(x.fontItalic(), y.fontItalic());
      EXPECT_EQ(x.fontUnderline(), y.fontUnderline());
      EXPECT_EQ(x.fontPointSize(), y.fontPointSize());
      EXPECT_EQ(x.foreground().color(), y.foreground().color());
      EXPECT_EQ(x.fontFamilies(), y.fontFamilies());
    }
  }
  // The window's own text margins do not travel.
  EXPECT_EQ(Editor->Document()->rootFrame()->frameFormat().leftMargin(), 6);
}

TEST_F(RichEditWinTest, SavingAddsRtfAndAsksBeforeOverwriting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const String txt = dir.filePath(QStringLiteral("a.txt"));
  const String upper = dir.filePath(QStringLiteral("A.RTF"));
  Load(kSample);
  {
    ScriptedDialogs dialogs;
    // The answers are used up in order, one per dialog. FileSaveAs takes the first name and
    // FileSave the second, so Pending() at 0 proves that FileSave asked for a name as well.
    dialogs.AnswerFile(true, txt).AnswerFile(true, upper);
    Win->FileSaveAs(Win.get());
    Win->FileSave(Win.get());  // saving is saving as
    EXPECT_EQ(dialogs.Pending(), 0);
  }
  EXPECT_FALSE(FileExists(txt));
  // "a.txt" does not end in .rtf and becomes "a.txt.rtf", while "A.RTF" keeps its name because the
  // extension is compared without regard to case.
  ASSERT_TRUE(FileExists(txt + QStringLiteral(".rtf")));
  EXPECT_TRUE(FileExists(upper));
  EXPECT_FALSE(FileExists(upper + QStringLiteral(".rtf")));
  EXPECT_EQ(ReadFile(upper), DocumentToRtf(Editor->Document()));
  // Declining the overwrite leaves the file as it was; Yes writes it.
  WriteFile(upper, "keep me");
  {
    ScriptedDialogs dialogs;
    // Each attempt takes two answers, a file name and then the reply to the question. Cancel must
    // spare the file just as No does.
    dialogs.AnswerFile(true, upper).Answer(mrNo).AnswerFile(true, upper).Answer(mrCancel);
    Win->FileSaveAs(Win.get());
    Win->FileSaveAs(Win.get());
    // Two saves with two dialogs each make four entries, so a declined question does not bring the
    // file dialog back. Entry 1 is the first question; the assertion also guards the indexing
    // below.
    ASSERT_EQ(dialogs.History().size(), 4u);
    EXPECT_EQ(dialogs.History()[1].Text, QStringLiteral("OK to overwrite ") + upper);
    EXPECT_EQ(dialogs.History()[1].DlgType, mtConfirmation);
  }
  EXPECT_EQ(ReadFile(upper), QByteArray("keep me"));
  {
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(true, upper).Answer(mrYes);
    Win->FileSaveAs(Win.get());
  }
  EXPECT_EQ(ReadFile(upper), DocumentToRtf(Editor->Document()));
  EXPECT_FALSE(Editor->Modified());
}

TEST_F(RichEditWinTest, FilesOpenFromTheDialogAndByDropWithTheirFullPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A path longer than 260 characters.
  QString folder = dir.path();
  while (folder.size() < 300) folder += QStringLiteral("/folder_with_a_long_name_%1").arg(folder.size());
  // The length comes from many nested folders and not from one long name, since file systems limit
  // a single name as well. mkpath creates the whole chain in one call.
  ASSERT_TRUE(QDir().mkpath(folder));
  const String longName = folder + QStringLiteral("/dropped.rtf");
  ASSERT_GT(longName.size(), 260);
  WriteFile(longName, "{\\rtf1 Dropped {\\b text}}");
  const String plain = dir.filePath(QStringLiteral("plain.txt"));
  WriteFile(plain, "Plain lines\r\nof text");
  ShowWindow();
  {
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(true, plain);
    // The dialog opens inside Click, which is why its answer is queued first.
    Win->OpenButton->Click();
  }
  // The CR LF pair of the file has become a single line break.
  EXPECT_EQ(Editor->Document()->toPlainText(), QStringLiteral("Plain lines\nof text"));
  EXPECT_FALSE(Editor->Modified());
  // A drop of file URLs on the editor opens the first file.
  auto* edit = qobject_cast<QTextEdit*>(Editor->NativeWidget());
  ASSERT_NE(edit, nullptr);
  // The drop goes to the viewport because that is the widget of a QTextEdit that receives drag
  // events. Both files are offered with the long path first, so the text found afterwards tells
  // which one was opened.
  const UiTest::DropResult drop = UiTest::DropFiles(edit->viewport(), QPoint(20, 20), {longName, plain});
  EXPECT_TRUE(drop.EnterAccepted);
  EXPECT_TRUE(drop.DropAccepted);
  EXPECT_EQ(Editor->Document()->toPlainText(), QStringLiteral("Dropped text"));
  // This panel reads "Modified" after a change; empty, it shows that the dropped file counts as
  // freshly opened.
  EXPECT_EQ(PanelText(2), String());
}

TEST_F(RichEditWinTest, DraggingTheFirstIndentMarker) {
  Load("{\\rtf1\\pard One paragraph of text.\\par}");
  ShowWindow();
  TRulerMarkerEh* first = Win->FirstInd;
  TRulerMarkerEh* left = Win->LeftInd;
  ASSERT_EQ(Editor->Paragraph()->FirstIndent(), 0);
  EXPECT_EQ(first->Left(), 2);
  EXPECT_EQ(left->Left(), 2);
  const int cx = first->Width() / 2, cy = first->Height() / 2;
  MouseDown(first, cx, cy);
  // The marker starts at 2 and follows the mouse by 8 pixels to 10. Coordinates are relative to
  // the marker itself.
  MouseMove(first, cx + 8, cy, Qt::LeftButton);
  EXPECT_EQ(first->Left(), 10);
  // The marker now lies under the mouse, so its own middle is again the right place to let go and
  // adds no further movement.
  MouseUp(first, cx, cy);
  ProcessEvents();
  // At 96 pixels an inch, 8 pixels are 8 * 72 / 96 = 6 points.
  EXPECT_EQ(Editor->Paragraph()->FirstIndent(), 6);
  // The left indent is counted from the first line's indent. To hold the other lines in place it
  // has to become -6, as 6 + (-6) = 0, and so the left marker stays at 2.
  EXPECT_EQ(Editor->Paragraph()->LeftIndent(), -6);
  EXPECT_EQ(first->Left(), 10);
  EXPECT_EQ(left->Left(), 2);
  // The right marker, dragged 9 pixels left: an indent of 6 points, and the
  // marker settles where 6 points put it (8 pixels in).
  TRulerMarkerEh* right = Win->RightInd;
  const int r0 = right->Left();
  EXPECT_EQ(r0, Win->Ruler->ClientWidth() - 8 - 6);
  MouseDown(right, right->Width() / 2, 3);
  // 9 pixels are 6.75 points, which are cut to 6; turned back into pixels that gives 6 * 96 / 72 =
  // 8, hence the one pixel step back after the release.
  MouseMove(right, right->Width() / 2 - 9, 3, Qt::LeftButton);
  EXPECT_EQ(right->Left(), r0 - 9);
  MouseUp(right, right->Width() / 2, 3);
  ProcessEvents();
  EXPECT_EQ(Editor->Paragraph()->RightIndent(), 6);
  EXPECT_EQ(right->Left(), r0 - 8);
}

TEST_F(RichEditWinTest, StatusBarAndToolBarFollowTheEditor) {
  Load("{\\rtf1\\pard First line\\par Second line\\par}");
  ShowWindow();
  EXPECT_EQ(PanelText(1), QStringLiteral("Line:   1   Col:   1"));
  EXPECT_EQ(PanelText(2), String());
  // Copy and Cut wait for a selection.
  EXPECT_FALSE(Win->CopyButton->Enabled());
  EXPECT_FALSE(Win->CutButton->Enabled());
  EXPECT_FALSE(Win->EditCopyItem->Enabled());
  // The first line has 10 characters and its break counts as one, so the second line starts at 11
  // and 13 is two characters into it, column 3 when counted from 1.
  Editor->SetSelStart(13);  // "Second line", after "Se"
  ProcessEvents();
  EXPECT_EQ(PanelText(1), QStringLiteral("Line:   2   Col:   3"));
  // Four characters from 13 select "cond", the part that the cut further down removes.
  Editor->SetSelLength(4);
  ProcessEvents();
  EXPECT_TRUE(Win->CopyButton->Enabled());
  EXPECT_TRUE(Win->CutButton->Enabled());
  EXPECT_TRUE(Win->EditCutItem->Enabled());
  // The boxes take their places in the row of buttons.
  EXPECT_GE(Win->FontName->Left(), Win->UndoButton->Left() + Win->UndoButton->Width());
  EXPECT_EQ(Win->FontSize->Left(), Win->FontName->Left() + Win->FontName->Width());
  EXPECT_GE(Win->BoldButton->Left(), Win->FontSize->Left() + Win->FontSize->Width());
  // The Bold button, clicked, makes the selection bold.
  TToolButton* bold = Win->BoldButton;
  Click(bold, bold->Width() / 2, bold->Height() / 2);
  ProcessEvents();
  EXPECT_TRUE(bold->Down());
  EXPECT_TRUE(Editor->SelAttributes()->Style().Contains(fsBold));
  EXPECT_EQ(PanelText(2), QStringLiteral("Modified"));
  // Cut, then Undo from the tool bar.
  Click(Win->CutButton, 10, 10);
  ProcessEvents();
  EXPECT_EQ(Editor->Document()->toPlainText(), QStringLiteral("First line\nSe line\n"));
  // Cutting leaves no selection, so the button has to go back to disabled.
  EXPECT_FALSE(Win->CutButton->Enabled());
  Click(Win->UndoButton, 10, 10);
  ProcessEvents();
  EXPECT_EQ(Editor->Document()->toPlainText(), QStringLiteral("First line\nSecond line\n"));
  // The alignment buttons are one group.
  Click(Win->CenterAlign, 10, 10);
  ProcessEvents();
  EXPECT_EQ(Editor->Paragraph()->Alignment(), taCenter);
  EXPECT_TRUE(Win->CenterAlign->Down());
  EXPECT_FALSE(Win->LeftAlign->Down());
  Click(Win->BulletsButton, 10, 10);
  ProcessEvents();
  EXPECT_EQ(Editor->Paragraph()->Numbering(), nsBullet);
}

TEST_F(RichEditWinTest, SizeBoxIgnoresTextThatIsNoSizeYet) {
  Load("{\\rtf1\\pard\\fs20 Some text\\par}");
  ShowWindow();
  Editor->SelectAll();
  ProcessEvents();
  // \fs20 is in half points, so the box shows 10.
  EXPECT_EQ(Win->FontSize->Text(), QStringLiteral("10"));
  Win->FontSize->SetFocus();
  ProcessEvents();
  // Events are pumped after each key, so the window judges every intermediate text of the box and
  // not just the final one.
  auto type = [&](int K, const QString& T) {
    Key(Win->FontSize, K, T);
    ProcessEvents();
  };
  // Cleared to type anew: "1" is a size, the empty box and "x" are not yet
  // (nothing raises, the size stays).
  type(Qt::Key_Backspace, QStringLiteral("\b"));
  // Backspace removed the "0" of "10", and the "1" that is left is applied at once.
  EXPECT_EQ(Editor->SelAttributes()->Size(), 1);
  type(Qt::Key_Backspace, QStringLiteral("\b"));
  type(Qt::Key_X, QStringLiteral("x"));
  type(Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(Win->FontSize->Text(), String());
  EXPECT_EQ(Editor->SelAttributes()->Size(), 1);
  type(Qt::Key_1, QStringLiteral("1"));
  type(Qt::Key_4, QStringLiteral("4"));
  EXPECT_EQ(Editor->SelAttributes()->Size(), 14);
  // A name from the list.
  const int i = Win->FontName->Items()->IndexOf(QStringLiteral("DejaVu Serif"));
  // The font need not be installed on the machine; without it IndexOf gives -1 and this part is
  // skipped.
  if (i >= 0) {
    Win->FontName->SetItemIndex(i);
    // The change handler is called directly, in place of a user picking the entry from the list.
    Win->FontNameChange(Win->FontName);
    EXPECT_EQ(Editor->SelAttributes()->Name(), QStringLiteral("DejaVu Serif"));
  }
  EXPECT_GT(Win->FontName->Items()->Count(), 0);
}
