// The companions of the edit box: the attached label and its 14 positions,
// the box of edit buttons, the hint of an empty edit, the edit image and the
// mark of an empty required field.
#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBImageEh.h"
#include "dbcontrols/DBRichEditEh.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/WinApi.h"
#include "tests/dbcontrols/edit_form_fixture.h"

#include <QFontMetrics>

namespace {

class EditCompanionsTest : public EditFormFixture {};

QImage SolidImage(int W, int H, QColor C) {
  QImage img(W, H, QImage::Format_ARGB32);
  img.fill(C);
  return img;
}

}  // namespace

TEST(ControlLabelPosition, FourteenPositionsAroundTheEdit) {
  // An edit at (100, 50) 200 x 21 whose text base line is 17 pixels below its
  // top; a label 40 x 13; spacing 3.
  const TRect edit(100, 50, 300, 71);
  struct Case {
    TLabelPositionEh Position;
    int X, Y;
  } cases[] = {
      {lpAboveLeftEh, 100, 34},   {lpAboveCenterEh, 180, 34},     {lpAboveRightEh, 260, 34},
      {lpBelowLeftEh, 100, 74},   {lpBelowCenterEh, 180, 74},     {lpBelowRightEh, 260, 74},
      {lpLeftTopEh, 57, 50},      {lpLeftTextBaselineEh, 57, 54}, {lpLeftCenterEh, 57, 54},
      {lpLeftBottomEh, 57, 58},   {lpRightTopEh, 303, 50},        {lpRightTextBaselineEh, 303, 54},
      {lpRightCenterEh, 303, 54}, {lpRightBottomEh, 303, 58},
  };
  TControlLabelLocationEh loc(nullptr);
  for (const Case& c : cases) {
    loc.SetPosition(c.Position);
    EXPECT_EQ(CalcControlLabelPos(edit, 40, 13, 17, loc), TPoint(c.X, c.Y)) << int(c.Position);
  }
  // Base line 17, label height 13: the label's top is 4 below the edit's,
  // plus the offset along the edge.
  loc.SetPosition(lpLeftTextBaselineEh);
  loc.SetOffset(2);
  EXPECT_EQ(CalcControlLabelPos(edit, 40, 13, 17, loc).Y, 50 + 4 + 2);
  loc.SetOffset(0);

  // The far bound moves the label by its own size: Spacing is then the gap
  // between the edit and the label's far edge.
  loc.SetLabelSpacingBound(sbFarBoundEh);
  loc.SetPosition(lpAboveLeftEh);
  EXPECT_EQ(CalcControlLabelPos(edit, 40, 13, 17, loc).Y, 50 - 3);
  loc.SetPosition(lpLeftTopEh);
  EXPECT_EQ(CalcControlLabelPos(edit, 40, 13, 17, loc).X, 100 - 3);
  loc.SetPosition(lpBelowCenterEh);
  EXPECT_EQ(CalcControlLabelPos(edit, 40, 13, 17, loc), TPoint(180, 74 + 13));
}

TEST_F(EditCompanionsTest, TheLabelTakesTheFieldsNameAndFollowsTheEdit) {
  F("client")->SetDisplayLabel("Клиент");
  auto* e = Put<TDBEditEh>(150, 60);
  TControlLabelEh* label = e->ControlLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Name(), QStringLiteral("SubLabel"));
  EXPECT_FALSE(label->Visible());
  Bind(e, "client");
  EXPECT_EQ(label->Caption(), QStringLiteral("Клиент"));
  label->SetVisible(true);
  ShowForm();
  EXPECT_EQ(label->Parent(), Form);
  EXPECT_TRUE(label->Showing());
  EXPECT_EQ(label->Left(), 150);
  EXPECT_EQ(label->Top(), 60 - label->Height() - 3) << "above left, 3 pixels apart";

  // Beside the edit on its text base line.
  e->ControlLabelLocation()->SetPosition(lpLeftTextBaselineEh);
  EXPECT_EQ(label->Left(), 150 - label->Width() - 3);
  EXPECT_EQ(label->Top(), 60 + e->GetControlTextBaseLine() - label->Height());
  // The label moves with the edit.
  e->SetLeft(170);
  EXPECT_EQ(label->Left(), 170 - label->Width() - 3);

  // A caption of its own stays when the edit is bound elsewhere; an empty one
  // brings the field's name back.
  label->SetCaption("Владелец");
  e->SetDataField("model");
  EXPECT_EQ(label->Caption(), QStringLiteral("Владелец"));
  label->SetCaption("");
  EXPECT_EQ(label->Caption(), QStringLiteral("model"));

  // Hidden with the edit; a label without its own Visible stays hidden.
  e->SetVisible(false);
  EXPECT_FALSE(label->Showing());
  e->SetVisible(true);
  EXPECT_TRUE(label->Showing());
  label->SetVisible(false);
  EXPECT_FALSE(label->Showing());
  e->SetVisible(false);
  e->SetVisible(true);
  EXPECT_FALSE(label->Showing());
}

