/*
 * Checks the rules of masked entry on a phone mask without a window: the calls work on a plain
 * state of edit text, selection start and selection length. One test turns short key scripts into
 * calls and compares the text, caret, selection and number of refused keys they leave. The other
 * sets up selections by hand to check typing over a wide selection, pasting, and finding the first
 * position still to be filled.
 */
#include "platform/rtl/ShortCut.h"
#include "platform/ui/std/MaskEditLogic.h"

#include <gtest/gtest.h>

namespace {

// The entry is 16 characters long: digits go at 3-5, 7-9, 11-12 and 14-15, literals fill the rest,
// and a caret of 16 is past the end.
const char* const PhoneEditMask = "!\\+7\\(999\\)000-00-00;1;_";

// Runs a script of keys on the phone mask from an empty entry: characters are
// typed, '<' is Backspace, '>' is Delete, 'H' Home, 'E' End, 'L' Left, 'R' Right.
TMaskEditState RunKeys(const char* Script, int& Refused) {
  const TEditMask mask(QString::fromUtf8(PhoneEditMask));
  TMaskEditState s{mask.EmptyEditText(), 0, 0};
  // Turns the zero selection length into the one-character selection that even the empty script is
  // expected to show.
  MaskEditLogic::SetCursor(mask, s, 0);
  Refused = 0;
  for (const char* p = Script; *p; ++p) {
    bool ok;
    switch (*p) {
      case '<': ok = MaskEditLogic::Backspace(mask, s); break;
      case '>': ok = MaskEditLogic::DeleteChar(mask, s); break;
      case 'H': ok = MaskEditLogic::MoveCaret(mask, s, VK_HOME); break;
      case 'E': ok = MaskEditLogic::MoveCaret(mask, s, VK_END); break;
      case 'L': ok = MaskEditLogic::MoveCaret(mask, s, VK_LEFT); break;
      case 'R': ok = MaskEditLogic::MoveCaret(mask, s, VK_RIGHT); break;
      // The letters H, E, L and R are taken as keys above, so a script tests a refused letter with
      // another one, such as 'a'.
      default: ok = MaskEditLogic::InputChar(mask, s, QLatin1Char(*p)); break;
    }
    // Caret moves and deletions that return false count too, not just characters: "<<H<" gives 3.
    if (!ok) ++Refused;
  }
  return s;
}

}  // namespace

TEST(MaskEditLogic, PhoneEntryAcceptsDigitsOnlyAndTypesOver) {
  struct Case {
    const char* Script;
    const char* EditText;
    const char* Text;
    int Caret;
    int Refused;
  } cases[] = {
      {"", "+7(___)___-__-__", "+7(   )   -  -  ", 0, 0},
      {"9161234567", "+7(916)123-45-67", "+7(916)123-45-67", 16, 0},
      {"916a1234567", "+7(916)123-45-67", "+7(916)123-45-67", 16, 1},  // a letter is refused
      {"+(916)", "+7(916)___-__-__", "+7(916)   -  -  ", 7, 3},        // literals are not typed
      {"91612345678", "+7(916)123-45-67", "+7(916)123-45-67", 16, 1},  // the mask is full
      {"916123<<", "+7(916)1__-__-__", "+7(916)1  -  -  ", 8, 0},      // back over the literal
      {"916123H5", "+7(516)123-__-__", "+7(516)123-  -  ", 4, 0},      // types over
      {"916123HR>", "+7(9_6)123-__-__", "+7(9 6)123-  -  ", 4, 0},
      {"9161234LLL<", "+7(916)_23-4_-__", "+7(916) 23-4 -  ", 7, 0},
      {"<<H<", "+7(___)___-__-__", "+7(   )   -  -  ", 3, 3},  // nothing before the first position
      {"E<<", "+7(___)___-__-__", "+7(   )   -  -  ", 14, 0},
  };
  for (const Case& c : cases) {
    int refused = 0;
    const TMaskEditState s = RunKeys(c.Script, refused);
    const TEditMask mask(QString::fromUtf8(PhoneEditMask));
    EXPECT_EQ(s.EditText, QString::fromUtf8(c.EditText)) << c.Script;
    EXPECT_EQ(mask.TextFromEditText(s.EditText), QString::fromUtf8(c.Text)) << c.Script;
    EXPECT_EQ(s.SelStart, c.Caret) << c.Script;
    // The caret selects the character it stands on; at 16 there is none left to select.
    EXPECT_EQ(s.SelLength, c.Caret < 16 ? 1 : 0) << c.Script;
    EXPECT_EQ(refused, c.Refused) << c.Script;
  }
}

TEST(MaskEditLogic, WideSelectionIsBlankedBeforeTypingAndPasteSkipsLiterals) {
  const TEditMask mask(QString::fromUtf8(PhoneEditMask));
  TMaskEditState s{QStringLiteral("+7(916)123-45-67"), 3, 7};  // "916)123"
  ASSERT_TRUE(MaskEditLogic::InputChar(mask, s, QLatin1Char('8')));
  // Positions 3 to 9 are blanked but the ")" at 6 stays, then 8 lands at 3 and the caret moves to
  // 4.
  EXPECT_EQ(s.EditText, QStringLiteral("+7(8__)___-45-67"));
  EXPECT_EQ(s.SelStart, 4);

  // A refused character leaves even a wide selection alone.
  TMaskEditState r{QStringLiteral("+7(916)123-45-67"), 3, 7};
  EXPECT_FALSE(MaskEditLogic::InputChar(mask, r, QLatin1Char('x')));
  EXPECT_EQ(r.EditText, QStringLiteral("+7(916)123-45-67"));

  TMaskEditState p{mask.EmptyEditText(), 0, 16};
  ASSERT_TRUE(MaskEditLogic::Paste(mask, p, QStringLiteral("+7(495)765-43-21")));
  EXPECT_EQ(p.EditText, QStringLiteral("+7(495)765-43-21"));
  TMaskEditState q{mask.EmptyEditText(), 0, 0};
  // Paste succeeds although only part of the text fits: 495 fills 3 to 5 and is kept.
  ASSERT_TRUE(MaskEditLogic::Paste(mask, q, QStringLiteral("495 76x543")));
  EXPECT_EQ(q.EditText, QStringLiteral("+7(495)___-__-__")) << "stops at the blank, which is no literal";
  // Validate gives the index of the first unfilled position, here 7, just after the ")", and -1
  // once the entry is complete.
  EXPECT_EQ(mask.Validate(q.EditText), 7);
  TMaskEditState full{mask.EmptyEditText(), 0, 0};
  ASSERT_TRUE(MaskEditLogic::Paste(mask, full, QStringLiteral("4957654321")));
  EXPECT_EQ(mask.Validate(full.EditText), -1);
  EXPECT_FALSE(MaskEditLogic::Paste(mask, full, QStringLiteral("x")));
}
