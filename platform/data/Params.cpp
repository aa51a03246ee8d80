// Query and command parameters.

#include "platform/data/Params.h"

#include "platform/data/DBConsts.h"

#include <algorithm>

#include <QHash>
#include <QSet>

namespace {

// A name as it is looked up: each character in its folded case (the
// comparison that ignores case folds them so).
String FoldedName(const String& Name) {
  String r = Name;
  // Folding goes character by character, so the length never changes and two spellings of one
  // name, such as Id and ID, give the same key.
  for (QChar& c : r) c = c.toCaseFolded();
  return r;
}

// Unsigned kinds go to the next wider signed type: a varWord up to 65535 does not fit a Smallint,
// nor a varLongWord up to 4294967295 an Integer. Null and other unlisted kinds give ftUnknown,
// which leaves the type open for a later value.
TFieldType TypeOfValue(const Variant& v) {
  switch (VarType(v)) {
    case varSmallint:
    case varShortInt:
    case varByte: return ftSmallint;
    case varInteger:
    case varWord: return ftInteger;
    case varLongWord:
    case varInt64: return ftLargeint;
    case varSingle:
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varOleStr:
    case varUString: return ftWideString;
    case varString: return ftBlob;  // bytes, one character per byte (blob fields)
    default: return ftUnknown;
  }
}
}  // namespace

void TParam::SetValue(const Variant& v) {
  FValue = v;
  // Only an undeclared type is taken from the value. After 5 has made the type ftInteger,
  // assigning a text replaces the value but leaves ftInteger.
  if (FDataType == ftUnknown) FDataType = TypeOfValue(v);
}

bool TParam::IsNull() const { return FValue.IsNull() || FValue.IsEmpty(); }
// The type stays as it was, so a cleared parameter is a null of its declared type.
void TParam::Clear() { FValue = Variant::Null(); }
String TParam::AsString() const { return VarToStr(FValue); }
void TParam::SetAsString(const String& v) { SetTypedValue(ftString, v); }
QByteArray TParam::AsBlob() const { return IsNull() ? QByteArray() : FValue.AsBytes(); }
void TParam::SetAsBlob(const QByteArray& v) {
  SetTypedValue(ftBlob, Variant::FromBytes(v));
}
// The numeric getters give 0 for null, so only IsNull tells a null from a real zero.
Integer TParam::AsInteger() const { return IsNull() ? 0 : FValue.AsInteger(); }
// Unlike SetValue, the typed setters replace the declared type each time.
void TParam::SetAsInteger(Integer v) { SetTypedValue(ftInteger, v); }
Int64 TParam::AsLargeInt() const { return IsNull() ? 0 : FValue.AsInt64(); }
void TParam::SetAsLargeInt(Int64 v) { SetTypedValue(ftLargeint, v); }
double TParam::AsFloat() const { return IsNull() ? 0 : FValue.AsDouble(); }
void TParam::SetAsFloat(double v) { SetTypedValue(ftFloat, v); }
TDateTime TParam::AsDateTime() const { return IsNull() ? 0 : FValue.AsDateTime(); }
void TParam::SetAsDateTime(TDateTime v) { SetTypedValue(ftDateTime, Variant::FromDateTime(v)); }
// The time of day is not cut off here; only the declared type differs from SetAsDateTime.
void TParam::SetAsDate(TDateTime v) { SetTypedValue(ftDate, Variant::FromDateTime(v)); }
bool TParam::AsBoolean() const { return IsNull() ? false : FValue.AsBoolean(); }
void TParam::SetAsBoolean(bool v) { SetTypedValue(ftBoolean, v); }

TParam* TParams::Items(int index) const {
  if (index < 0 || index >= Count()) ListIndexError(index);
  return FItems[size_t(index)].get();
}

