// The system library: registration of its types, constants, items and
// functions, and the handlers of the function groups.

#include "script/SysFunctions.h"

#include "script/ClassBindings.h"
#include "script/OLEHelper.h"
#include "script/ScriptConsts.h"
#include "script/Syntax.h"
#include "script/ValueBounds.h"
#include "script/Variables.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Mask.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/SysUtils.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// ------------------------------------------------------------ function table

enum class F {
  // conversions to text
  IntToStr,
  FloatToStr,
  DateToStr,
  TimeToStr,
  DateTimeToStr,
  BoolToStr,
  // conversions from text
  StrToInt,
  StrToInt64,
  StrToFloat,
  StrToDate,
  StrToTime,
  StrToDateTime,
  StrToBool,
  // formatting
  Format,
  FormatFloat,
  FormatDateTime,
  FormatMaskText,
  // dates
  EncodeDate,
  DecodeDate,
  EncodeTime,
  DecodeTime,
  // The enumeration is scoped, so names such as F::Date and F::Time do not hide the library
  // functions Date() and Time() that the handlers call.
  Date,
  Time,
  Now,
  DayOfWeek,
  IsLeapYear,
  DaysInMonth,
  // strings
  Length,
  Copy,
  Pos,
  Delete,
  // Shares its handler with Delete; the two differ only in the name that scripts use.
  DeleteStr,
  Insert,
  Uppercase,
  Lowercase,
  Trim,
  NameCase,
  CompareText,
  Chr,
  Ord,
  SetLength,
  // mathematics
  Round,
  Trunc,
  Int,
  Frac,
  Sqrt,
  Abs,
  Sin,
  Cos,
  ArcTan,
  Tan,
  Exp,
  Ln,
  Pi,
  // the rest
  VarToStr,
  Inc,
  Dec,
  RaiseException,
  ShowMessage,
  Randomize,
  Random,
  ValidInt,
  ValidFloat,
  ValidDate,
  ExtractFilePath,
  CreateOleObject,
  VarArrayCreate,
  VarType
};

// Selects the handler in Dispatch. A function placed in a group whose handler has no case for it
// returns Null instead of raising an error.
enum Group { gToText, gFromText, gFormat, gDate, gString, gMath, gOther };
// Used as an index into the categories array in the constructor, so both must keep the same order.
// It is independent of the group: VarToStr is listed with the conversions but handled by
// CallOther.
enum Category { cStr, cDate, cConv, cFormat, cMath, cOther };

// One row per script function. A new function needs an enumerator in F, a row here and a case in
// the handler of its group.
struct Entry {
  // The order of the parameters in this text fixes the indices that the handlers use: in
  // DecodeDate the date is 0 and Year, Month and Day are 1 to 3.
  const char* Syntax;
  F Fn;
  Group G;
  Category Cat;
};

