// The typed text of the editors with a list (the combo boxes and the grid's
// cell editor), decided on a text and its selection, and the default action
// of a pressed button.
#include "controls/EditButtons.h"
#include "dbcontrols/EditPlumbing.h"

#include <gtest/gtest.h>

namespace {

TEST(EditPlumbingTypedText, TheCharacterGoesInAsTheEditWindowTypesIt) {
  struct Case {
    const char* Text;
    int SelStart, SelLength, MaxLength;
    QChar Key;
    bool Changed;
    const char* Result;
    int Caret;
  };
  const Case cases[] = {
      {"abcd", 2, 0, 0, QLatin1Char('x'), true, "abxcd", 3},
      {"abcd", 1, 2, 0, QLatin1Char('x'), true, "axd", 2},
      // A selection made leftwards from the caret at 3 over "bc".
      {"abcd", 3, -2, 0, QLatin1Char('x'), true, "axd", 2},
      {"abcd", 2, 0, 0, QChar(8), true, "acd", 1},
      {"abcd", 1, 2, 0, QChar(8), true, "ad", 1},
      {"abcd", 0, 0, 0, QChar(8), false, "abcd", -1},
      // At the length nothing more goes in, but over a selection it does.
      {"abcd", 4, 0, 4, QLatin1Char('x'), false, "abcd", -1},
      {"abcd", 1, 1, 4, QLatin1Char('x'), true, "axcd", 2},
      {"abcd", 1, -1, 4, QLatin1Char('x'), true, "xbcd", 1},
      // A selection reaching past the text (a text changed meanwhile).
      {"ab", 1, 5, 0, QLatin1Char('x'), true, "ax", 2},
  };
  for (const Case& k : cases) {
    String text = QString::fromUtf8(k.Text);
    int caret = -1;
    const bool changed =
        TEditPlumbingEh::TypeCharIntoText(text, k.SelStart, k.SelLength, k.MaxLength, k.Key, caret, false);
    const QString at = QStringLiteral("%1 %2,%3").arg(QString::fromUtf8(k.Text)).arg(k.SelStart).arg(k.SelLength);
    EXPECT_EQ(changed, k.Changed) << at.toStdString();
    EXPECT_EQ(text, QString::fromUtf8(k.Result)) << at.toStdString();
    if (k.Changed) { EXPECT_EQ(caret, k.Caret) << at.toStdString(); }
  }
}

TEST(EditPlumbingTypedText, UpDownButtonsStepAndDropDownButtonsDropDown) {
  const std::pair<TEditButtonStyleEh, TEditPlumbingEh::TPressActionEh> cases[] = {
      {ebsDropDownEh, TEditPlumbingEh::paDropDownEh},   {ebsAltDropDownEh, TEditPlumbingEh::paDropDownEh},
      {ebsUpDownEh, TEditPlumbingEh::paStepEh},         {ebsAltUpDownEh, TEditPlumbingEh::paStepEh},
      {ebsEllipsisEh, TEditPlumbingEh::paNoneEh},       {ebsGlyphEh, TEditPlumbingEh::paNoneEh},
      {ebsPlusEh, TEditPlumbingEh::paNoneEh},           {ebsMinusEh, TEditPlumbingEh::paNoneEh},
  };
  TEditButtonEh button(static_cast<TWinControl*>(nullptr));
  for (const auto& [style, action] : cases) {
    button.SetStyle(style);
    EXPECT_EQ(TEditPlumbingEh::DefaultPressAction(&button), action) << int(style);
  }
  EXPECT_EQ(TEditPlumbingEh::DefaultPressAction(nullptr), TEditPlumbingEh::paNoneEh);
}

}  // namespace