TParam* TParams::CreateParam(TFieldType dataType, const String& name, TParamType paramType) {
  // The list owns the object and hands out a plain pointer, which survives growth of the vector
  // but not Remove, Clear or a ParseSQL that creates. Names are not checked for duplicates;
  // lookups find the first.
  FItems.push_back(std::make_unique<TParam>(name, dataType, paramType));
  return FItems.back().get();
}

TParam* TParams::FindParam(const String& name) const {
  for (const auto& p : FItems)
    if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
  return nullptr;
}

TParam* TParams::ParamByName(const String& name) const {
  TParam* p = FindParam(name);
  if (!p) RaiseMsg<EDatabaseError>(DatabaseMessage(SParameterNotFound), name);
  return p;
}

void TParams::Remove(TParam* param) {
  // Matches by address, not name, and destroys the object, so the caller's pointer is dead
  // afterwards. A pointer not in the list changes nothing.
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [param](const auto& p) { return p.get() == param; }),
               FItems.end());
}

Variant TParams::ParamValues(const String& names) const {
  const QStringList list = SplitFieldNames(names);
  // A single name gives the bare value, not an array of one; SetParamValues mirrors this.
  if (list.size() == 1) return ParamByName(list[0])->Value();
  std::vector<Variant> values;
  for (const String& n : list) values.push_back(ParamByName(n)->Value());
  return VarArrayOf(values);
}

void TParams::SetParamValues(const String& names, const Variant& value) {
  const QStringList list = SplitFieldNames(names);
  if (list.size() == 1) {
    ParamByName(list[0])->SetValue(value);
    return;
  }
  // Counts from the array's own low bound: for "a;b", an array starting at 1 supplies elements 1
  // and 2.
  for (int i = 0; i < list.size(); ++i)
    ParamByName(list[i])->SetValue(VarArrayGet(value, {VarArrayLowBound(value, 1) + i}));
}

String TParams::ParseSQL(const String& sql, bool doCreate) {
  String out;
  out.reserve(sql.size());
  // Built aside, because the old parameters must stay alive while their values are copied.
  std::vector<std::unique_ptr<TParam>> found;
  // The parameters there are, by their case-folded names (the first of a
  // name, as FindParam finds it), and the names found so far: a text of
  // many markers is read in time linear in its length.
  QHash<String, TParam*> existing;
  // Walked backwards because insert overwrites: the first of several equal names goes in last and
  // wins.
  if (doCreate)
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) existing.insert(FoldedName((*it)->Name()), it->get());
  QSet<String> seen;
  // Null outside quotes, otherwise the character that will close the quoted part.
  QChar quote;
  for (int i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (!quote.isNull()) {
      out += c;
      // A doubled quote, as in 'it''s', closes and reopens at once, so the text after it still
      // counts as quoted.
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
      quote = c;
      out += c;
      continue;
    }
    if (c == QLatin1Char(':')) {
      if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':')) {
        out += QLatin1Char(':');
        ++i;
        continue;
      }
      int j = i + 1;
      while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_'))) ++j;
      // A colon with no name after it, as in ":=", falls through and is copied unchanged.
      if (j > i + 1) {
        const String name = sql.mid(i + 1, j - i - 1);
        out += QLatin1Char('?');
        // "a=:id or b=:ID" becomes "a=? or b=?" with one parameter, so there can be more "?" than
        // parameters.
        if (doCreate && !seen.contains(FoldedName(name))) {
          // One parameter per distinct name, in the order of first use.
          seen.insert(FoldedName(name));
          auto p = std::make_unique<TParam>(name);
          if (TParam* old = existing.value(FoldedName(name))) p->Assign(old);
          found.push_back(std::move(p));
        }
        // The loop's own ++i then lands on the first character after the name.
        i = j - 1;
        continue;
      }
    }
    out += c;
  }
  // Destroys the old parameters, including those the text no longer names; pointers obtained
  // earlier end here.
  if (doCreate) FItems = std::move(found);
  return out;
}

RTL_CLASS_IMPL(TParam)