// In registration order.
const Entry kFunctions[] = {
    {"function IntToStr(i: Integer): String", F::IntToStr, gToText, cConv},
    {"function FloatToStr(e: Extended): String", F::FloatToStr, gToText, cConv},
    {"function DateToStr(e: Extended): String", F::DateToStr, gToText, cConv},
    {"function TimeToStr(e: Extended): String", F::TimeToStr, gToText, cConv},
    {"function DateTimeToStr(e: Extended): String", F::DateTimeToStr, gToText, cConv},
    {"function BoolToStr(B: Boolean): string;", F::BoolToStr, gToText, cConv},
    {"function VarToStr(v: Variant): String", F::VarToStr, gOther, cConv},
    {"function StrToInt(s: String): Integer", F::StrToInt, gFromText, cConv},
    {"function StrToInt64(s: String): Int64", F::StrToInt64, gFromText, cConv},
    {"function StrToFloat(s: String): Extended", F::StrToFloat, gFromText, cConv},
    {"function StrToDate(s: String): Extended", F::StrToDate, gFromText, cConv},
    {"function StrToTime(s: String): Extended", F::StrToTime, gFromText, cConv},
    {"function StrToDateTime(s: String): Extended", F::StrToDateTime, gFromText, cConv},
    {"function StrToBool(const S: string): Boolean;", F::StrToBool, gFromText, cConv},

    {"function Format(Fmt: String; Args: array): String", F::Format, gFormat, cFormat},
    {"function FormatFloat(Fmt: String; Value: Extended): String", F::FormatFloat, gFormat, cFormat},
    {"function FormatDateTime(Fmt: String; DateTime: TDateTime): String", F::FormatDateTime, gFormat, cFormat},
    {"function FormatMaskText(EditMask: string; Value: string): string", F::FormatMaskText, gFormat, cFormat},

    {"function EncodeDate(Year, Month, Day: Word): TDateTime", F::EncodeDate, gDate, cDate},
    {"procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)", F::DecodeDate, gDate, cDate},
    {"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", F::EncodeTime, gDate, cDate},
    {"procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)", F::DecodeTime, gDate, cDate},
    {"function Date: TDateTime", F::Date, gDate, cDate},
    {"function Time: TDateTime", F::Time, gDate, cDate},
    {"function Now: TDateTime", F::Now, gDate, cDate},
    {"function DayOfWeek(aDate: TDateTime): Integer", F::DayOfWeek, gDate, cDate},
    {"function IsLeapYear(Year: Word): Boolean", F::IsLeapYear, gDate, cDate},
    {"function DaysInMonth(nYear, nMonth: Integer): Integer", F::DaysInMonth, gDate, cDate},

    {"function Length(s: Variant): Integer", F::Length, gString, cStr},
    {"function Copy(s: String; from, count: Integer): String", F::Copy, gString, cStr},
    {"function Pos(substr, s: String): Integer", F::Pos, gString, cStr},
    {"procedure Delete(var s: String; from, count: Integer)", F::Delete, gString, cStr},
    {"procedure DeleteStr(var s: String; from, count: Integer)", F::DeleteStr, gString, cStr},
    {"procedure Insert(s: String; var s2: String; pos: Integer)", F::Insert, gString, cStr},
    {"function Uppercase(s: String): String", F::Uppercase, gString, cStr},
    {"function Lowercase(s: String): String", F::Lowercase, gString, cStr},
    {"function Trim(s: String): String", F::Trim, gString, cStr},
    {"function NameCase(s: String): String", F::NameCase, gString, cStr},
    {"function CompareText(s, s1: String): Integer", F::CompareText, gString, cStr},
    {"function Chr(i: Integer): Char", F::Chr, gString, cStr},
    {"function Ord(ch: Char): Integer", F::Ord, gString, cStr},
    {"procedure SetLength(var S: Variant; L: Integer)", F::SetLength, gString, cStr},

    {"function Round(e: Extended): Integer", F::Round, gMath, cMath},
    {"function Trunc(e: Extended): Integer", F::Trunc, gMath, cMath},
    // Declared Integer, as scripts have always seen it, but the value is the
    // integer part as a floating-point number.
    {"function Int(e: Extended): Integer", F::Int, gMath, cMath},
    {"function Frac(X: Extended): Extended", F::Frac, gMath, cMath},
    {"function Sqrt(e: Extended): Extended", F::Sqrt, gMath, cMath},
    {"function Abs(e: Extended): Extended", F::Abs, gMath, cMath},
    {"function Sin(e: Extended): Extended", F::Sin, gMath, cMath},
    {"function Cos(e: Extended): Extended", F::Cos, gMath, cMath},
    {"function ArcTan(X: Extended): Extended", F::ArcTan, gMath, cMath},
    {"function Tan(X: Extended): Extended", F::Tan, gMath, cMath},
    {"function Exp(X: Extended): Extended", F::Exp, gMath, cMath},
    {"function Ln(X: Extended): Extended", F::Ln, gMath, cMath},
    {"function Pi: Extended", F::Pi, gMath, cMath},

    {"procedure Inc(var i: Integer; incr: Integer = 1)", F::Inc, gOther, cOther},
    {"procedure Dec(var i: Integer; decr: Integer = 1)", F::Dec, gOther, cOther},
    {"procedure RaiseException(Param: String)", F::RaiseException, gOther, cOther},
    {"procedure ShowMessage(Msg: Variant)", F::ShowMessage, gOther, cOther},
    {"procedure Randomize", F::Randomize, gOther, cOther},
    {"function Random: Extended", F::Random, gOther, cOther},
    {"function ValidInt(cInt: String): Boolean", F::ValidInt, gOther, cOther},
    {"function ValidFloat(cFlt: String): Boolean", F::ValidFloat, gOther, cOther},
    {"function ValidDate(cDate: String): Boolean", F::ValidDate, gOther, cOther},
    {"function ExtractFilePath(const FileName: string): string;", F::ExtractFilePath, gOther, cOther},
    {"function CreateOleObject(ClassName: String): Variant", F::CreateOleObject, gOther, cOther},
    {"function VarArrayCreate(Bounds: Array; Typ: Integer): Variant", F::VarArrayCreate, gOther, cOther},
    {"function VarType(V: Variant): Integer", F::VarType, gOther, cOther},
};

