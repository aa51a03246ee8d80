/*
 * Turns declaration texts into routine descriptors, literal and position texts into values, and
 * Variants into native argument lists and back, and decides which types may meet in an expression.
 * ParseMethodSyntax walks a declaration with a TfsParser, resolves type names through StrToVarType
 * and reads default values through ParserStringToVariant. AssignCompatible builds on
 * TypesCompatible, which asks ClassesCompatible when both sides are classes. A Script supplies the
 * names in scope, so types must be registered before the declarations that use them.
 */
#include "script/Syntax.h"

#include "script/ClassBindings.h"
#include "script/Script.h"
#include "script/ScriptConsts.h"

#include <memory>

// ---------------------------------------------------------------- types

TfsVarType StrToVarType(const String& TypeName, TfsScript* Script) {
  // A name that is not found is not an error: it counts as a class, and so does every name when
  // there is no Script.
  if (Script)
    if (TfsCustomVariable* item = Script->Find(TypeName)) return item->Typ();
  return fvtClass;
}

bool ClassesCompatible(const String& Class1, const String& Class2, TfsScript* Script) {
  if (!Script) return false;
  TfsClassVariable* c1 = Script->FindClass(Class1);
  TfsClassVariable* c2 = Script->FindClass(Class2);
  // The direction matters: Class1 is the wider class. A descendant passes as Class2, but its
  // ancestor does not pass in its place.
  return c1 && c2 && c2->ClassRef()->InheritsFrom(c1->ClassRef());
}

bool TypesCompatible(const TfsTypeRec& Type1, const TfsTypeRec& Type2, TfsScript* Script) {
  const TfsVarType t2 = Type2.Typ;
  // The table is not symmetric. An enumeration is accepted where Type1 is an integer, but not
  // where it is fvtFloat, and a Variant as Type1 accepts everything, even a constructor.
  switch (Type1.Typ) {
    case fvtInt:
    case fvtInt64: return t2 == fvtInt || t2 == fvtFloat || t2 == fvtVariant || t2 == fvtEnum || t2 == fvtInt64;
    case fvtBool: return t2 == fvtBool || t2 == fvtVariant;
    case fvtFloat: return t2 == fvtInt || t2 == fvtInt64 || t2 == fvtFloat || t2 == fvtVariant;
    case fvtChar:
    case fvtString: return t2 == fvtChar || t2 == fvtString || t2 == fvtVariant;
    case fvtClass:
      return t2 == fvtVariant || (t2 == fvtClass && ClassesCompatible(Type1.TypeName, Type2.TypeName, Script));
    case fvtArray: return t2 == fvtArray || t2 == fvtVariant;
    case fvtVariant: return true;
    case fvtEnum:
      return t2 == fvtInt || t2 == fvtVariant || t2 == fvtInt64 ||
             (t2 == fvtEnum && Type1.TypeName.compare(Type2.TypeName, Qt::CaseInsensitive) == 0);
    case fvtConstructor: return false;
  }
  return false;
}

bool AssignCompatible(TfsCustomVariable* Target, TfsCustomVariable* Source, TfsScript* Script) {
  const TfsTypeRec t1{Target->Typ(), Target->TypeName()};
  const TfsTypeRec t2{Source->Typ(), Source->TypeName()};
  // Refused before the operand rule is asked, because that rule lets integers and floats mix and
  // would accept the pair.
  if (t1.Typ == fvtInt && t2.Typ == fvtFloat) return false;
  return TypesCompatible(t1, t2, Script);
}

// ---------------------------------------------------------------- literals

namespace {

// A 64-bit integer, decimal or "$" hexadecimal, with an optional sign.
bool ParseInt64(const String& Text, Int64& out) {
  String s = Text;
  bool neg = false;
  if (s.startsWith(QLatin1Char('-'))) {
    neg = true;
    s.remove(0, 1);
  } else if (s.startsWith(QLatin1Char('+'))) {
    s.remove(0, 1);
  }
  bool ok = false;
  // The magnitude is read unsigned, since 2^63, the size of the lowest Int64, does not fit a
  // signed one. The sign comes before the "$", so "-$10" gives -16.
  quint64 v;
  if (s.startsWith(QLatin1Char('$')))
    v = s.mid(1).toULongLong(&ok, 16);
  else
    v = s.toULongLong(&ok, 10);
  // The Qt conversion skips leading blanks, so a blank after the sign has to be refused here.
  if (!ok || s.isEmpty() || s[0].isSpace()) return false;
  if (neg) {
    if (v > quint64(1) << 63) return false;
    // The lowest value is written out because Int64(v) cannot hold 2^63 and so cannot be negated.
    out = v == quint64(1) << 63 ? std::numeric_limits<Int64>::min() : -Int64(v);
  } else {
    if (v > quint64(std::numeric_limits<Int64>::max())) return false;
    out = Int64(v);
  }
  return true;
}

}  // namespace

