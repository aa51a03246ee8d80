// Forms and controls built by scripts, their events handled by script
// routines, driven by real mouse and key events in shown windows; the
// graphics and dialogs names the modules give scripts.

#include "scriptui/ScriptUI.h"

#include "script/ClassBindings.h"
#include "script/Script.h"

#include "platform/ui/Forms.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

using namespace UiTest;

namespace {

class ScriptForms : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    fsRegisterUIModules();
    prog = std::make_unique<TfsScript>(nullptr);
    prog->AddRTTI();
    prog->AddMethod(QStringLiteral("procedure Print(Value: Variant)"),
                    TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& params) {
                      printed << VarToStr(params[0]);
                      return Variant();
                    }));
  }
  void TearDown() override {
    form.reset();
    prog.reset();
  }

  // Compiles and runs the text; the printed lines joined by "|".
  std::string Run(const char* Text) {
    prog->Lines()->SetText(QString::fromUtf8(Text));
    if (!prog->Compile()) return (prog->ErrorPos() + QStringLiteral(": ") + prog->ErrorMsg()).toStdString();
    printed.clear();
    try {
      prog->Execute();
    } catch (const Exception& e) {
      printed << QStringLiteral("!") + e.Message();
    }
    return printed.join(QLatin1Char('|')).toStdString();
  }

  template <typename T>
  T* Object(const char* Name) {
    return dynamic_cast<T*>(prog->Variables(QString::fromLatin1(Name)).AsObject());
  }
  int Int(const char* Name) { return prog->Variables(QString::fromLatin1(Name)).AsInteger(); }

  // A left click at client point (X, Y) of C, delivered as the window
  // system delivers it: to the widget under the point (a native control's
  // own button widget).
  static void ClickAt(TControl* C, int X, int Y) {
    QWidget* top = C->Widget();
    ASSERT_TRUE(top);
    UiTest::ClickAt(top, QPoint(X, Y));
  }

  // Takes over the form the script made and waits until it is active.
  void TakeForm() {
    form.reset(Object<TForm>("f"));
    ASSERT_TRUE(form);
    // Asked for once the window manager has mapped it: an activation asked
    // for before is lost on a loaded machine.
    ASSERT_TRUE(UiTest::ShowAndActivate(form.get()));
  }

  std::unique_ptr<TfsScript> prog;
  std::unique_ptr<TForm> form;
  QStringList printed;
};

const char* const FormScript =
    "var f: TForm; b: TButton; e: TEdit; clicks: Integer; keys: String; allowClose: Boolean;\n"
    "procedure ButtonClick(Sender: TObject);\n"
    "begin\n"
    "  clicks := clicks + 1;\n"
    "  TButton(Sender).Caption := 'Clicked ' + IntToStr(clicks);\n"
    "end;\n"
    "procedure EditKeyDown(Sender: TObject; var Key: Word; Shift: Integer);\n"
    "begin\n"
    "  keys := keys + IntToStr(Key) + ',';\n"
    "  if Key = VK_DELETE then Key := 0;\n"
    "end;\n"
    "procedure EditKeyPress(Sender: TObject; var Key: Char);\n"
    "begin\n"
    "  if Key = 'a' then Key := 'A';\n"
    "end;\n"
    "procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);\n"
    "begin\n"
    "  CanClose := allowClose;\n"
    "end;\n"
    "begin\n"
    "  f := TForm.Create(nil);\n"
    "  f.SetBounds(100, 100, 320, 200);\n"
    "  f.Caption := 'Built by a script';\n"
    "  f.OnCloseQuery := @FormCloseQuery;\n"
    "  b := TButton.Create(f);\n"
    "  b.Parent := f;\n"
    "  b.SetBounds(10, 10, 120, 30);\n"
    "  b.Caption := 'Press';\n"
    "  b.OnClick := @ButtonClick;\n"
    "  e := TEdit.Create(f);\n"
    "  e.Parent := f;\n"
    "  e.SetBounds(10, 60, 200, 24);\n"
    "  e.Text := 'abc';\n"
    "  e.OnKeyDown := @EditKeyDown;\n"
    "  e.OnKeyPress := @EditKeyPress;\n"
    "  f.Show;\n"
    "  Print(b.Parent = f);\n"
    "end.";

}  // namespace