// ------------------------------------------------------------ arguments

[[noreturn]] void InvalidFloatOp() { RaiseMsg<EInvalidOp>(SInvalidOp); }

// The arguments are read where the call left them, in the function's
// parameters: no array of them is made.
using TArgs = TfsMethodHelper*;
// Gives a reference to the parameter itself. Handlers that change a value, such as the one for
// SetLength, work on a copy and store it with Put.
const Variant& Arg(TArgs P, int i) { return P->VParamRef(i); }
String ArgStr(TArgs P, int i) { return Arg(P, i).AsString(); }
Integer ArgInt(TArgs P, int i) { return Arg(P, i).AsInteger(); }
double ArgFloat(TArgs P, int i) { return Arg(P, i).AsDouble(); }
TDateTime ArgDate(TArgs P, int i) { return Arg(P, i).AsDateTime(); }
// A Word parameter: a value outside 0..65535 is a range error, never
// wrapped into another (valid-looking) month or year.
Word ArgWord(TArgs P, int i) {
  // Read as an Integer first, so the range is tested before anything is cut off: narrowed
  // directly, 70000 would become 4464.
  const Integer v = ArgInt(P, i);
  if (v < 0 || v > 65535) fsRangeError();
  return Word(v);
}
// The way back for var parameters. Handlers of script procedures store their results here and
// return Null as the value of the call.
void Put(TArgs P, int i, const Variant& v) { P->SetVParam(i, v); }

// A whole number from Round or Trunc: an Integer when it fits 32 bits,
// otherwise an Int64; beyond 64 bits the integer overflow error.
Variant WholeNumber(double x, Int64 (*fn)(double)) {
  // The limits are 2^63 and -2^63, both exact as doubles. The upper one is excluded because the
  // highest Int64 is one less, while the lower one is itself a valid Int64. NaN and the infinities
  // are not tested here and go on to fn.
  if (std::isfinite(x) && (x >= 9223372036854775808.0 || x < -9223372036854775808.0))
    RaiseMsg<EIntOverflow>(SfsIntOverflow);
  // Round of 3000000000.0 does not fit 32 bits and so comes back as an Int64.
  return VarFromWhole(fn(x), false);
}

// A float result as the processor's unmasked exceptions would report it:
// NaN out of a number is an invalid operation, infinity out of a finite
// number an overflow.
Variant FloatResult(double arg, double r) {
  // The argument decides whether the result is an error. The sine of infinity is NaN and raises
  // the invalid operation, exp(1000) is infinite and raises the overflow, while a NaN or infinity
  // that was already in the argument may pass through.
  if (std::isnan(r) && !std::isnan(arg)) InvalidFloatOp();
  if (std::isinf(r) && std::isfinite(arg)) RaiseMsg<EOverflow>(SOverflow);
  return Variant(r);
}

std::mt19937_64& Generator() {
  // Created on first use and shared by all scripts of the process. It starts from the fixed
  // default seed, so the sequence is the same in every run until a script calls Randomize.
  static std::mt19937_64 g;
  return g;
}

TfsShowMessageProc& ShowMessageProc() {
  // One handler for the whole process, empty until fsSetShowMessageProc sets it. Keeping it inside
  // a function creates it on first use, whatever the order in which other static objects are set
  // up.
  static TfsShowMessageProc proc;
  return proc;
}

// ------------------------------------------------------------ groups

// The conversions take one argument, A.
Variant CallToText(F fn, const Variant& A) {
  // The conversion of A belongs to the single case, so a date function reads a date and IntToStr a
  // 64-bit integer from the same kind of argument.
  switch (fn) {
    case F::IntToStr: return Variant(IntToStr(A.AsInt64()));
    case F::FloatToStr: return Variant(FloatToStr(A.AsDouble()));
    case F::DateToStr: return Variant(DateToStr(A.AsDateTime()));
    case F::TimeToStr: return Variant(TimeToStr(A.AsDateTime()));
    case F::DateTimeToStr: return Variant(DateTimeToStr(A.AsDateTime()));
    case F::BoolToStr: return Variant(BoolToStr(A.AsBoolean()));
    default: break;
  }
  return Variant::Null();
}