TEST_F(EditCompanionsTest, EveryKindOfEditKeepsItsLabelOnItsTextBaseLine) {
  auto* edit = Put<TDBEditEh>(150, 20);
  auto* rich = Put<TDBRichEditEh>(150, 90);
  auto* image = Put<TDBImageEh>(150, 200);
  ShowForm();
  struct Row {
    const char* Kind;
    TWinControl* Control;
    TControlLabelEh* Label;
    TControlLabelLocationEh* Location;
  };
  for (const Row& r : {Row{"edit", edit, edit->ControlLabel(), edit->ControlLabelLocation()},
                       Row{"rich", rich, rich->ControlLabel(), rich->ControlLabelLocation()},
                       Row{"image", image, image->ControlLabel(), image->ControlLabelLocation()}}) {
    SCOPED_TRACE(r.Kind);
    auto* owner = dynamic_cast<IControlLabelOwnerEh*>(r.Control);
    ASSERT_NE(owner, nullptr);
    r.Label->SetVisible(true);
    r.Location->SetPosition(lpLeftTextBaselineEh);
    auto expectBeside = [&](const char* After) {
      EXPECT_EQ(r.Label->Left(), r.Control->Left() - r.Label->Width() - 3) << After;
      EXPECT_EQ(r.Label->Top(), r.Control->Top() + owner->GetControlTextBaseLine() - r.Label->Height()) << After;
    };
    expectBeside("placed");
    const int baseLine = owner->GetControlTextBaseLine();
    r.Control->Font()->SetSize(r.Control->Font()->Size() * 2);
    ASSERT_GT(owner->GetControlTextBaseLine(), baseLine);
    expectBeside("a larger font");
    r.Control->SetBounds(r.Control->Left() + 20, r.Control->Top() + 5, r.Control->Width(), r.Control->Height());
    expectBeside("moved");
    r.Control->SetName(String("Owner_") + r.Kind);
    EXPECT_EQ(r.Label->Caption(), String("Owner_") + r.Kind) << "an unbound control's name";
    r.Control->SetVisible(false);
    EXPECT_FALSE(r.Label->Showing());
    r.Control->SetVisible(true);
    EXPECT_TRUE(r.Label->Showing());
  }
}

TEST_F(EditCompanionsTest, TheButtonBoxLaysOutTheVisibleButtons) {
  const bool themed = ThemesEnabled();
  auto restore = ScopeExit([themed] { SetThemesEnabled(themed); });
  SetThemesEnabled(false);
  auto* e = Put<TDBEditEh>(20, 40, 260);
  Bind(e, "model");
  ShowForm();
  // Nothing visible: a box of width 0, hidden.
  EXPECT_EQ(e->ButtonsBox()->ButtonsWidth(), 0);
  EXPECT_FALSE(e->ButtonsBox()->Visible());

  e->EditButton()->SetVisible(true);
  TEditButtonEh* plus = e->EditButtons()->Add();
  plus->SetStyle(ebsPlusEh);
  plus->SetWidth(20);
  TEditButtonEh* hidden = e->EditButtons()->Add();
  hidden->SetVisible(false);
  const int scroll = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(e->ButtonsBox()->ButtonsWidth(), scroll + 20);
  EXPECT_TRUE(e->ButtonsBox()->Visible());
  EXPECT_EQ(e->ButtonsBox()->Entry(2).EditButtonControl->Width(), 0) << "an invisible button takes no room";
  EXPECT_EQ(e->CalcEditRect().Right, e->ButtonRect().Left) << "the text stops before the buttons";

  // Flat without visual styles: a 1-pixel line after each visible button,
  // and the box one pixel narrower than the sum.
  e->SetFlat(true);
  EXPECT_EQ(e->ButtonsBox()->ButtonsWidth(), FlatButtonWidth() + 1 + 20 + 1 - 1);
  EXPECT_EQ(e->ButtonsBox()->Entry(0).ButtonLine->Width(), 1);
  EXPECT_EQ(e->ButtonsBox()->Entry(2).ButtonLine->Width(), 0);
  SetThemesEnabled(true);
  e->SetFlat(false);
  e->SetFlat(true);
  EXPECT_EQ(e->ButtonsBox()->ButtonsWidth(), FlatButtonWidth() + 20) << "no lines with visual styles";
}

