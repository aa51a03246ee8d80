/*
 * Parses an edit mask into one entry per character position, either a fixed literal or an input
 * slot with its own character class, case rule and required flag, and uses that table to convert
 * and edit text. Stored text becomes edit text, which has one character for each position, and is
 * turned back into stored text afterwards. Typing, clearing and validation work on edit text owned
 * by the caller, so the mask does not change after construction. An index therefore means the same
 * place in the table and in the edit text.
 */
#include "platform/rtl/Mask.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"

namespace {
constexpr char SEditMaskTooLong[] = "Edit mask is %1 characters long, more than the %2 allowed";
}  // namespace

TEditMask::TEditMask(const String& editMask, const TFormatSettings& fs) {
  // The mask keeps a state per position; an edit holds at most kMaxLength
  // characters anyway.
  if (editMask.size() > kMaxLength) RaiseMsg<EConvertError>(SEditMaskTooLong, editMask.size(), kMaxLength);
  // Split off the fields: the mask ends at the first ';' that is not escaped.
  const int n = editMask.size();
  int end = n;
  for (int i = 0; i < n; ++i) {
    if (editMask[i] == QLatin1Char('\\')) {
      // The escaped pair is skipped whole, so after two backslashes a ';' still ends the mask.
      ++i;
    } else if (editMask[i] == QLatin1Char(';')) {
      end = i;
      break;
    }
  }
  if (end < n) {
    const String fields = editMask.mid(end + 1);
    const int semi = fields.indexOf(QLatin1Char(';'));
    const String save = semi < 0 ? fields : fields.left(semi);
    // Only a leading '0' turns literal saving off. In "00;;*" the first field is empty, so
    // literals stay saved and '*' becomes the blank.
    FSaveLiterals = !save.startsWith(QLatin1Char('0'));
    if (semi >= 0 && semi + 1 < fields.size()) FBlank = fields[semi + 1];
  }
  TMaskCase caseMode = mcNone;
  for (int i = 0; i < end; ++i) {
    const QChar c = editMask[i];
    TMaskPos p;
    // The case mode is copied into each position, so '>' and '<' affect only the positions after
    // them.
    p.Case = caseMode;
    switch (c.unicode()) {
      // The switches leave through continue and add no position; '!' has the same effect wherever
      // it stands in the mask.
      case '!': FLeadingBlanks = true; continue;
      case '>': caseMode = mcUpper; continue;
      case '<':
        // "<>" has to be taken as a pair here, otherwise its '>' would switch to upper case on the
        // next pass.
        if (i + 1 < end && editMask[i + 1] == QLatin1Char('>')) {
          caseMode = mcNone;
          ++i;
        } else {
          caseMode = mcLower;
        }
        continue;
      case '\\':
        // A backslash at the very end has nothing to escape and adds no position.
        if (i + 1 >= end) continue;
        p.Literal = editMask[++i];
        break;
      case '0':
        p.Kind = mkDigit;
        p.Required = true;
        break;
      case '9': p.Kind = mkDigit; break;
      case '#': p.Kind = mkDigitOrSign; break;
      case 'L':
        p.Kind = mkLetter;
        p.Required = true;
        break;
      case 'l': p.Kind = mkLetter; break;
      case 'A':
        p.Kind = mkAlphaNum;
        p.Required = true;
        break;
      case 'a': p.Kind = mkAlphaNum; break;
      case 'C':
        p.Kind = mkAnyChar;
        p.Required = true;
        break;
      case 'c': p.Kind = mkAnyChar; break;
      case '_': p.Literal = QLatin1Char(' '); break;
      case '/': p.Literal = fs.DateSeparator; break;
      case ':': p.Literal = fs.TimeSeparator; break;
      default: p.Literal = c; break;
    }
    FPositions.push_back(p);
  }
  // The first input position at or after each position, from the end: the
  // cursor moves past a run of literals at once, whatever its length.
  FNextInput.resize(FPositions.size() + 1);
  // The extra last entry holds Length(), the answer when no input position follows.
  int next = Length();
  FNextInput[FPositions.size()] = next;
  for (int pos = Length() - 1; pos >= 0; --pos) {
    if (FPositions[size_t(pos)].Kind != mkLiteral) next = pos;
    FNextInput[size_t(pos)] = next;
  }
}

bool TEditMask::IsLiteral(int pos) const {
  return pos >= 0 && pos < Length() && FPositions[size_t(pos)].Kind == mkLiteral;
}

bool TEditMask::IsCharValid(int pos, QChar c) const {
  if (pos < 0 || pos >= Length()) return false;
  switch (FPositions[size_t(pos)].Kind) {
    case mkLiteral: return c == FPositions[size_t(pos)].Literal;
    case mkDigit: return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case mkDigitOrSign:
      return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-');
    case mkLetter: return c.isLetter();
    case mkAlphaNum: return c.isLetterOrNumber();
    case mkAnyChar: return c.isPrint() || c == QChar(0xA0);
  }
  return false;
}

QChar TEditMask::ApplyCase(int pos, QChar c) const {
  if (pos < 0 || pos >= Length()) return c;
  switch (FPositions[size_t(pos)].Case) {
    case mcUpper: return c.toUpper();
    case mcLower: return c.toLower();
    default: return c;
  }
}

String TEditMask::EmptyEditText() const {
  String s;
  s.reserve(Length());
  for (const TMaskPos& p : FPositions) s += p.Kind == mkLiteral ? p.Literal : FBlank;
  return s;
}