// StrToFloat of a number reads the number's text: FloatToStr's fifteen
// digits parsed back. A whole number below 2^53 and a double that is a
// decimal of at most two places below 1e13 (money read from a field) come
// back as they are, so they skip the text; every other number takes it.
bool FloatWithoutText(const Variant& V, double& Out) {
  switch (V.Kind()) {
    // Every 32-bit integer has at most ten digits and is exact as a double, so no range test is
    // needed.
    case varInteger: Out = double(V.AsInt64()); return true;
    case varInt64: {
      const Int64 n = V.AsInt64();
      if (n > (Int64(1) << 53) || n < -(Int64(1) << 53)) return false;
      Out = double(n);
      return true;
    }
    case varDouble: {
      const double x = V.RawDouble();
      // Below 1e13 there are at most thirteen digits before the point, and with two places that
      // makes the fifteen that are printed. The comparison is negated so that NaN, which fails
      // every comparison, also goes through the text; negative zero is sent there too.
      if (!(std::fabs(x) < 1e13) || (x == 0 && std::signbit(x))) return false;
      // x is the double nearest to the decimal n/100, which fifteen digits
      // print exactly and which parses back to x.
      if (x != std::nearbyint(x * 100) / 100) return false;
      // 19.99 gets here, because 1999 divided by 100 gives the same double again. 0.125 does not:
      // 12.5 is rounded to 12, and 0.12 differs from it.
      Out = x;
      return true;
    }
    // Texts and the remaining kinds are converted through their text by the caller.
    default: return false;
  }
}

Variant CallFromText(F fn, const Variant& A) {
  // Handled before the text is made, since avoiding that text is the whole gain of the short way.
  if (fn == F::StrToFloat) {
    double x;
    if (FloatWithoutText(A, x)) return Variant(x);
    return Variant(StrToFloat(A.AsString()));
  }
  const String s = A.AsString();
  switch (fn) {
    case F::StrToInt: return Variant(StrToInt(s));
    case F::StrToInt64: return Variant(static_cast<long long>(StrToInt64(s)));
    case F::StrToFloat: return Variant(StrToFloat(s));
    case F::StrToDate: return Variant::FromDateTime(StrToDate(s));
    case F::StrToTime: return Variant::FromDateTime(StrToTime(s));
    case F::StrToDateTime: return Variant::FromDateTime(StrToDateTime(s));
    case F::StrToBool: return Variant(StrToBool(s));
    default: break;
  }
  return Variant::Null();
}

Variant CallFormat(F fn, TArgs P) {
  switch (fn) {
    case F::Format: {
      // Texts go in whole; Null and array elements raise the conversion
      // error (see VariantToVarRec).
      std::vector<TVarRec> args = VariantToVarRec(Arg(P, 1));
      // The list must stay filled until Format has returned; it is released right after.
      String r = Format(ArgStr(P, 0), args);
      ClearVarRec(args);
      return Variant(std::move(r));
    }
    case F::FormatFloat: return Variant(FormatFloat(ArgStr(P, 0), ArgFloat(P, 1)));
    case F::FormatDateTime: return Variant(FormatDateTime(ArgStr(P, 0), ArgDate(P, 1)));
    case F::FormatMaskText: return Variant(FormatMaskText(ArgStr(P, 0), ArgStr(P, 1)));
    default: break;
  }
  return Variant::Null();
}

Variant CallDate(F fn, TArgs P) {
  switch (fn) {
    case F::EncodeDate: return Variant::FromDateTime(EncodeDate(ArgWord(P, 0), ArgWord(P, 1), ArgWord(P, 2)));
    // A procedure with three results: they go back through the var parameters 1 to 3, and the call
    // itself yields Null.
    case F::DecodeDate: {
      Word y, m, d;
      DecodeDate(ArgDate(P, 0), y, m, d);
      // Widened to int, so the script's variable receives an ordinary Integer value.
      Put(P, 1, Variant(int(y)));
      Put(P, 2, Variant(int(m)));
      Put(P, 3, Variant(int(d)));
      return Variant::Null();
    }
    case F::EncodeTime:
      return Variant::FromDateTime(EncodeTime(ArgWord(P, 0), ArgWord(P, 1), ArgWord(P, 2), ArgWord(P, 3)));
    case F::DecodeTime: {
      Word h, n, s, ms;
      DecodeTime(ArgDate(P, 0), h, n, s, ms);
      // Index 0 is the time that was passed in, so the four parts start at index 1, in the order
      // Hour, Min, Sec, MSec.
      Put(P, 1, Variant(int(h)));
      Put(P, 2, Variant(int(n)));
      Put(P, 3, Variant(int(s)));
      Put(P, 4, Variant(int(ms)));
      return Variant::Null();
    }
    case F::Date: return Variant::FromDateTime(Date());
    case F::Time: return Variant::FromDateTime(Time());
    case F::Now: return Variant::FromDateTime(Now());
    case F::DayOfWeek: return Variant(int(DayOfWeek(ArgDate(P, 0))));
    case F::IsLeapYear: return Variant(IsLeapYear(ArgWord(P, 0)));
    case F::DaysInMonth: {
      // Only months 1..12 have a length.
      const Integer year = ArgInt(P, 0);
      const Integer month = ArgInt(P, 1);
      // Both values are tested as Integers before they are narrowed to Word, where a year of 65536
      // would turn into 0. February 2024 gives 29, while month 13 raises the range error.
      if (month < 1 || month > 12 || year < 0 || year > 65535) fsRangeError();
      return Variant(int(DaysInAMonth(Word(year), Word(month))));
    }
    default: break;
  }
  return Variant::Null();
}

