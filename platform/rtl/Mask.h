#pragma once
// Edit masks, as the masked edit controls use them.
//
// An edit mask has up to three fields separated by ';':
//   "!99/99/9999;1; "  -> mask "!99/99/9999", save literals (1) or not (0),
//                          blank character (here a space; default '_').
// Mask characters:
//   0 digit, required        9 digit, optional      # digit, + or -, optional
//   L letter, required       l letter, optional
//   A letter or digit, req.  a letter or digit, opt.
//   C any character, req.    c any character, opt.
//   > upper case from here   < lower case from here  <> no case change
//   \ the next character is a literal      _ a blank literal
//   / the date separator     : the time separator (from FormatSettings)
//   ! blanks of an incomplete entry lead the text instead of trailing it
// Anything else is a literal.
//
// The edit text (what the control shows) has one character per position:
// literals, entered characters and the blank character where nothing is
// entered. The text (the value) is the edit text without literals when they
// are not saved, with blanks as spaces (the text keeps every position, so
// that readers can take fields at fixed offsets).

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Types.h"

#include <vector>

class TEditMask {
 public:
  enum TMaskCharKind { mkLiteral, mkDigit, mkDigitOrSign, mkLetter, mkAlphaNum, mkAnyChar };
  enum TMaskCase { mcNone, mcUpper, mcLower };
  struct TMaskPos {
    TMaskCharKind Kind = mkLiteral;
    bool Required = false;
    TMaskCase Case = mcNone;
    QChar Literal;
  };

  // The longest mask (and so edit text) read: an edit holds no more.
  static constexpr int kMaxLength = 32767;

  TEditMask() = default;
  // Parses `editMask`; '/' and ':' take the separators of `fs`. A mask of
  // more than kMaxLength characters raises EConvertError "Edit mask is %d
  // characters long, more than the %d allowed".
  explicit TEditMask(const String& editMask, const TFormatSettings& fs = FormatSettings);

  // An empty mask masks nothing: every text is accepted as it is.
  bool IsMasked() const { return !FPositions.empty(); }
  bool SaveLiterals() const { return FSaveLiterals; }
  QChar BlankChar() const { return FBlank; }
  bool LeadingBlanks() const { return FLeadingBlanks; }
  // Positions, i.e. the length of the edit text.
  int Length() const { return int(FPositions.size()); }
  const TMaskPos& Position(int pos) const { return FPositions[size_t(pos)]; }
  bool IsLiteral(int pos) const;

  // Can `c` be typed at `pos`? (Case is applied by ApplyCase.)
  bool IsCharValid(int pos, QChar c) const;
  QChar ApplyCase(int pos, QChar c) const;

  // The edit text with nothing entered: literals and blanks.
  String EmptyEditText() const;
  // The edit text that shows `text`; characters that do not fit a position
  // become blanks. `blank` replaces the mask's blank character when given.
  String EditTextFromText(const String& text, QChar blank = QChar()) const;
  // The text of an edit text.
  String TextFromEditText(const String& editText) const;
  // Nothing entered at any position.
  bool IsEmptyEditText(const String& editText) const;
  // -1 when every required position holds a valid character and every other
  // position a valid character or a blank; otherwise the first bad position.
  int Validate(const String& editText) const;

  // Cursor positions: the first position that takes input; the first one at
  // or after `pos` (Length() when none); the last one before `pos` (the
  // first edit position when none).
  int FirstEditPos() const;
  int NextEditPos(int pos) const;
  int PrevEditPos(int pos) const;
  // Types `c` at the first input position at or after `pos`. On success
  // the edit text changes and `pos` moves past the character (and past any
  // literals that follow). Returns false when `c` does not fit.
  bool InputChar(String& editText, int& pos, QChar c) const;
  // Blanks the input positions in [start, start + count).
  void ClearRange(String& editText, int start, int count) const;

 private:
  std::vector<TMaskPos> FPositions;
  // For each position (and the end), the first input position at or after
  // it; Length() when there is none.
  std::vector<int> FNextInput{0};
  bool FSaveLiterals = true;
  bool FLeadingBlanks = false;
  QChar FBlank = QLatin1Char('_');
};

// `value` shown through `editMask`, with spaces where nothing is entered.
// When the mask saves literals, `value` holds them; otherwise its characters
// fill the input positions in turn.
String FormatMaskText(const String& editMask, const String& value);