TEST_F(EditCompanionsTest, ButtonsAnswerTheMouseAndTheirShortCuts) {
  auto* e = Put<TDBEditEh>(20, 40, 260);
  Bind(e, "model");
  auto* other = Put<TDBEditEh>(20, 100);
  std::vector<std::string> log;
  e->EditButton()->SetVisible(true);
  e->OnButtonDown = [&](TObject*, bool, bool&, bool& Handled) {
    log.push_back("main down");
    Handled = true;
  };
  e->OnButtonClick = [&](TObject*, bool& Handled) {
    log.push_back("main click");
    Handled = true;
  };
  TEditButtonEh* plus = e->EditButtons()->Add();
  plus->SetStyle(ebsPlusEh);
  plus->SetShortCut(ShortCut(VK_F4, {}));
  plus->OnClick = [&](TObject*, bool& Handled) {
    log.push_back("plus click");
    Handled = true;
  };
  ShowForm();
  Focus(other);
  TEditButtonControlEh* main = e->ButtonsBox()->Entry(0).EditButtonControl;
  TEditButtonControlEh* plusControl = e->ButtonsBox()->Entry(1).EditButtonControl;
  UiTest::Click(main, 3, 3);
  EXPECT_EQ(log, std::vector<std::string>({"main down", "main click"}));
  EXPECT_TRUE(UiTest::WaitFor([e] { return e->Focused(); })) << "a pressed button focuses its edit";
  log.clear();
  UiTest::Click(plusControl, 3, 3);
  EXPECT_EQ(log, std::vector<std::string>({"plus click"}));
  log.clear();
  UiTest::Key(e, Qt::Key_F4);
  EXPECT_EQ(log, std::vector<std::string>({"plus click"})) << "the shortcut presses the button";

  // The main button has the default action while visible; a further button
  // with a handler of its own has none.
  EXPECT_TRUE(e->EditButton()->DefaultAction());
  EXPECT_FALSE(plus->DefaultAction());
  EXPECT_TRUE(e->EditButtons()->Add()->DefaultAction());
  EXPECT_EQ(e->GetFirstDefaultActionEditButton(), e->EditButton());
  e->EditButton()->SetVisible(false);
  EXPECT_EQ(e->GetFirstDefaultActionEditButton(), e->EditButtons()->Items(1));
}

TEST_F(EditCompanionsTest, TheHintOfAnEmptyEditShowsUntilItIsFocusedOrFilled) {
  auto* e = Put<TDBEditEh>(20, 40, 260);
  auto* other = Put<TDBEditEh>(20, 100);
  ShowForm();
  Focus(other);
  const QImage plain = UiTest::Grab(e);
  e->EmptyDataInfo()->SetText("Модель устройства");
  EXPECT_TRUE(e->EmptyDataInfo()->Showing());
  UiTest::ProcessEvents();
  const QImage hinted = UiTest::Grab(e);
  EXPECT_NE(plain, hinted);
  const TRect ink = UiTest::InkBounds(hinted, e->CalcEditRect(), clWindow);
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_GT(UiTest::CountColor(hinted, ink, clSilver) + UiTest::CountColor(hinted, ink, TColor(0xC0C0C0)), 0)
      << "in silver";

  Focus(e);
  EXPECT_FALSE(e->EmptyDataInfo()->Showing());
  Type(e, "X");
  Focus(other);
  EXPECT_FALSE(e->EmptyDataInfo()->Showing()) << "not while the edit holds text";

  // Silver italic stays when the edit's font grows; its own font stops
  // following the edit's.
  e->Font()->SetSize(14);
  EXPECT_EQ(e->EmptyDataInfo()->Font()->Size(), 14);
  EXPECT_EQ(e->EmptyDataInfo()->Font()->Color(), TColor(0xC0C0C0));
  EXPECT_TRUE(e->EmptyDataInfo()->Font()->Style().Contains(fsItalic));
  e->EmptyDataInfo()->Font()->SetColor(clGray);
  EXPECT_FALSE(e->EmptyDataInfo()->ParentFont());
  e->Font()->SetSize(9);
  EXPECT_EQ(e->EmptyDataInfo()->Font()->Size(), 14);
}

