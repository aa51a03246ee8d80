// The published properties of the standard controls: what the component
// stream, the default Assign and the scripts see by name.
#include "platform/dbstd/DBCtrls.h"
#include "platform/rtl/TypInfo.h"
#include "platform/ui/std/ActnList.h"
#include "platform/ui/std/Buttons.h"
#include "platform/ui/std/ComCtrls.h"
#include "platform/ui/std/ExtCtrls.h"
#include "platform/ui/std/Menus.h"
#include "platform/ui/std/StdDialogs.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Walks the published properties of the controls through run-time type information and checks them
// from three sides. The first test creates each listed class afresh and compares its properties
// with their declared defaults, using the filter below to set aside what the base classes declare.
// The second writes one property by name per table row, then looks for the effect somewhere other
// than in the written property where it can. The third assigns one control to another and tells
// copied sub-objects from shared references by comparing pointers. The tests share no state: each
// makes its own components.
class PublishedTest : public UiTestBase {};

// The classes of the controls library the base classes come from: their
// properties are theirs to declare.
bool DeclaredByTheControls(PPropInfo P) {
  // The match is on the exact declaring class, not on ancestry. A property declared by a class
  // between these bases and the control therefore still counts as the controls' own.
  for (TClass c : {TPersistent::StaticClass(), TComponent::StaticClass(), TControl::StaticClass(),
                   TWinControl::StaticClass(), TCustomControl::StaticClass(), TGraphicControl::StaticClass()})
    if (P->Owner == c) return false;
  return true;
}

}  // namespace

// A declared default that a fresh control does not hold makes the stream
// store (or lose) the value.
TEST_F(PublishedTest, FreshControlsHoldTheirDeclaredDefaults) {
  // A class added here must be creatable through CreateAs with an owner and have at least one
  // property declared outside the six base classes, or the count at the end of the loop fails.
  const TClass classes[] = {
      TEdit::StaticClass(),          TMaskEdit::StaticClass(),    TMemo::StaticClass(),
      TRichEdit::StaticClass(),      TButton::StaticClass(),      TCheckBox::StaticClass(),
      TRadioButton::StaticClass(),   TGroupBox::StaticClass(),    TLabel::StaticClass(),
      TComboBox::StaticClass(),      TListBox::StaticClass(),     TCheckListBox::StaticClass(),
      TScrollBar::StaticClass(),     TPanel::StaticClass(),       TBevel::StaticClass(),
      TShape::StaticClass(),         TImage::StaticClass(),       TSplitter::StaticClass(),
      TRadioGroup::StaticClass(),    TScrollBox::StaticClass(),   TTreeView::StaticClass(),
      TPageControl::StaticClass(),   TTabSheet::StaticClass(),    TToolBar::StaticClass(),
      TToolButton::StaticClass(),    TStatusBar::StaticClass(),   TDateTimePicker::StaticClass(),
      TMonthCalendar::StaticClass(), TUpDown::StaticClass(),      TBitBtn::StaticClass(),
      TSpeedButton::StaticClass(),   TMenuItem::StaticClass(),    TMainMenu::StaticClass(),
      TPopupMenu::StaticClass(),     TAction::StaticClass(),      TActionList::StaticClass(),
      TFontDialog::StaticClass(),    TColorDialog::StaticClass(), TPrintDialog::StaticClass(),
      TDBEdit::StaticClass(),        TDBMemo::StaticClass(),      TDBText::StaticClass(),
  };
  TComponent owner(nullptr);
  for (TClass cls : classes) {
    auto* c = cls->CreateAs<TComponent>(&owner);
    int own = 0;
    for (PPropInfo p : GetPropList(cls)) {
      if (!DeclaredByTheControls(p)) continue;
      ++own;
      // A property without a declared default has nothing to compare with, but it has already been
      // counted in own.
      if (p->HasDefault()) {
        EXPECT_TRUE(IsDefaultPropValue(c, p)) << cls->Name.toStdString() << "." << p->Name.toStdString();
      }
    }
    // Without this check a class with an empty property list, or with base properties only, would
    // pass without a single comparison.
    EXPECT_GT(own, 0) << cls->Name.toStdString() << " publishes nothing of its own";
  }
}