Variant CallString(F fn, TArgs P) {
  switch (fn) {
    case F::Length: {
      const Variant v = Arg(P, 0);
      // Counts the first dimension only: bounds 0 and 4 give 5. Anything that is no array is
      // measured by its text, so the number 123 has length 3.
      if (v.IsArray()) return Variant(VarArrayHighBound(v, 1) - VarArrayLowBound(v, 1) + 1);
      return Variant(int(v.AsString().size()));
    }
    case F::Copy: return Variant(Copy(ArgStr(P, 0), ArgInt(P, 1), ArgInt(P, 2)));
    case F::Pos: return Variant(Pos(ArgStr(P, 0), ArgStr(P, 1)));
    case F::Delete:
    case F::DeleteStr: {
      // Works on a copy of the text; without the Put below, the script's variable would keep its
      // old value.
      String s = ArgStr(P, 0);
      Delete(s, ArgInt(P, 1), ArgInt(P, 2));
      Put(P, 0, Variant(std::move(s)));
      return Variant::Null();
    }
    case F::Insert: {
      // The target is parameter 1 and the inserted text parameter 0, following the order in the
      // declaration.
      String s2 = ArgStr(P, 1);
      const String s = ArgStr(P, 0);
      // Added in 64 bits and checked before memory is reserved, so a text that is too long is
      // refused while the script's variable is still unchanged.
      fsCheckTextLength(Int64(s.size()) + s2.size());
      s2.reserve(s2.size() + s.size());  // grown once, in place
      Insert(s, s2, ArgInt(P, 2));
      Put(P, 1, Variant(std::move(s2)));
      return Variant::Null();
    }
    case F::Uppercase: return Variant(AnsiUpperCase(ArgStr(P, 0)));
    case F::Lowercase: return Variant(AnsiLowerCase(ArgStr(P, 0)));
    case F::Trim: return Variant(Trim(ArgStr(P, 0)));
    case F::NameCase: {
      // Everything in lower case, then a capital at the start and after
      // every blank.
      String s = AnsiLowerCase(ArgStr(P, 0));
      // Only a blank starts a new word: "anna-maria SMITH" becomes "Anna-maria Smith". The test
      // for i == 0 comes first and keeps at(i - 1) from reading before the start.
      for (qsizetype i = 0; i < s.size(); ++i)
        if (i == 0 || s.at(i - 1) == QLatin1Char(' ')) s[i] = s.at(i).toUpper();
      return Variant(std::move(s));
    }
    case F::CompareText: return Variant(AnsiCompareText(ArgStr(P, 0), ArgStr(P, 1)));
    case F::Chr: {
      const Integer code = ArgInt(P, 0);
      // One QChar holds a single UTF-16 unit, so codes above 65535, which need two, raise the
      // range error instead of being cut. Chr(65) gives "A".
      if (code < 0 || code > 0xFFFF) fsRangeError();
      return Variant(String(QChar(char16_t(code))));
    }
    case F::Ord: {
      // The empty text has no first character.
      const String s = ArgStr(P, 0);
      if (s.isEmpty()) fsRangeError();
      // Gives the code of the first UTF-16 unit and ignores the rest of the text: "ABC" gives 65.
      return Variant(int(s.at(0).unicode()));
    }
    case F::SetLength: {
      // The new length is applied to a copy. If a check below raises an error, Put is not reached
      // and the script's variable keeps its old value.
      Variant v = Arg(P, 0);
      const Integer len = ArgInt(P, 1);
      if (len < 0) fsRangeError();
      if (v.IsText()) {
        // A longer text keeps its characters and is filled with blanks.
        String s = v.AsString();
        // Comes before the padding, so no memory is taken for a length that is refused. "abc" set
        // to 5 gets two blanks, and set to 2 it becomes "ab".
        fsCheckTextLength(len);
        if (len <= s.size())
          s.truncate(len);
        else
          s.append(String(len - s.size(), QLatin1Char(' ')));
        // The result is built with the kind of the original, so the variable stays the same kind
        // of text.
        v = Variant::FromText(s, v.Kind());
      } else {
        // Anything else is taken as an array ("Variant is not an array"
        // when it is none).
        fsCheckArrayRedim(v, Int64(len) - 1);
        // The redimension takes the upper bound, not the count: for an array that starts at 0,
        // length 5 means bound 4, and length 0 means bound -1.
        VarArrayRedim(v, len - 1);
      }
      Put(P, 0, v);
      return Variant::Null();
    }
    default: break;
  }
  return Variant::Null();
}

