// The edit-mask engine and keyboard shortcuts.

#include "platform/rtl/Mask.h"
#include "platform/rtl/ShortCut.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/growth/Growth.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

// Pins how an edit mask is read, shown, typed into, validated and turned back into a value, and
// how key combinations convert to a packed number and to text. A TEditMask is built from the mask
// text, and its literals and blank character form the empty edit text. Typing then changes an edit
// string and a cursor that the caller holds, and TextFromEditText takes the value back out. The
// tests on the RussianFormatSettings fixture may use '/' and ':' because it sets the separators;
// the plain TEST cases use masks without them.
TEST_F(RussianFormatSettings, MaskFieldsAndSeparators) {
  // The leading '!' turns on LeadingBlanks, the second field "1" keeps the literals in the value,
  // and the third field, a space, is the blank character.
  const TEditMask date(QStringLiteral("!99/99/9999;1; "));
  EXPECT_TRUE(date.IsMasked());
  EXPECT_TRUE(date.SaveLiterals());
  EXPECT_TRUE(date.LeadingBlanks());
  EXPECT_EQ(date.BlankChar(), QLatin1Char(' '));
  // Neither the '!' nor the two trailing fields count: 2 + 1 + 2 + 1 + 4 positions make 10.
  EXPECT_EQ(date.Length(), 10);
  // '/' and ':' are the settings' separators.
  EXPECT_EQ(date.EmptyEditText(), QStringLiteral("  .  .    "));
  EXPECT_EQ(TEditMask(QStringLiteral("00:00")).EmptyEditText(), QStringLiteral("__:__"));

  const TEditMask phone(QStringLiteral("\\+7 (000) 000-00-00;0;_"));
  EXPECT_FALSE(phone.SaveLiterals());
  EXPECT_EQ(phone.EmptyEditText(), QStringLiteral("+7 (___) ___-__-__"));
  // With no fields after the mask, literals are saved and the blank is '_'.
  const TEditMask defaults(QStringLiteral("000"));
  EXPECT_TRUE(defaults.SaveLiterals());
  EXPECT_EQ(defaults.BlankChar(), QLatin1Char('_'));
  EXPECT_FALSE(TEditMask(QString()).IsMasked());
  // An escaped ';' belongs to the mask.
  EXPECT_EQ(TEditMask(QStringLiteral("0\\;0;0;*")).EmptyEditText(), QStringLiteral("*;*"));
}

TEST_F(RussianFormatSettings, FormatMaskTextTable) {
  // Value holds only the typed characters when the second field is 0, and the literals as well
  // when it is 1. Positions left unfilled come out as spaces, not as the mask's blank: "555" gives
  // "555-    ". With '!' the value is set against the right end, so "1234" gives "   -1234". A
  // character its position does not accept also becomes a space, as the 'x' in "12:3x" does, and
  // an empty mask returns the value unchanged.
  struct Case {
    const char* Mask;
    const char* Value;
    const char* Expected;
  } cases[] = {
      {"!99/99/9999;1; ", "05.03.2026", "05.03.2026"},
      {"!99/99/9999;1; ", "", "  .  .    "},
      {"000-0000;0;_", "5551234", "555-1234"},
      {"000-0000;0;_", "555", "555-    "},
      {"!000-0000;0;_", "1234", "   -1234"},
      {"\\+7 (000) 000-00-00;0;_", "9161234567", "+7 (916) 123-45-67"},
      {">LL-000;0;_", "ab123", "AB-123"},
      {"<LL;0;_", "AB", "ab"},
      {"00:00;1;_", "12:3x", "12:3 "},
      {"", "anything", "anything"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatMaskText(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Value)), QString::fromUtf8(c.Expected))
        << c.Mask << " / " << c.Value;
}

TEST_F(RussianFormatSettings, MaskEditTextAndText) {
  const TEditMask phone(QStringLiteral("(000) 000-00-00;0;_"));
  const String edit = phone.EditTextFromText(QStringLiteral("9161234567"));
  EXPECT_EQ(edit, QStringLiteral("(916) 123-45-67"));
  EXPECT_EQ(phone.TextFromEditText(edit), QStringLiteral("9161234567"));
  // One character comes back for each editable position, so the length stays 10 however little was
  // typed: five digits, then five spaces in place of the '_' blanks.
  EXPECT_EQ(phone.TextFromEditText(QStringLiteral("(916) 12_-__-__")), QStringLiteral("91612     "));

  const TEditMask date(QStringLiteral("!99/99/9999;1;_"));
  // Every position stays, blank or not.
  EXPECT_EQ(date.TextFromEditText(QStringLiteral("05.03.____")), QStringLiteral("05.03.    "));
  // A blank in front is kept as a space too, so the digits after it do not move to other
  // positions.
  EXPECT_EQ(date.TextFromEditText(QStringLiteral("_5.03.2026")), QStringLiteral(" 5.03.2026"));
  EXPECT_TRUE(date.IsEmptyEditText(date.EmptyEditText()));
  // One filled position is enough to make the text non-empty.
  EXPECT_FALSE(date.IsEmptyEditText(QStringLiteral("0_.__.____")));
}

