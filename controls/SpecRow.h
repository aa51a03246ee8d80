#pragma once
// TSpecRowEh: the settings of the special row a drop-down list of keys can
// show at its top (an entry that stands for "no value", say): its cell texts,
// the key value it stands for, its colour and font, the shortcut that picks
// it, and whether it shows at all. The lookup grid, the lookup combo box and
// grid columns own one each and draw and select the row; this object keeps
// the settings, streams them with its owner and answers the owners' questions.
//
// CellsText holds the cells as one text separated by ";" ("a;;b" is three
// cells, the middle one empty); a cell in double quotes keeps its ";" and
// doubles its quotes. Colour and font follow the owner (a custom control's
// colour, a control's font) until they are set. OnChanged follows every change
// of a stored setting, once per BeginUpdate/EndUpdate bracket.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ShortCut.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Graphics.h"

#include <memory>

class TSpecRowEh : public TPersistent {
  RTL_CLASS(TSpecRowEh, TPersistent)
 public:
  explicit TSpecRowEh(TPersistent* AOwner);
  ~TSpecRowEh() override;

  const String& CellsText() const { return FCellsText; }
  void SetCellsText(const String& Value);
  RTL_PUBLISH(CellsText)
  // The assigned colour, or the owner's (DefaultColor) until one is set.
  TColor Color() const;
  // Marks the colour assigned only when it differs from the held one.
  void SetColor(TColor Value);
  RTL_PUBLISH(Color, .NoDefault().Stored(&TSpecRowEh::IsColorStored))
  // The assigned font, or a copy of the owner's (DefaultFont) until the font
  // is changed.
  TFont* Font();
  void SetFont(TFont* Value);
  RTL_PUBLISH(Font, .Stored(&TSpecRowEh::IsFontStored))
  // Alt+Del by default; a plain field (no change report).
  RTL_PROPERTY(TShortCut, ShortCut, TShortCut(scAlt | VK_DELETE), )
  RTL_PROPERTY(bool, ShowIfNotInKeyList, true, Changed())
  // The key value the row stands for; Null by default.
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value);
  RTL_PUBLISH(Value, .Stored(&TSpecRowEh::IsValueStored))
  RTL_PROPERTY(bool, Visible, false, Changed())

  // The owning list marks the row while it is the chosen entry.
  RTL_PUBLIC_PROPERTY(bool, Selected, false, )
  int UpdateCount() const { return FUpdateCount; }
  // The cell's text; '' for an index outside the cells.
  String CellText(int Index) const;
  int CellCount() const { return FCellsStrings->Count(); }

  // Visible and standing for KeyValue (arrays compare element by element).
  bool LocateKey(const Variant& KeyValue) const;
  bool IsValueStored() const;
  bool IsColorStored() const { return FColorAssigned; }
  bool IsFontStored() const { return FFontAssigned; }
  bool ColorAssigned() const { return FColorAssigned; }
  bool FontAssigned() const { return FFontAssigned; }
  virtual TColor DefaultColor() const;
  virtual TFont* DefaultFont() const;

  void BeginUpdate() { ++FUpdateCount; }
  // Always reports a change once the count is back at 0.
  void EndUpdate();
  // CellsText, the effective Color, Font (when assigned there), ShortCut,
  // ShowIfNotInKeyList, Value and Visible of another special row; OnChanged
  // once, at the end. Selected is not copied.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override { return FOwner; }

  TNotifyEvent OnChanged;

 protected:
  void Changed();

 private:
  void SetCellsStrings();
  void FontChanged();

  TOwnedPtr<TStringList> FCellsStrings;
  String FCellsText;
  TColor FColor = 0;
  TOwnedPtr<TFont> FFont;
  TPersistent* FOwner;
  int FUpdateCount = 0;
  Variant FValue = Null();
  bool FColorAssigned = false;
  bool FFontAssigned = false;
};

// Splits a special row's text into its cells (see TSpecRowEh::CellsText).
void SplitSpecRowCells(const String& Text, TStrings* Cells);