// Setting a property by name runs the control's own setter, with what it does
// besides storing the value.
TEST_F(PublishedTest, SettingByNameRunsTheControlsSetter) {
  TComponent owner(nullptr);
  TDataSource source(nullptr);
  struct Case {
    const char* Name;
    // Called only when the loop reaches the row, so building the table creates no controls.
    std::function<TComponent*()> Make;
    const char* Property;
    Variant Value;
    std::function<bool(TComponent*)> Holds;
  } cases[] = {
      {"edit's read-only widget", [&] { return new TEdit(&owner); }, "ReadOnly", Variant(true),
       [](TComponent* c) { return static_cast<QLineEdit*>(static_cast<TEdit*>(c)->NativeNeeded())->isReadOnly(); }},
      {"edit's case converts the text",
       [&] {
         auto* e = new TEdit(&owner);
         // The text goes in before CharCase is set, so the setter has to convert text already
         // there: "Заказ" must become "ЗАКАЗ".
         e->SetText(QStringLiteral("Заказ"));
         return e;
       },
       "CharCase", Variant(QStringLiteral("ecUpperCase")),
       [](TComponent* c) { return static_cast<TEdit*>(c)->Text() == QStringLiteral("ЗАКАЗ"); }},
      {"memo's wrapping widget", [&] { return new TMemo(&owner); }, "WordWrap", Variant(false),
       [](TComponent* c) {
         auto* e = static_cast<QPlainTextEdit*>(static_cast<TMemo*>(c)->NativeNeeded());
         return e->lineWrapMode() == QPlainTextEdit::NoWrap;
       }},
      {"data-aware edit's link", [&] { return new TDBEdit(&owner); }, "ReadOnly", Variant(true),
       [](TComponent* c) { return static_cast<TDBEdit*>(c)->DataLink()->ReadOnly(); }},
      {"data-aware memo's link", [&] { return new TDBMemo(&owner); }, "ReadOnly", Variant(true),
       [](TComponent* c) { return static_cast<TDBMemo*>(c)->DataLink()->ReadOnly(); }},
      {"data-aware text's source", [&] { return new TDBText(&owner); }, "DataSource", Variant::FromObject(&source),
       [&](TComponent* c) { return static_cast<TDBText*>(c)->DataLink()->DataSource() == &source; }},
      {"panel's bevel is never thinner than 1", [&] { return new TPanel(&owner); }, "BevelWidth", Variant(0),
       [](TComponent* c) { return static_cast<TPanel*>(c)->BevelWidth() == 1; }},
      {"check box's state", [&] { return new TCheckBox(&owner); }, "Checked", Variant(true),
       [](TComponent* c) { return static_cast<TCheckBox*>(c)->State() == cbChecked; }},
      {"popup menu's alignment by name", [&] { return new TPopupMenu(&owner); }, "Alignment",
       Variant(QStringLiteral("paCenter")),
       [](TComponent* c) { return static_cast<TPopupMenu*>(c)->Alignment() == paCenter; }},
  };
  for (const Case& k : cases) {
    TComponent* c = k.Make();
    SetPropValue(c, QString::fromUtf8(k.Property), k.Value);
    EXPECT_TRUE(k.Holds(c)) << k.Name;
  }
}

// The default Assign copies what the item publishes; the sub-objects (the
// glyph) are copied, component references (the images) shared.
TEST_F(PublishedTest, AssignCopiesPublishedStateOfAControl) {
  TComponent owner(nullptr);
  auto* images = new TImageList(&owner);
  TSpeedButton src(nullptr), dest(nullptr);
  src.SetGroupIndex(2);
  src.SetFlat(true);
  src.SetLayout(blGlyphTop);
  src.Glyph()->SetSize(16, 16);
  auto* tb = new TToolBar(&owner);
  tb->SetImages(images);
  tb->SetButtonWidth(40);
  dest.Assign(&src);
  EXPECT_EQ(dest.GroupIndex(), 2);
  EXPECT_TRUE(dest.Flat());
  EXPECT_EQ(dest.Layout(), blGlyphTop);
  EXPECT_EQ(dest.Glyph()->Width(), 16);
  // Equal widths with different pointers prove a real copy; a shared glyph would pass the width
  // check alone.
  EXPECT_NE(dest.Glyph(), src.Glyph());
  TToolBar copy(nullptr);
  copy.Assign(tb);
  // The opposite of the glyph: the same pointer is expected, as the image list belongs to owner
  // and not to either toolbar.
  EXPECT_EQ(copy.Images(), images);
  EXPECT_EQ(copy.ButtonWidth(), 40);
}