Variant CallMath(F fn, TArgs P) {
  // Answered before the argument is read, because Pi is declared without parameters and has no
  // index 0.
  if (fn == F::Pi) return Variant(3.1415926535897932385);
  // Every other function here takes one number and gets it as a double, so Abs of the integer -5
  // is the floating-point value 5.
  const double x = ArgFloat(P, 0);
  switch (fn) {
    case F::Round: return WholeNumber(x, &Round);
    case F::Trunc: return WholeNumber(x, &Trunc);
    case F::Int: return Variant(Int(x));
    case F::Frac: return Variant(Frac(x));
    case F::Sqrt:
      // std::sqrt would return NaN for a negative number without raising anything, so the error is
      // raised here. A NaN argument fails the comparison and passes through.
      if (x < 0) InvalidFloatOp();
      return Variant(std::sqrt(x));
    // The absolute value of a finite number is finite, so no check of the result is needed; the
    // same is true of the arc tangent below.
    case F::Abs: return Variant(std::fabs(x));
    case F::Sin: return FloatResult(x, std::sin(x));
    case F::Cos: return FloatResult(x, std::cos(x));
    case F::ArcTan: return Variant(std::atan(x));
    case F::Tan: return FloatResult(x, std::sin(x) / std::cos(x));
    // exp(1000) is infinite and raises the overflow. exp(-1000) is too small for a double and
    // simply returns 0.
    case F::Exp: return FloatResult(x, std::exp(x));
    case F::Ln:
      // Zero has to be tested first: its logarithm is minus infinity, which FloatResult would
      // report as an overflow instead of a division by zero.
      if (x == 0) RaiseMsg<EZeroDivide>(SZeroDivide);
      if (x < 0) InvalidFloatOp();
      return FloatResult(x, std::log(x));
    default: break;
  }
  return Variant::Null();
}

Variant CallOther(F fn, TArgs P) {
  switch (fn) {
    case F::VarToStr: return Variant(VarToStr(Arg(P, 0)));
    // The new value goes back through parameter 0. The step of 1 used when a script leaves out the
    // second argument comes from the declaration text, not from this code.
    case F::Inc: Put(P, 0, fsAdd(Arg(P, 0), Arg(P, 1))); return Variant::Null();
    case F::Dec: Put(P, 0, Arg(P, 0) - Arg(P, 1)); return Variant::Null();
    // Leaves the call as an Exception. A try statement with an except part catches it and copies
    // its message to ExceptionMessage.
    case F::RaiseException: throw Exception(ArgStr(P, 0));
    case F::ShowMessage: {
      const String text = VarToStr(Arg(P, 0));
      // Without a handler the text is written to the standard error stream as UTF-8, followed by a
      // line end.
      if (ShowMessageProc()) {
        ShowMessageProc()(text);
      } else {
        std::fputs(text.toUtf8().constData(), stderr);
        std::fputc('\n', stderr);
      }
      return Variant::Null();
    }
    case F::Randomize: {
      // The seed is the system clock, so runs started at different times get different sequences.
      // It reseeds the shared generator and thus affects all scripts of the process.
      const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
      Generator().seed(static_cast<std::mt19937_64::result_type>(ticks));
      return Variant::Null();
    }
    // The shift drops 11 of the 64 bits, and the factor is 2^-53. A double holds 53 bits exactly;
    // with all 64 the highest values would be rounded up to 1.
    case F::Random:
      // 53 random bits: every value is below 1.
      return Variant(double(Generator()() >> 11) * (1.0 / 9007199254740992.0));
    case F::ValidInt: {
      Integer v;
      // Only success counts; the parsed number in v is thrown away. The other two Valid functions
      // work in the same way.
      return Variant(TryStrToInt(VarToStr(Arg(P, 0)), v));
    }
    case F::ValidFloat: {
      double v;
      return Variant(TryStrToFloat(VarToStr(Arg(P, 0)), v));
    }
    case F::ValidDate: {
      // A date value is tested through its date text.
      const Variant a = Arg(P, 0);
      const String text = a.VType() == varDate ? DateToStr(a.AsDateTime()) : VarToStr(a);
      TDateTime v;
      return Variant(TryStrToDate(text, v));
    }
    case F::ExtractFilePath: {
      // Up to and including the last folder separator or drive colon.
      const String name = ArgStr(P, 0);
      // LastDelimiter counts from 1 and returns 0 when it finds nothing, so its result is just the
      // number of characters to keep. "C:\data\a.txt" gives 8 and thus "C:\data\", and "a.txt"
      // gives an empty text.
      return Variant(name.left(LastDelimiter(QStringLiteral("/\\:"), name)));
    }
    case F::CreateOleObject: return VarFromObject(fsCreateOleObject(ArgStr(P, 0)));
    case F::VarArrayCreate: {
      const Variant b = Arg(P, 0);
      // Checked first, since the bounds read below exist only for an array.
      if (!b.IsArray()) VariantErrors::NotAnArray();
      std::vector<int> bounds;
      for (int i = VarArrayLowBound(b, 1); i <= VarArrayHighBound(b, 1); ++i)
        bounds.push_back(VarArrayGet(b, {i}).AsInteger());
      // The list holds a low and a high bound for each dimension, so [0, 9, 1, 3] describes 10 by
      // 3 elements. An odd count would leave a low bound without its partner.
      if (bounds.empty() || bounds.size() % 2 != 0) VariantErrors::ArrayCreateError();
      const Integer typ = ArgInt(P, 1);
      // Only plain element type codes may pass. A code with a flag such as varArray, 8192, lies
      // above the mask of 4095 and is refused before it is narrowed to TVarType.
      if (typ < 0 || typ > varTypeMask) VariantErrors::ArrayCreateError();
      // Done before the creation, so bounds that are refused do not lead to an allocation.
      fsCheckArrayBounds(bounds);
      return VarArrayCreate(bounds, TVarType(typ));
    }
    // The code can be compared with the var constants that the constructor registers, for example
    // 3 for varInteger.
    case F::VarType: return Variant(int(VarType(Arg(P, 0))));
    default: break;
  }
  return Variant::Null();
}