TEST_F(ScriptForms, ButtonClickRunsTheScriptRoutine) {
  ASSERT_EQ(Run(FormScript), "True");
  TakeForm();
  auto* button = Object<TButton>("b");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Owner(), form.get());
  EXPECT_EQ(form->Caption(), QStringLiteral("Built by a script"));

  ClickAt(button, 10, 10);
  ASSERT_TRUE(WaitFor([this] { return Int("clicks") == 1; }));
  EXPECT_EQ(button->Caption(), QStringLiteral("Clicked 1"));
  ClickAt(button, 60, 15);
  ASSERT_TRUE(WaitFor([this] { return Int("clicks") == 2; }));
  EXPECT_EQ(button->Caption(), QStringLiteral("Clicked 2"));
  // A click beside the button is no click of it.
  ClickAt(form.get(), 200, 150);
  ProcessEvents();
  EXPECT_EQ(Int("clicks"), 2);
}

TEST_F(ScriptForms, KeyHandlersStopAndChangeKeys) {
  ASSERT_EQ(Run(FormScript), "True");
  TakeForm();
  auto* edit = Object<TEdit>("e");
  ASSERT_TRUE(edit);
  edit->SetFocus();
  ASSERT_TRUE(WaitFor([edit] { return edit->Handle()->hasFocus(); }));

  // Key := 0 stops Delete: the text keeps its first letter.
  Key(edit, Qt::Key_Home);
  Key(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
  EXPECT_EQ(prog->Variables(QStringLiteral("keys")).AsString(), QStringLiteral("36,46,"));
  // Other keys pass; the key-press handler changes the character typed.
  Key(edit, Qt::Key_End);
  Key(edit, Qt::Key_Backspace, QStringLiteral("\b"));
  Key(edit, Qt::Key_A, QStringLiteral("a"));
  Key(edit, Qt::Key_B, QStringLiteral("b"));
  EXPECT_EQ(edit->Text(), QStringLiteral("abAb"));

  // The close-query handler decides whether the form may close.
  form->Close();
  ProcessEvents();
  EXPECT_TRUE(form->Visible());
  prog->SetVariables(QStringLiteral("allowClose"), Variant(true));
  form->Close();
  ProcessEvents();
  EXPECT_FALSE(form->Visible());
}

TEST_F(ScriptForms, ColourAndDialogNames) {
  ScriptedDialogs dialogs;
  dialogs.Answer(mrOk);
  EXPECT_EQ(Run("begin\n"
                "  Print(clRed); Print(clWhite); Print(clBtnFace = clBtnFace); Print(mbOK); Print(mrCancel);\n"
                "  Print(VK_RETURN); Print(fsItalic); Print(ssCtrl);\n"
                "  Print(MessageDlg('Save?', mtConfirmation, mbOK, 0));\n"
                "end."),
            "255|16777215|True|4|2|13|2|4|1");
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_EQ(dialogs.History()[0].Text, QStringLiteral("Save?"));
  EXPECT_EQ(dialogs.History()[0].DlgType, mtConfirmation);
  EXPECT_EQ(dialogs.History()[0].Buttons, TMsgDlgButtons{mbOK});
  // A system colour is the platform's value of that colour.
  EXPECT_EQ(prog->Evaluate(QStringLiteral("clBtnFace")).AsInteger(), Integer(clBtnFace));
}

TEST_F(ScriptForms, CanvasOfABitmap) {
  TBitmap picture(20, 10);
  prog->AddObject(QStringLiteral("Picture"), &picture);
  EXPECT_EQ(Run("var c: TCanvas;\n"
                "begin\n"
                "  c := Picture.Canvas;\n"
                "  c.Brush.Color := clWhite; c.Pen.Color := clWhite; c.Rectangle(0, 0, 20, 10);\n"
                "  c.Pixels[3, 4] := clRed;\n"
                "  Print(c.Pixels[3, 4]); Print(c.Pixels[5, 5]); Print(Picture.Width); Print(Picture.Height);\n"
                "  Print(c.TextWidth('WWW') > c.TextWidth('i'));\n"
                "end."),
            "255|16777215|20|10|True");
}

// A script draws on a metafile's canvas; the metafile then draws its
// drawing, scaled, wherever it is put (on a bitmap here). A metafile freed
// before its canvas leaves the canvas recording into nothing.
TEST_F(ScriptForms, AMetafileDrawnByAScriptIsReplayedWhereItIsPut) {
  TBitmap picture(60, 20);
  prog->AddObject(QStringLiteral("Picture"), &picture);
  EXPECT_EQ(Run("var m, lost: TMetafile; c, d: TMetafileCanvas; p: TCanvas;\n"
                "begin\n"
                "  p := Picture.Canvas;\n"
                "  p.Brush.Color := clWhite; p.Pen.Color := clWhite; p.Rectangle(0, 0, 60, 20);\n"
                "  m := TMetafile.Create; m.Width := 20; m.Height := 10;\n"
                "  c := TMetafileCanvas.Create(m, 0);\n"
                "  c.Brush.Color := clRed; c.Pen.Color := clRed; c.Rectangle(0, 0, 10, 10);\n"
                "  Print(p.Pixels[2, 2]);\n"
                "  c.Free;\n"
                "  p.StretchDraw(0, 0, 40, 20, m);\n"
                "  p.Draw(40, 0, m);\n"
                "  Print(p.Pixels[2, 2]); Print(p.Pixels[18, 18]); Print(p.Pixels[22, 2]);\n"
                "  Print(p.Pixels[45, 5]); Print(p.Pixels[45, 15]); Print(p.Pixels[55, 5]);\n"
                "  Print(m.Width); Print(m.Height);\n"
                "  try m.SaveToFile('m.emf') except Print(ExceptionMessage) end;\n"
                "  lost := TMetafile.Create; d := TMetafileCanvas.Create(lost, 0); lost.Free;\n"
                "  d.Rectangle(0, 0, 5, 5); d.Free;\n"
                "  m.Free\n"
                "end."),
            "16777215|255|255|16777215|255|16777215|16777215|20|10|"
            "A metafile is drawn where it is put: it is not written to a file here");
}

TEST_F(ScriptForms, HandlersAreNotReenteredAndDieWithTheirProgram) {
  ASSERT_EQ(Run("var f: TForm; resizes: Integer;\n"
                "procedure FormResize(Sender: TObject);\n"
                "begin\n"
                "  resizes := resizes + 1;\n"
                "  f.Width := f.Width + 10;\n"  // a resize of its own: not handled again
                "end;\n"
                "begin\n"
                "  f := TForm.Create(nil);\n"
                "  f.SetBounds(100, 100, 300, 200);\n"
                "  f.OnResize := @FormResize;\n"
                "end."),
            "");
  form.reset(Object<TForm>("f"));
  ASSERT_TRUE(form);
  const int before = Int("resizes");
  form->SetBounds(100, 100, 400, 200);
  EXPECT_EQ(Int("resizes"), before + 1);
  EXPECT_EQ(form->Width(), 410);

  // The program goes, the form stays: its events reach nothing.
  prog.reset();
  form->SetBounds(100, 100, 500, 200);
  EXPECT_EQ(form->Width(), 500);
}

TEST_F(ScriptForms, MouseHandlersGetButtonShiftAndPlace) {
  ASSERT_EQ(Run("var f: TForm; seen: String;\n"
                "procedure FormMouseDown(Sender: TObject; Button, Shift, X, Y: Integer);\n"
                "begin\n"
                "  seen := seen + Format('%d %d %d %d;', [Button, Shift, X, Y]);\n"
                "end;\n"
                "begin\n"
                "  f := TForm.Create(nil);\n"
                "  f.SetBounds(100, 100, 300, 200);\n"
                "  f.OnMouseDown := @FormMouseDown;\n"
                "  f.Show;\n"
                "end."),
            "");
  TakeForm();
  MouseDown(form.get(), 30, 40, Qt::LeftButton, Qt::ShiftModifier);
  MouseUp(form.get(), 30, 40);
  MouseDown(form.get(), 5, 6, Qt::RightButton);
  MouseUp(form.get(), 5, 6, Qt::RightButton);
  // Bit 0 shift, bit 3 left button, bit 4 right button.
  EXPECT_EQ(prog->Variables(QStringLiteral("seen")).AsString(), QStringLiteral("0 9 30 40;1 16 5 6;"));
}
