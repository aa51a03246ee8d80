#pragma once
// TAxisBarTitleEh: the title of a column. Its settings follow the column's
// assigned-values scheme, with their bits in the column's set (cvTitleColor
// .. cvTitleOrientation): while a bit is clear the setting reads its default
// (the grid's column defaults, the grid's title font, the field's display
// name; fixed values for a column without a grid). The data grid's title
// class adds sorting and images and publishes Orientation and PopupMenu.

#include "grid/AxisBarDefValues.h"
#include "platform/rtl/AssignedValue.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Graphics.h"

#include <memory>

class TAxisBarEh;
class TPopupMenu;

// Which settings of a column (and of its title) are its own.
enum TAxisBarEhValue {
  cvColor,
  cvWidth,
  cvFont,
  cvAlignment,
  cvReadOnly,
  cvTitleColor,
  cvTitleCaption,
  cvTitleAlignment,
  cvTitleFont,
  cvTitleButton,
  cvTitleEndEllipsis,
  cvTitleToolTips,
  cvTitleOrientation,
  cvImeMode,
  cvImeName,
  cvWordWrap,
  cvLookupDisplayFields,
  cvCheckboxes,
  cvAlwaysShowEditButton,
  cvEndEllipsis,
  cvAutoDropDown,
  cvDblClickNextVal,
  cvToolTips,
  cvDropDownSizing,
  cvDropDownShowTitles,
  cvLayout,
  cvHighlightRequired,
  cvBiDiMode,
  cvTextEditing
};
using TAxisBarEhValues = TSet<TAxisBarEhValue>;

// Copies Default into Own without running Own's change event (a font that
// follows a default stays unassigned); nothing when they are equal already.
void AssignFontQuietly(TFont* Own, TFont* Default);

class TAxisBarTitleEh : public TPersistent {
  RTL_CLASS(TAxisBarTitleEh, TPersistent)
 public:
  explicit TAxisBarTitleEh(TAxisBarEh* AAxisBar = nullptr);
  ~TAxisBarTitleEh() override;

  RTL_ASSIGNED_PROPERTY_IN(BarValues(), TAlignment, Alignment, cvTitleAlignment, BarChanged(false))
  // The caption of a column of the default layout is its field's
  // DisplayLabel (written there while the grid's link is active).
  String Caption() const;
  virtual void SetCaption(const String& Value);
  bool IsCaptionAssigned() const;
  bool IsCaptionStored() const;
  RTL_PUBLISH(Caption,
              .NoDefault().AssignedWhen(&TAxisBarTitleEh::IsCaptionAssigned).Stored(&TAxisBarTitleEh::IsCaptionStored))
  RTL_ASSIGNED_PROPERTY_IN(BarValues(), TColor, Color, cvTitleColor, BarChanged(false))
  RTL_ASSIGNED_PROPERTY_IN(BarValues(), bool, EndEllipsis, cvTitleEndEllipsis, BarChanged(false))
  // The own font while cvTitleFont is set, else a copy of the default font
  // (refreshed on reading when the default changed). Setting copies Value in;
  // any change of the own font assigns it.
  TFont* Font() const;
  void SetFont(TFont* Value);
  bool IsFontAssigned() const;
  RTL_PUBLISH(Font, .AssignedWhen(&TAxisBarTitleEh::IsFontAssigned).Stored(&TAxisBarTitleEh::IsFontAssigned))
  RTL_PROPERTY(String, Hint, String(), )
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  RTL_PUBLISH(ImageIndex, .Default(-1))
  RTL_ASSIGNED_PROPERTY_IN(BarValues(), bool, TitleButton, cvTitleButton, BarChanged(false))
  // Quiet: no change report.
  RTL_ASSIGNED_PROPERTY_IN(BarValues(), bool, ToolTips, cvTitleToolTips, )
  // Published by the data grid's title class.
  TTextOrientationEh Orientation() const;
  void SetOrientation(TTextOrientationEh Value);
  bool IsOrientationStored() const;
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);

  TAxisBarEh* AxisBar() const { return FAxisBar; }
  TPersistent* GetOwner() const override;

  virtual TAlignment DefaultAlignment() const;
  virtual String DefaultCaption() const;
  virtual TColor DefaultColor() const;
  virtual TFont* DefaultFont() const;
  virtual bool DefaultEndEllipsis() const;
  virtual bool DefaultTitleButton() const;
  virtual bool DefaultToolTips() const;
  virtual TTextOrientationEh DefaultOrientation() const;

  // Clears the title's bits of the column, empties the own caption and
  // refreshes the font.
  virtual void RestoreDefaults();
  // Copies the default font into the own one while cvTitleFont is clear.
  void RefreshDefaultFont();
  // From another title: Alignment, Color, Caption and Font where the source
  // holds them; Hint; Orientation, PopupMenu, ImageIndex, TitleButton,
  // EndEllipsis and ToolTips through their setters (so they become own).
  void Assign(TPersistent* Source) override;

 protected:
  void BarChanged(bool AllItems);
  // The column's assigned-values set (a title without a column keeps one of
  // its own).
  TAxisBarEhValues& BarValues() const;

 private:
  void FontChanged(TObject* Sender);
  void CopyDefaultFont() const;

  TAxisBarEh* FAxisBar;
  String FCaption;
  TOwnedPtr<TFont> FFont;
  int FImageIndex = -1;
  TTextOrientationEh FOrientation = tohHorizontal;
  TPopupMenu* FPopupMenu = nullptr;
  mutable TAxisBarEhValues FOwnValues;
};