Variant Dispatch(Group g, F fn, TArgs P) {
  // Names every group and has no default, so a compiler can warn when a group is added without a
  // handler.
  switch (g) {
    case gToText: return CallToText(fn, Arg(P, 0));
    case gFromText: return CallFromText(fn, Arg(P, 0));
    case gFormat: return CallFormat(fn, P);
    case gDate: return CallDate(fn, P);
    case gString: return CallString(fn, P);
    case gMath: return CallMath(fn, P);
    case gOther: return CallOther(fn, P);
  }
  return Variant::Null();
}

}  // namespace

// ------------------------------------------------------------ the module

TfsSysFunctions::TfsSysFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  // Types and constants are registered before the functions, because a declaration text looks up
  // its type names and named defaults in the script. A type missing at that point would be taken
  // for a class.
  TfsScript* s = AScript;

  static const struct {
    const char* Name;
    TfsVarType Typ;
  } types[] = {{"Byte", fvtInt},
               {"Word", fvtInt},
               {"Integer", fvtInt},
               {"Longint", fvtInt},
               {"Cardinal", fvtInt},
               {"TColor", fvtInt},
               {"TAlphaColor", fvtInt},
               {"Int64", fvtInt64},
               {"Boolean", fvtBool},
               {"Real", fvtFloat},
               {"Single", fvtFloat},
               {"Double", fvtFloat},
               {"Extended", fvtFloat},
               {"Currency", fvtFloat},
               {"TDate", fvtFloat},
               {"TTime", fvtFloat},
               {"TDateTime", fvtFloat},
               {"Char", fvtChar},
               {"String", fvtString},
               {"Variant", fvtVariant},
               {"Pointer", fvtVariant},
               {"Array", fvtArray},
               {"Constructor", fvtConstructor}};
  // Several names share one value type: Byte, Word and TColor are all plain fvtInt, and the table
  // gives them no range of their own.
  for (const auto& t : types) s->AddType(QString::fromLatin1(t.Name), t.Typ);

  const String boolean = QStringLiteral("Boolean");
  const String variant = QStringLiteral("Variant");
  s->AddConst(QStringLiteral("True"), boolean, Variant(true));
  s->AddConst(QStringLiteral("False"), boolean, Variant(false));
  // nil is the number 0, while Null below is the Null value, so the two are different values to a
  // script.
  s->AddConst(QStringLiteral("nil"), variant, Variant(0));
  s->AddConst(QStringLiteral("Null"), variant, Variant::Null());

  static const struct {
    const char* Name;
    int Value;
  } codes[] = {{"varEmpty", 0},    {"varNull", 1},     {"varSmallint", 2},    {"varInteger", 3},  {"varSingle", 4},
               {"varDouble", 5},   {"varCurrency", 6}, {"varDate", 7},        {"varOleStr", 8},   {"varDispatch", 9},
               {"varError", 10},   {"varBoolean", 11}, {"varVariant", 12},    {"varUnknown", 13}, {"varShortInt", 16},
               {"varByte", 17},    {"varWord", 18},    {"varLongWord", 19},   {"varInt64", 20},   {"varStrArg", 72},
               {"varString", 256}, {"varAny", 257},    {"varTypeMask", 4095}, {"varArray", 8192}, {"varByRef", 16384}};
  const String integer = QStringLiteral("Integer");
  // These let a script name the result of VarType and the element type for VarArrayCreate.
  for (const auto& c : codes) s->AddConst(QString::fromLatin1(c.Name), integer, Variant(c.Value));

  s->Add(QStringLiteral("__StringHelper"), std::make_unique<TfsStringHelper>());
  s->Add(QStringLiteral("__ArrayHelper"),
         std::make_unique<TfsArrayHelper>(QStringLiteral("__ArrayHelper"), -1, fvtVariant, String()));

  // Creates the two text variables that a try statement fills before it runs its except part.
  fsAddProgramVariables(s);

  // In the order of Category.
  static const char* const categories[] = {"ctString", "ctDate", "ctConv", "ctFormat", "ctMath", "ctOther"};
  for (const Entry& e : kFunctions) {
    // Copied into locals so that the lambdas below capture the two values and not the table row.
    const Group g = e.G;
    const F fn = e.Fn;
    if (g == gToText || g == gFromText) {
      // A conversion reads its one argument where the call left it: no
      // array of arguments is made for it (a report converts every field
      // it adds up).
      auto convert = [g, fn](const Variant& A) { return g == gToText ? CallToText(fn, A) : CallFromText(fn, A); };
      // The same converter is registered twice, once behind the general call event and once for
      // the direct call with one argument. Both ways therefore give the same result.
      s->AddOneArgMethod(QString::fromLatin1(e.Syntax),
                         TfsCallMethodNewEvent([convert](TObject*, TClass, const String&, TfsMethodHelper* Caller) {
                           return convert(Caller->GetVParam(0));
                         }),
                         convert, QString::fromLatin1(categories[e.Cat]));
      continue;
    }
    s->AddMethod(
        QString::fromLatin1(e.Syntax),
        TfsCallMethodNewEvent([g, fn](TObject*, TClass, const String&, TfsMethodHelper* Caller) {
          // The object, class and name arguments are ignored, since these functions belong to no
          // object. Caller carries the arguments in and the var results out.
          return Dispatch(g, fn, Caller);
        }),
        QString::fromLatin1(categories[e.Cat]));
  }
}

