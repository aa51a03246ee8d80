/*
 * Packs a key code and its Shift, Ctrl and Alt state into one number, and converts that number to
 * and from text such as "Ctrl+F5". The low byte is the key and the modifiers are flag bits outside
 * it. KeyName is the only table of names: writing looks a key up in it, and parsing tries the key
 * codes against it, so both directions agree.
 */
#include "platform/rtl/ShortCut.h"

namespace {

// The key's name in a shortcut text; empty for keys without one.
String KeyName(Word key) {
  // Each name must stay unique, since TextToShortCut takes the first key that matches. The "Num "
  // prefix keeps the keypad's minus apart from the "-" key.
  switch (key) {
    case VK_BACK: return QStringLiteral("BkSp");
    case VK_TAB: return QStringLiteral("Tab");
    case VK_ESCAPE: return QStringLiteral("Esc");
    case VK_RETURN: return QStringLiteral("Enter");
    case VK_SPACE: return QStringLiteral("Space");
    case VK_PRIOR: return QStringLiteral("PgUp");
    case VK_NEXT: return QStringLiteral("PgDn");
    case VK_END: return QStringLiteral("End");
    case VK_HOME: return QStringLiteral("Home");
    case VK_LEFT: return QStringLiteral("Left");
    case VK_UP: return QStringLiteral("Up");
    case VK_RIGHT: return QStringLiteral("Right");
    case VK_DOWN: return QStringLiteral("Down");
    case VK_INSERT: return QStringLiteral("Ins");
    case VK_DELETE: return QStringLiteral("Del");
    case VK_PAUSE: return QStringLiteral("Pause");
    case VK_MULTIPLY: return QStringLiteral("Num *");
    case VK_ADD: return QStringLiteral("Num +");
    case VK_SUBTRACT: return QStringLiteral("Num -");
    case VK_DECIMAL: return QStringLiteral("Num Del");
    case VK_DIVIDE: return QStringLiteral("Num /");
    case VK_OEM_1: return QStringLiteral(";");
    case VK_OEM_PLUS: return QStringLiteral("=");
    case VK_OEM_COMMA: return QStringLiteral(",");
    case VK_OEM_MINUS: return QStringLiteral("-");
    case VK_OEM_PERIOD: return QStringLiteral(".");
    case VK_OEM_2: return QStringLiteral("/");
    case VK_OEM_3: return QStringLiteral("`");
    case VK_OEM_4: return QStringLiteral("[");
    case VK_OEM_5: return QStringLiteral("\\");
    case VK_OEM_6: return QStringLiteral("]");
    case VK_OEM_7: return QStringLiteral("'");
    default: break;
  }
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return QString(QChar(key));
  // Covers F1 to F24; VK_F1 + 4 gives "F5".
  if (key >= VK_F1 && key <= VK_F1 + 23) return QStringLiteral("F%1").arg(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return QStringLiteral("Num %1").arg(key - VK_NUMPAD0);
  return String();
}

}  // namespace

TShortCut ShortCut(Word key, TShiftState shift) {
  // A larger code would spill into the modifier bits, so it gives 0, the same value that stands
  // for no shortcut.
  if (key > 0xFF) return 0;
  Word result = key;
  if (shift.Contains(ssShift)) result |= scShift;
  if (shift.Contains(ssCtrl)) result |= scCtrl;
  if (shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
  key = shortCut & 0xFF;
  shift = TShiftState();
  if (shortCut & scShift) shift.Include(ssShift);
  if (shortCut & scCtrl) shift.Include(ssCtrl);
  if (shortCut & scAlt) shift.Include(ssAlt);
}

String ShortCutToText(TShortCut shortCut) {
  const String name = KeyName(shortCut & 0xFF);
  // Without a key name the modifiers are dropped too, so the text is never a bare "Ctrl+".
  if (name.isEmpty()) return String();
  String result;
  if (shortCut & scShift) result += QStringLiteral("Shift+");
  if (shortCut & scCtrl) result += QStringLiteral("Ctrl+");
  if (shortCut & scAlt) result += QStringLiteral("Alt+");
  return result + name;
}

TShortCut TextToShortCut(const String& text) {
  String rest = text.trimmed();
  Word mods = 0;
  // Takes one modifier off the front per pass, in whatever order and case they come, with blanks
  // allowed around the plus. "ctrl + Shift+a" leaves "Shift+a", then "a", with both bits set. Six
  // characters are enough to recognise the longest modifier word.
  for (;;) {
    const String upper = rest.left(6).toUpper();
    int len = 0;
    Word bit = 0;
    if (upper.startsWith(QLatin1String("SHIFT"))) {
      len = 5;
      bit = scShift;
    } else if (upper.startsWith(QLatin1String("CTRL"))) {
      len = 4;
      bit = scCtrl;
    } else if (upper.startsWith(QLatin1String("ALT"))) {
      len = 3;
      bit = scAlt;
    }
    if (!bit) break;
    const String after = rest.mid(len).trimmed();
    // "Shift+" is a modifier; a bare "Shift" would be a key without a name.
    if (!after.startsWith(QLatin1Char('+')) || after.size() < 2) break;
    mods |= bit;
    rest = after.mid(1).trimmed();
  }
  if (rest.isEmpty()) return 0;
  // Starts at 1 because 0 means no shortcut. What is left must equal a whole key name, so an
  // unknown key or a misspelt modifier gives 0 even when other modifiers were already read.
  for (int key = 1; key <= 0xFF; ++key) {
    const String name = KeyName(Word(key));
    if (!name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0) return Word(key | mods);
  }
  return 0;
}