Variant ParserStringToVariant(const String& Text) {
  if (Text.isEmpty()) return Variant::Null();
  // Tested before the numbers, so a quoted '12' stays text. Just the first and last characters are
  // cut off: 'abc' has 5 characters, and 3 are taken from the second on.
  if (Text.startsWith(QLatin1Char('\''))) return Variant(Text.mid(1, Text.size() - 2));
  Int64 i;
  if (ParseInt64(Text, i)) {
    // Outside the 32-bit range a literal is an Int64, never its low bits.
    return VarFromWhole(i, false);
  }
  bool ok = false;
  // Reached by reals and also by whole numbers too large for 64 bits, which therefore become
  // floating-point values.
  const double d = Text.toDouble(&ok);  // "." is the decimal point of literals
  if (!ok) RaiseMsg<EConvertError>(SfsNotAFloat, Text);
  return Variant(d);
}

TPoint fsPosToPoint(const String& Text) {
  if (Text.isEmpty()) return {};
  const String s = Text.left(255);
  const int colon = s.indexOf(QLatin1Char(':'));
  const String y = colon < 0 ? s : s.left(colon);
  // The column is not optional: "12" leaves x empty, and converting it raises the error below.
  // "12:5" gives X = 5 and Y = 12.
  const String x = colon < 0 ? String() : s.mid(colon + 1);
  bool okY = false, okX = false;
  const int Y = y.toInt(&okY);
  const int X = x.toInt(&okX);
  if (!okY) RaiseMsg<EConvertError>(SfsNotAnInteger, y);
  if (!okX) RaiseMsg<EConvertError>(SfsNotAnInteger, x);
  return {X, Y};
}

// ---------------------------------------------------------------- argument lists

Variant VarRecToVariant(const TVarRec& Entry) {
  switch (Entry.VType) {
    case TVarRec::vtInteger: return Variant(Integer(Entry.VInt64));
    case TVarRec::vtBoolean: return Variant(Entry.VBoolean);
    case TVarRec::vtChar:
    case TVarRec::vtWideChar: return Variant(String(QChar(Entry.VWideChar)));
    case TVarRec::vtExtended: return Variant(Entry.VExtended);
    case TVarRec::vtUnicodeString: return Variant(Entry.VString);
    case TVarRec::vtInt64: return Variant(static_cast<long long>(Entry.VInt64));
    case TVarRec::vtCurrency: {
      Currency c;
      // The raw integer is carried over as it is, so no digit is lost on the way through a
      // floating-point number.
      c.Raw = Entry.VInt64;
      return Variant(c);
    }
    default: return Variant::Null();
  }
}

std::vector<TVarRec> VariantToVarRec(const Variant& Array) {
  std::vector<TVarRec> r;
  // A value that is no array gives an empty list, not an error.
  if (!VarIsArray(Array)) return r;
  const int low = VarArrayLowBound(Array, 1);
  const int high = VarArrayHighBound(Array, 1);
  for (int i = low; i <= high; ++i) {
    const Variant v = VarArrayGet(Array, {i});
    switch (v.VType()) {
      case varEmpty: r.emplace_back(0); break;
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord: r.emplace_back(v.AsInteger()); break;
      case varLongWord:
      case varInt64:
        // An object can be carried in a value of these kinds. It must not pass as a number, so it
        // raises the conversion error.
        if (v.IsObject()) VariantErrors::CastError(v.VType(), varInteger);
        r.emplace_back(static_cast<long long>(v.AsInt64()));
        break;
      case varSingle:
      case varDouble:
      case varDate: r.emplace_back(v.AsDouble()); break;
      case varCurrency: r.emplace_back(v.AsCurrency()); break;
      case varOleStr:
      case varString:
      case varUString:
        r.emplace_back(v.AsString());  // whole, however long
        break;
      case varBoolean: r.emplace_back(v.AsBoolean()); break;
      default: VariantErrors::CastError(v.VType(), varInteger);
    }
  }
  return r;
}