// A character that is the mask's blank or does not fit its position is used up and leaves a blank,
// so later characters keep their places.
String TEditMask::EditTextFromText(const String& text, QChar blank) const {
  if (!IsMasked()) return text;
  if (blank.isNull()) blank = FBlank;
  String out;
  out.reserve(Length());
  if (FSaveLiterals) {
    // The text holds the literals: walk both together; a literal missing
    // from the text is put in without using up a character.
    int t = 0;
    for (int pos = 0; pos < Length(); ++pos) {
      const TMaskPos& p = FPositions[size_t(pos)];
      if (p.Kind == mkLiteral) {
        out += p.Literal;
        // With the mask "(00)", both "(12)" and "12" give "(12)".
        if (t < text.size() && text[t] == p.Literal) ++t;
        continue;
      }
      const QChar c = t < text.size() ? text[t++] : QChar();
      out += !c.isNull() && c != FBlank && IsCharValid(pos, c) ? ApplyCase(pos, c) : blank;
    }
    return out;
  }
  // Without literals the characters fill the input positions in turn; with
  // '!' a short text fills the last ones.
  int inputs = 0;
  for (const TMaskPos& p : FPositions)
    if (p.Kind != mkLiteral) ++inputs;
  // Three input positions and the text "12" give a skip of 1: one blank, then '1' and '2'.
  int skip = FLeadingBlanks && text.size() < inputs ? inputs - int(text.size()) : 0;
  int t = 0;
  for (int pos = 0; pos < Length(); ++pos) {
    const TMaskPos& p = FPositions[size_t(pos)];
    if (p.Kind == mkLiteral) {
      out += p.Literal;
      continue;
    }
    if (skip > 0) {
      --skip;
      out += blank;
      continue;
    }
    const QChar c = t < text.size() ? text[t++] : QChar();
    out += !c.isNull() && c != FBlank && IsCharValid(pos, c) ? ApplyCase(pos, c) : blank;
  }
  return out;
}

String TEditMask::TextFromEditText(const String& editText) const {
  if (!IsMasked()) return editText;
  String out;
  out.reserve(Length());
  for (int pos = 0; pos < Length(); ++pos) {
    const TMaskPos& p = FPositions[size_t(pos)];
    if (p.Kind == mkLiteral) {
      if (FSaveLiterals) out += p.Literal;
      continue;
    }
    const QChar c = pos < editText.size() ? editText[pos] : FBlank;
    // A blank is saved as a space, not dropped, so the text keeps one character per input position
    // and reads back into the same places.
    out += c == FBlank ? QLatin1Char(' ') : c;
  }
  return out;
}

bool TEditMask::IsEmptyEditText(const String& editText) const {
  for (int pos = 0; pos < Length(); ++pos) {
    if (IsLiteral(pos)) continue;
    const QChar c = pos < editText.size() ? editText[pos] : FBlank;
    if (c != FBlank && c != QLatin1Char(' ')) return false;
  }
  return true;
}

// Returns the first offending position, or -1 when the text is acceptable. Positions past the end
// of the text count as blank, and a space counts as blank even where any character is allowed.
int TEditMask::Validate(const String& editText) const {
  for (int pos = 0; pos < Length(); ++pos) {
    const TMaskPos& p = FPositions[size_t(pos)];
    if (p.Kind == mkLiteral) continue;
    const QChar c = pos < editText.size() ? editText[pos] : FBlank;
    if (c == FBlank || c == QLatin1Char(' ')) {
      if (p.Required) return pos;
      continue;
    }
    if (!IsCharValid(pos, c)) return pos;
  }
  return -1;
}

int TEditMask::FirstEditPos() const {
  const int first = NextEditPos(0);
  // A mask without input positions gives 0, so the result need not be an input position.
  return first < Length() ? first : 0;
}

int TEditMask::NextEditPos(int pos) const {
  if (pos >= Length()) return Length();
  return FNextInput[size_t(pos < 0 ? 0 : pos)];
}

int TEditMask::PrevEditPos(int pos) const {
  for (int i = (pos > Length() ? Length() : pos) - 1; i >= 0; --i)
    if (!IsLiteral(i)) return i;
  return FirstEditPos();
}

// A refused character leaves both editText and pos as they were, because the checks come before
// the padding. With "00/00", typing '5' at 1 stores it there and moves pos to 3, past the
// separator.
bool TEditMask::InputChar(String& editText, int& pos, QChar c) const {
  const int at = NextEditPos(pos);
  if (at >= Length() || !IsCharValid(at, c)) return false;
  if (editText.size() < Length()) {
    const String empty = EmptyEditText();
    editText += empty.mid(editText.size());
  }
  editText[at] = ApplyCase(at, c);
  pos = NextEditPos(at + 1);
  return true;
}

void TEditMask::ClearRange(String& editText, int start, int count) const {
  // The end is counted from the unclamped start: start -2 with count 5 clears positions 0 to 2.
  // Characters behind the range do not move up.
  for (int pos = start < 0 ? 0 : start; pos < start + count && pos < Length() && pos < editText.size(); ++pos)
    if (!IsLiteral(pos)) editText[pos] = FBlank;
}

String FormatMaskText(const String& editMask, const String& value) {
  const TEditMask mask(editMask);
  // The space replaces the mask's own blank in the output only; that blank is still recognised in
  // the value.
  return mask.EditTextFromText(value, QLatin1Char(' '));
}