TEST_F(RussianFormatSettings, MaskValidation) {
  struct Case {
    const char* Mask;
    const char* EditText;
    // A zero-based index of the first position that fails. In "05.03.20_6" it is 8, because '0'
    // demands a digit there; a text that is too short fails at the first absent index, 9 for nine
    // characters.
    int BadPos;  // -1: valid
  } cases[] = {
      {"00/00/0000;1;_", "05.03.2026", -1},
      {"00/00/0000;1;_", "05.03.20_6", 8},
      {"00/00/0000;1;_", "05.03.202", 9},    // shorter than the mask
      {"99/99/9999;1;_", "__.__.____", -1},  // optional positions may stay blank
      {"LL00;0;_", "AB12", -1},
      {"LL00;0;_", "A112", 1},
      {"aa;0;_", "x_", -1},
      {"#99;0;_", "-12", -1},
      {"CC;0;_", "$%", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TEditMask(QString::fromUtf8(c.Mask)).Validate(QString::fromUtf8(c.EditText)), c.BadPos)
        << c.Mask << " / " << c.EditText;
}

TEST_F(RussianFormatSettings, MaskCursorAndTyping) {
  // The editable positions are 1 to 3 and 6 to 8; 0, 4 and 5 are literals, and the length is 9.
  const TEditMask m(QStringLiteral("(000) 000;0;_"));
  EXPECT_EQ(m.FirstEditPos(), 1);
  EXPECT_EQ(m.NextEditPos(0), 1);
  EXPECT_EQ(m.NextEditPos(4), 6);
  // With no editable position left, the answer is the length, which is also where the cursor rests
  // once the mask is full.
  EXPECT_EQ(m.NextEditPos(9), 9);
  EXPECT_EQ(m.PrevEditPos(6), 3);
  // Nothing editable lies before position 1, so the cursor stays there instead of moving onto the
  // '('.
  EXPECT_EQ(m.PrevEditPos(1), 1);

  String edit = m.EmptyEditText();
  int pos = 0;
  // InputChar updates both the text and the cursor. "123" fills positions 1 to 3, "45" fills 6 and
  // 7, and the cursor ends at 8.
  for (QChar c : QStringLiteral("12345")) ASSERT_TRUE(m.InputChar(edit, pos, c));
  EXPECT_EQ(edit, QStringLiteral("(123) 45_"));
  EXPECT_EQ(pos, 8);
  EXPECT_FALSE(m.InputChar(edit, pos, QLatin1Char('x')));  // not a digit
  EXPECT_EQ(edit, QStringLiteral("(123) 45_"));
  ASSERT_TRUE(m.InputChar(edit, pos, QLatin1Char('6')));
  EXPECT_EQ(pos, 9);
  EXPECT_FALSE(m.InputChar(edit, pos, QLatin1Char('7')));  // the mask is full
  // The arguments are a start and a count: positions 2 to 6 are covered, and of those 2, 3 and 6
  // become blanks while the literals at 4 and 5 stay.
  m.ClearRange(edit, 2, 5);
  EXPECT_EQ(edit, QStringLiteral("(1__) _56"));

  // '>' and '<' switch the case for the positions that follow them, and the conversion has to work
  // for Cyrillic letters as well as Latin ones.
  const TEditMask upper(QStringLiteral(">L<l;0;_"));
  String e = upper.EmptyEditText();
  int p = 0;
  ASSERT_TRUE(upper.InputChar(e, p, QChar(0x0431)));  // б
  ASSERT_TRUE(upper.InputChar(e, p, QChar(0x0411)));  // Б
  EXPECT_EQ(e, QString::fromUtf8("Бб"));
}

// Typing moves the cursor past a run of literals at once: a mask that
// opens with a long run of them takes characters (and refuses those that
// fit nowhere) in time linear in the text typed.
TEST(RtlValuesMask, TypingPastLongLiteralRunsStaysLinear) {
  // The mask is built before the inner lambda is returned, so running that lambda does not include
  // parsing. It captures the mask by value because the local is gone by then, and it returns
  // nothing, as the ASSERT macros require.
  const auto cost = [](int Count) {
    const TEditMask mask(QStringLiteral("\\-").repeated(Count) + String(Count, QLatin1Char('9')) + "-");
    return [mask, Count] {
      for (int round = 0; round < 50; ++round) {
        String edit = mask.EmptyEditText();
        int pos = 0;
        // Every call is refused with Count literals ahead of the first editable position. Walking
        // that run anew each time would take 10000 * 10000 = 100 million steps a round at the
        // larger size.
        for (int i = 0; i < Count; ++i) mask.InputChar(edit, pos, QLatin1Char('x'));  // fits nowhere
        for (int i = 0; i < Count; ++i) ASSERT_TRUE(mask.InputChar(edit, pos, QLatin1Char('0' + i % 10)));
        // Count opening literals, Count digits and the closing '-' make 2 * Count + 1, so the last
        // digit must also carry the cursor over the '-'.
        ASSERT_EQ(pos, 2 * Count + 1) << "past the closing literal";
        ASSERT_EQ(mask.NextEditPos(0), Count);
      }
    };
  };
  EXPECT_TRUE(growth::Linear(cost(1000), cost(10000)));
  // A mask of three literals and nothing editable: the first position falls back to 0, and the
  // next one to the length.
  const TEditMask literals(QStringLiteral("\\a-\\b"));
  EXPECT_EQ(literals.FirstEditPos(), 0);
  EXPECT_EQ(literals.NextEditPos(1), literals.Length());
  EXPECT_EQ(TEditMask().NextEditPos(5), 0);
}

TEST(RtlValuesMask, AMaskLongerThanAnEditIsRefused) {
  EXPECT_EQ(TEditMask(String(TEditMask::kMaxLength, QLatin1Char('9'))).Length(), TEditMask::kMaxLength);
  // One character over the limit tests the boundary; the second mask has 104857600 characters.
  for (const String& mask : {String(TEditMask::kMaxLength + 1, QLatin1Char('9')), String(100 << 20, QLatin1Char('x'))}) {
    try {
      TEditMask m(mask);
      // Reaching the next line means the constructor accepted the mask, which is the failure.
      ADD_FAILURE() << "read a mask of " << mask.size() << " characters";
    } catch (const EConvertError& e) {
      // The limit is spelled out in the expected text, so changing kMaxLength means changing this
      // line too.
      EXPECT_EQ(e.Message(), QStringLiteral("Edit mask is %1 characters long, more than the 32767 allowed").arg(mask.size()));
    }
  }
}

TEST(RtlValuesShortCut, ValuesAndTexts) {
  struct Case {
    Word Key;
    TShiftState Shift;
    // The key code sits in the low byte and the modifiers are added above it: Shift 0x2000, Ctrl
    // 0x4000, Alt 0x8000. Alt+Del is 0x8000 + 0x2E = 32814. Mouse states such as ssLeft and
    // ssDouble leave no trace in the value.
    TShortCut Value;
    const char* Text;
  } cases[] = {
      {VK_DELETE, {ssAlt}, 32814, "Alt+Del"},
      {VK_DOWN, {ssAlt}, 0x8028, "Alt+Down"},
      {'F', {ssCtrl}, 0x4046, "Ctrl+F"},
      {VK_RETURN, {ssCtrl, ssShift}, 0x600D, "Shift+Ctrl+Enter"},
      {VK_OEM_7, {ssCtrl}, 0x40DE, "Ctrl+'"},
      {'T', {ssCtrl, ssLeft, ssDouble}, 0x4054, "Ctrl+T"},
      {VK_F5, {}, 0x74, "F5"},
      {VK_NUMPAD3, {ssShift, ssCtrl, ssAlt}, 0xE063, "Shift+Ctrl+Alt+Num 3"},
      {VK_PRIOR, {}, 0x21, "PgUp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCut(c.Key, c.Shift), c.Value) << c.Text;
    EXPECT_EQ(ShortCutToText(c.Value), QString::fromUtf8(c.Text));
    EXPECT_EQ(TextToShortCut(QString::fromUtf8(c.Text)), c.Value) << c.Text;
  }
  // Reading ignores case, blanks around the parts and the order of the modifiers, while writing
  // uses the fixed order Shift, Ctrl, Alt.
  EXPECT_EQ(TextToShortCut(QStringLiteral(" ctrl + shift + enter ")), 0x600D);
  // Zero means no shortcut: a modifier without a key and an unknown modifier both give it.
  EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+")), 0);
  EXPECT_EQ(TextToShortCut(QStringLiteral("Hyper+X")), 0);
  EXPECT_EQ(ShortCutToText(0), QString());
  // A key code that does not fit in the low byte is refused instead of spilling into the bits
  // above.
  EXPECT_EQ(ShortCut(0x100, {ssCtrl}), 0);
  Word key;
  TShiftState shift;
  ShortCutToKey(0x600D, key, shift);
  EXPECT_EQ(key, VK_RETURN);
  EXPECT_EQ(shift, (TShiftState{ssShift, ssCtrl}));
}