void ClearVarRec(std::vector<TVarRec>& List) {
  // clear() alone keeps the allocated memory; the second call asks for it to be given back.
  List.clear();
  List.shrink_to_fit();
}

// ---------------------------------------------------------------- declarations

std::unique_ptr<TfsCustomVariable> ParseMethodSyntax(const String& Syntax, TfsScript* Script) {
  TfsParser p;
  if (Script && Script->ExtendedCharset())
    for (int c = 128; c < 256; ++c) p.IdentifierCharset().set(c);
  p.SetText(Syntax);

  String kind = p.GetWord();
  bool macro = false;
  if (kind.startsWith(QLatin1String("macro"), Qt::CaseInsensitive)) {
    macro = true;
    // Cuts off the five letters of "macro", so "macrofunction" goes on as "function".
    kind = kind.mid(5);
  }
  const bool isFunc = kind.compare(QLatin1String("function"), Qt::CaseInsensitive) == 0;
  const String name = p.GetWord();

  String typeName;
  if (isFunc) {
    // The result type follows the last colon, since the colons before it belong to parameters. A
    // second parser reads that word, so p stays just behind the name.
    const int colon = Syntax.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
      TfsParser t;
      t.SetText(Syntax.mid(colon + 1));
      typeName = t.GetWord();
    }
  }
  auto desc = std::make_unique<TfsCustomVariable>(name, StrToVarType(typeName, Script), typeName);
  desc->SetIsMacro(macro);

  // Looks at the next character that is not a space without consuming it. Positions count from 1,
  // and 0 means the end of the text.
  auto next = [&p]() -> ushort {
    p.SkipSpaces();
    return p.Position() <= p.Length() ? p.Text().at(p.Position() - 1).unicode() : 0;
  };

  if (next() == '(') {
    p.GetChar();
    for (;;) {
      const int start = p.Position();
      if (next() == ')') break;
      String w = p.GetWord();
      bool byRef = false;
      if (w.compare(QLatin1String("var"), Qt::CaseInsensitive) == 0) {
        byRef = true;
        w = p.GetWord();
      } else if (w.compare(QLatin1String("const"), Qt::CaseInsensitive) == 0) {
        w = p.GetWord();
      }
      // Names separated by commas form one group and share type, default and the var mark: "var
      // Year, Month, Day: Word" gives three parameters passed by reference.
      QStringList names;
      if (!w.isEmpty()) names.append(w);
      while (next() == ',') {
        p.GetChar();
        const String n = p.GetWord();
        if (!n.isEmpty()) names.append(n);
      }
      String type;
      if (next() == ':') {
        p.GetChar();
        type = p.GetWord();
      }
      Variant def = Variant::Null();
      if (next() == '=') {
        p.GetChar();
        // A default is tried as a number, then as a quoted text, then as a negative number, and
        // last as the name of an item such as True, whose present value is taken.
        String lit = p.GetNumber();
        if (lit.isEmpty()) lit = p.GetString();
        if (!lit.isEmpty()) {
          def = ParserStringToVariant(lit);
        } else if (next() == '-') {
          p.GetChar();
          def = ParserStringToVariant(QLatin1Char('-') + p.GetNumber());
        } else {
          const String ident = p.GetWord();
          TfsCustomVariable* item = Script ? Script->Find(ident) : nullptr;
          def = item ? item->GetValue() : Variant::Null();
        }
      }
      const TfsVarType t = StrToVarType(type, Script);
      for (int i = 0; i < names.size(); ++i) {
        const bool lastOfGroup = i == names.size() - 1;
        // Only the last name of a group takes the default: "a, b: Integer = 1" leaves a required.
        // Null stands for "no default", so a default that evaluates to Null leaves the parameter
        // required.
        const bool optional = lastOfGroup && !def.IsNull();
        TfsParamItem* param = desc->AddParam(std::make_unique<TfsParamItem>(names[i], t, type, optional, byRef));
        if (optional) param->SetDefValue(def);
      }
      const ushort c = next();
      // Only a semicolon leads to another group; anything else ends the list, and the parameters
      // read so far are kept.
      if (c == ';') {
        p.GetChar();
        continue;
      }
      if (c == ')' || p.Position() == start || c == 0) break;
      break;
    }
  }
  return desc;
}