void fsAddProgramVariables(TfsScript* AScript) {
  // The program's own, also where a parent program has them.
  for (const char* name : {"ExceptionClassName", "ExceptionMessage"}) {
    const String n = QString::fromLatin1(name);
    // Looks in this program alone, not in its parents, so a nested program gets its own pair and
    // its exceptions do not overwrite the parent's texts. A second call for the same program adds
    // nothing.
    if (AScript->FindLocal(n)) continue;
    auto v = std::make_unique<TfsVariable>(n, fvtString, QStringLiteral("String"));
    // Starts as an empty text, so a script can read the variable before any exception has
    // occurred.
    v->SetValue(Variant(String()));
    // Takes the hook that the script has at this moment, so it should be set on the script before
    // this call.
    v->SetOnGetVarValue(AScript->OnGetVarValue);
    AScript->Add(n, std::move(v));
  }
}

std::unique_ptr<TfsRTTIModule> fsCreateSysFunctions(TfsScript* AScript) {
  // The constructor does the whole registration, so the script is filled when this returns. The
  // caller owns the module; the registered lambdas hold only their group and function and do not
  // refer to it.
  return std::make_unique<TfsSysFunctions>(AScript);
}

TfsShowMessageProc fsSetShowMessageProc(TfsShowMessageProc Proc) {
  // The old handler is moved out before the new one goes in and is returned, so a host can put it
  // back later. An empty Proc brings back the output to the standard error stream.
  TfsShowMessageProc old = std::move(ShowMessageProc());
  ShowMessageProc() = std::move(Proc);
  return old;
}