TEST_F(EditCompanionsTest, TheEditImageTakesRoomAndFollowsTheValue) {
  // An edit whose value is a number (as the number edit's is).
  struct TNumberValueEdit : TDBEditEh {
    using TDBEditEh::TDBEditEh;
    Variant Number = 3.6;
    Variant GetVariantValue() const override { return Number; }
  };
  TImageList list(nullptr, 32, 32);
  for (QColor c : {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta}) list.AddImage(SolidImage(32, 32, c));
  auto* e = Put<TNumberValueEdit>(20, 40, 200);
  const int plainHeight = e->Height();
  e->SetImages(&list);
  EXPECT_TRUE(e->EditImage()->Visible());
  EXPECT_GT(e->Height(), plainHeight) << "the edit grows to the image's height";
  EXPECT_EQ(e->EditImage()->ImageIndex(), 4) << "3.6 rounds to 4";
  e->Number = 2.5;
  e->SetText("x");  // any change looks at the value again
  EXPECT_EQ(e->EditImage()->ImageIndex(), 2) << "halves round to even";
  e->Number = String("текст");
  e->SetText("y");
  EXPECT_EQ(e->EditImage()->ImageIndex(), -1) << "a text value shows the default index";
  e->SetOnGetImageIndex([](TObject*, int& Index) { Index = 1; });
  EXPECT_EQ(e->EditImage()->ImageIndex(), 1);

  ShowForm();
  EXPECT_EQ(e->ImageWidth(), 32 + 4);
  EXPECT_EQ(e->CalcEditRect().Left, e->ImageRect().Right);
  const QImage shot = UiTest::Grab(e);
  EXPECT_GT(UiTest::CountColor(shot, e->ImageRect(), clLime), 0) << "image 1 drawn in the strip";
}

TEST_F(EditCompanionsTest, AnEmptyRequiredFieldIsUnderlinedWhileEdited) {
  auto* e = Put<TDBEditEh>(20, 40, 200);
  Bind(e, "serial");
  e->SetHighlightRequired(true);
  ShowForm();
  Orders.Next();  // serial is empty here
  auto redPixels = [&] {
    UiTest::ProcessEvents();
    const TRect r = e->CalcEditRect();
    return UiTest::CountColor(UiTest::Grab(e), TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), clRed);
  };
  EXPECT_EQ(redPixels(), 0) << "not while browsing";
  Orders.Edit();
  EXPECT_GT(redPixels(), 0);
  F("serial")->SetAsString("SN1");
  EXPECT_EQ(redPixels(), 0);
  Orders.Cancel();
}

TEST_F(EditCompanionsTest, ATextThatDoesNotFitShowsWholeInATooltipInTheEditsFont) {
  Application->Initialize();  // the hints watch the mouse, as in the program
  const int pause = Application->HintPause();
  Application->SetHintPause(30);
  const auto restore = ScopeExit([pause] {
    Application->CancelHint();
    Application->SetHintPause(pause);
  });
  auto* e = Put<TDBEditEh>(20, 40, 80);
  e->Font()->SetName(QStringLiteral("DejaVu Sans"));
  e->Font()->SetSize(14);
  e->SetTooltips(true);  // and no hint of its own, nor one of its parents
  ShowForm();
  Focus(e);
  Type(e, "Замена разъёма питания и чистка платы");
  UiTest::MouseMove(e, 10, 10);
  ASSERT_TRUE(UiTest::WaitFor(
      [] { return Application->HintWindow() && Application->HintWindow()->Handle()->isVisible(); }, 5000));
  THintWindow* hint = Application->HintWindow();
  EXPECT_EQ(hint->ClassName(), QStringLiteral("TToolTipsWindow"));
  EXPECT_EQ(hint->Caption(), e->Text());
  EXPECT_EQ(hint->Font()->Size(), 14) << "measured and drawn in the edit's font";
  EXPECT_EQ(hint->Font()->Name(), QStringLiteral("DejaVu Sans"));
  EXPECT_GT(hint->Width(), e->Width()) << "wide enough for the whole text";
}
