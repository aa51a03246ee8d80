/*
 * Names the parts of a themed user interface and packs each into a small value that drawing code
 * can take. A caller passes one enumeration value to GetElementDetails; the overload picked by its
 * type adds the matching TThemedElement, and the pair then goes to DrawElement, GetElementSize,
 * DrawText or GetElementTextColor. The pair holds no pointer and nothing of the service, so it can
 * be built once and used for several calls. GetElementDetails does not look at the enabled flag:
 * choosing between themed and classic faces stays with the caller.
 */
#pragma once
// Theme services: themed faces drawn by the application's QStyle. With themes
// off, callers draw the classic faces (DrawEdge, DrawFrameControl).

#include "platform/ui/Graphics.h"

// Gives a state number its meaning, since the same number names different parts in different
// families: 2 is tbPushButtonHot under teButton but tcDropDownButtonHot under teComboBox.
enum TThemedElement {
  teButton,
  teComboBox,
  teSpin,
  teToolBar,
  teHeader,
  teTreeview,
  teScrollBar,
  teToolTip,
  teWindow,
  teGrid,
  teListView
};

// After the zero value the states run in fours (normal, hot, pressed, disabled), with the lone
// defaulted push button at 5 between them. Check boxes so start at 14 unchecked, 18 checked and 22
// mixed, and a checked hot box is 18 + 1 = 19. Inserting a value shifts the later ones.
enum TThemedButton {
  tbButtonDontCare,
  tbPushButtonNormal,
  tbPushButtonHot,
  tbPushButtonPressed,
  tbPushButtonDisabled,
  tbPushButtonDefaulted,
  tbRadioButtonUncheckedNormal,
  tbRadioButtonUncheckedHot,
  tbRadioButtonUncheckedPressed,
  tbRadioButtonUncheckedDisabled,
  tbRadioButtonCheckedNormal,
  tbRadioButtonCheckedHot,
  tbRadioButtonCheckedPressed,
  tbRadioButtonCheckedDisabled,
  tbCheckBoxUncheckedNormal,
  tbCheckBoxUncheckedHot,
  tbCheckBoxUncheckedPressed,
  tbCheckBoxUncheckedDisabled,
  tbCheckBoxCheckedNormal,
  tbCheckBoxCheckedHot,
  tbCheckBoxCheckedPressed,
  tbCheckBoxCheckedDisabled,
  tbCheckBoxMixedNormal,
  tbCheckBoxMixedHot,
  tbCheckBoxMixedPressed,
  tbCheckBoxMixedDisabled
};
enum TThemedComboBox {
  tcComboBoxDontCare,
  tcDropDownButtonNormal,
  tcDropDownButtonHot,
  tcDropDownButtonPressed,
  tcDropDownButtonDisabled
};
enum TThemedSpin {
  tsSpinDontCare,
  tsUpNormal,
  tsUpHot,
  tsUpPressed,
  tsUpDisabled,
  tsDownNormal,
  tsDownHot,
  tsDownPressed,
  tsDownDisabled
};
enum TThemedToolBar {
  ttbToolBarDontCare,
  ttbButtonNormal,
  ttbButtonHot,
  ttbButtonPressed,
  ttbButtonDisabled,
  ttbButtonChecked,
  ttbButtonCheckedHot,
  ttbSplitButtonNormal,
  ttbSplitButtonHot,
  ttbSplitButtonPressed
};
enum TThemedHeader {
  thHeaderDontCare,
  thHeaderItemNormal,
  thHeaderItemHot,
  thHeaderItemPressed,
  thHeaderSortArrowSortedUp,
  thHeaderSortArrowSortedDown
};
enum TThemedTreeview { ttTreeviewDontCare, ttGlyphClosed, ttGlyphOpened };
enum TThemedScrollBar {
  tsScrollBarDontCare,
  tsSizeBoxRightAlign,
  tsSizeBoxLeftAlign,
  tsSizeBoxTopRightAlign,
  tsSizeBoxTopLeftAlign
};
enum TThemedToolTip { tttToolTipDontCare, tttCloseNormal, tttCloseHot, tttClosePressed };
enum TThemedWindow {
  twWindowDontCare,
  twSmallCloseButtonNormal,
  twSmallCloseButtonHot,
  twSmallCloseButtonPushed,
  twSmallCloseButtonDisabled,
  twSmallCaptionActive,
  twSmallFrameBottomActive
};
enum TThemedGrid { tgGridDontCare, tgCellNormal, tgCellSelected, tgFixedCellNormal, tgClassicFixedCellNormal };
enum TThemedListView { tlListViewDontCare, tlGroupHeaderCloseSelected, tlGroupHeaderCloseSelectedNotFocused };

