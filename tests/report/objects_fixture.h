/*
 * Gives tests components whose published properties can be set, saved and read back without the
 * library's own page and band classes. The constructors choose the base names, and the virtual
 * overrides answer which role an object plays: page, band or aligned view. The memo owns the lists
 * behind its text and notes, while its link is only a pointer to another memo. A test that loads a
 * report naming these classes has to call the registration function first.
 */
#pragma once
// Small report object classes for the tests: a page, a band and a view that
// publish what the serializer and the tree act on.

#include "platform/rtl/OwnedPtr.h"
#include "report/Component.h"
#include "report/Report.h"
#include "report/WideStrings.h"

enum TTestShape { tsRect, tsCircle, tsLine };
RTL_ENUM_INFO(TTestShape, "tsRect", "tsCircle", "tsLine")

class TTestPage : public TfrxComponent {
  RTL_CLASS(TTestPage, TfrxComponent)
 public:
  explicit TTestPage(TComponent* AOwner) : TfrxComponent(AOwner) { SetBaseName(QStringLiteral("Page")); }
  RTL_PUBLISH(Left)
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PUBLISH(Height)
  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))

 protected:
  bool IsPage() const override { return true; }
};

class TTestBand : public TfrxReportComponent {
  RTL_CLASS(TTestBand, TfrxReportComponent)
 public:
  explicit TTestBand(TComponent* AOwner) : TfrxReportComponent(AOwner) { SetBaseName(QStringLiteral("Band")); }
  RTL_PUBLISH(Left)
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PUBLISH(Height)

 protected:
  bool IsBand() const override { return true; }
};

// A text view: lines, an alignment and one property of every kind.
class TTestMemo : public TfrxReportComponent {
  RTL_CLASS(TTestMemo, TfrxReportComponent)
 public:
  explicit TTestMemo(TComponent* AOwner) : TfrxReportComponent(AOwner) { SetBaseName(QStringLiteral("Memo")); }
  RTL_PUBLISH(Left)
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PUBLISH(Height)
  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PUBLISH(Visible, .Default(true))
  RTL_PROPERTY(TfrxAlign, Align, baNone, )
  RTL_PROPERTY(TTestShape, Shape, tsRect, )
  RTL_PROPERTY(bool, WordWrap, true, )
  RTL_PROPERTY(int, Rotation, 0, )
  RTL_PROPERTY(Int64, Big, 0, )
  RTL_PROPERTY(double, GapX, 2, )
  RTL_PROPERTY(String, Hint, String(), )
  RTL_PROPERTY(String, DataField, String(), )
  TTestMemo* Link() const { return FLink; }
  void SetLink(TTestMemo* Value) { FLink = Value; }
  RTL_PUBLISH(Link)
  TStringList* Notes() const { return FNotes.get(); }
  // Copies into the owned list instead of replacing it, so pointers returned earlier by Notes()
  // remain valid.
  void SetNotes(TStringList* Value) { FNotes->Assign(Value); }
  RTL_PUBLISH(Notes)
  Variant Tip() const { return FTip; }
  void SetTip(const Variant& Value) { FTip = Value; }
  RTL_PUBLISH(Tip)

  TStrings* TextLines() override { return FLines.get(); }
  TfrxWideStrings* Lines() const { return FLines.get(); }

 protected:
  // The optional is filled even for baNone, so a view with no alignment chosen still differs from
  // a component that has no alignment to offer.
  std::optional<TfrxAlign> ViewAlign() const override { return Align(); }

 private:
  TTestMemo* FLink = nullptr;
  TOwnedPtr<TStringList> FNotes = std::make_unique<TStringList>();
  TOwnedPtr<TfrxWideStrings> FLines = std::make_unique<TfrxWideStrings>();
  Variant FTip;
};

// Registers the test classes once (reports create them by name).
inline void RegisterTestClasses() {
  // The static's initializer runs on the first call only, also when several threads arrive
  // together. Because the function is inline, all the test sources that include it share this one
  // flag.
  static const bool done = [] {
    RegisterClasses(
        {TfrxReport::StaticClass(), TTestPage::StaticClass(), TTestBand::StaticClass(), TTestMemo::StaticClass()});
    return true;
  }();
  (void)done;
}