// State is a plain int because eleven enumerations share it, so the compiler cannot check that it
// belongs to Element. Filling the pair through GetElementDetails keeps the two in step; a default
// one reads as tbButtonDontCare.
struct TThemedElementDetails {
  TThemedElement Element = teButton;
  int State = 0;  // the element's own enumeration value
};

class TThemeServices {
 public:
  // True unless switched off (SetThemesEnabled(false) gives the classic looks).
  bool ThemesEnabled() const { return FEnabled; }
  // Stores the flag and nothing more: no window is asked to repaint from here.
  void SetThemesEnabled(bool Value) { FEnabled = Value; }
  // Does not depend on FEnabled, so it stays true after SetThemesEnabled(false); ThemesEnabled is
  // the one to test before drawing.
  bool ThemesAvailable() const { return true; }
  // Custom visual styles do not exist here.
  bool CustomStyleActive() const { return false; }

  // The overload is chosen by the enumeration's type, so a plain int matches none of them.
  // tbCheckBoxCheckedNormal, for example, becomes {teButton, 18}.
  TThemedElementDetails GetElementDetails(TThemedButton D) const { return {teButton, D}; }
  TThemedElementDetails GetElementDetails(TThemedComboBox D) const { return {teComboBox, D}; }
  TThemedElementDetails GetElementDetails(TThemedSpin D) const { return {teSpin, D}; }
  TThemedElementDetails GetElementDetails(TThemedToolBar D) const { return {teToolBar, D}; }
  TThemedElementDetails GetElementDetails(TThemedHeader D) const { return {teHeader, D}; }
  TThemedElementDetails GetElementDetails(TThemedTreeview D) const { return {teTreeview, D}; }
  TThemedElementDetails GetElementDetails(TThemedScrollBar D) const { return {teScrollBar, D}; }
  TThemedElementDetails GetElementDetails(TThemedToolTip D) const { return {teToolTip, D}; }
  TThemedElementDetails GetElementDetails(TThemedWindow D) const { return {teWindow, D}; }
  TThemedElementDetails GetElementDetails(TThemedGrid D) const { return {teGrid, D}; }
  TThemedElementDetails GetElementDetails(TThemedListView D) const { return {teListView, D}; }

  // Draws the element into R (clipped to Clip when given).
  void DrawElement(HDC DC, const TThemedElementDetails& Details, const TRect& R, const TRect* Clip = nullptr) const;
  // The element's natural size (check boxes, glyphs, arrows); empty when it has none.
  TSize GetElementSize(const TThemedElementDetails& Details) const;
  // Text in an element's colours.
  void DrawText(HDC DC, const TThemedElementDetails& Details, const String& S, TRect R, unsigned Flags) const;
  // The theme's colour of an element's text (selected cells, header items).
  TColor GetElementTextColor(const TThemedElementDetails& Details) const;
  TColor GetSystemColor(TColor Color) const { return ColorToRGB(Color); }
  bool HasTransparentParts(const TThemedElementDetails&) const { return false; }

 private:
  bool FEnabled = true;
};

TThemeServices& ThemeServices();
inline TThemeServices& StyleServices() { return ThemeServices(); }
