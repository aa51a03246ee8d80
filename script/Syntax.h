#pragma once
// Registration syntax and value conversion: the declaration texts with which
// hosts register routines and methods, the type compatibility rules of the
// compiler, literal texts to values, position texts to points.

#include "platform/rtl/SysUtils.h"
#include "script/Items.h"
#include "script/Tokenizer.h"

#include <vector>

// Parses a declaration such as "procedure Inc(var i: Integer; incr: Integer = 1)"
// or "macrofunction SUM(Expr: Variant; Band: Variant = 0): Variant" into a
// routine descriptor: name, result type, macro flag and one TfsParamItem per
// parameter. Text that does not follow the syntax yields whatever was read.
std::unique_ptr<TfsCustomVariable> ParseMethodSyntax(const String& Syntax, TfsScript* Script);

// The value type of the item named TypeName in Script's scope chain;
// fvtClass when there is none.
TfsVarType StrToVarType(const String& TypeName, TfsScript* Script);
// Both names are bound classes of Script and Class2's class is Class1's or
// derives from it.
bool ClassesCompatible(const String& Class1, const String& Class2, TfsScript* Script);
// The operand rule: may T2 meet T1 in an operation?
bool TypesCompatible(const TfsTypeRec& Type1, const TfsTypeRec& Type2, TfsScript* Script);
// The assignment rule: as TypesCompatible, but an Integer target never takes
// a floating source.
bool AssignCompatible(TfsCustomVariable* Target, TfsCustomVariable* Source, TfsScript* Script);

// A literal text as the tokenizer returns it: '' -> Null, 'text' -> the
// text between the outer apostrophes, integers (decimal or $hex) -> Integer
// when they fit 32 bits, Int64 beyond, reals -> Double ("." is the decimal
// point whatever the locale).
Variant ParserStringToVariant(const String& Text);

// Native argument lists (for Format and event arguments).
// An argument entry as a value: integers, Booleans, characters, floats,
// texts, 64-bit integers and currency keep their value; pointers and
// character pointers give Null.
Variant VarRecToVariant(const TVarRec& Entry);
// The elements 0..high of a Variant array as an argument list. Texts are
// kept whole; Empty is the integer 0; Null, arrays and anything else that
// is no plain value raise the Variant conversion error.
std::vector<TVarRec> VariantToVarRec(const Variant& Array);
// Releases an argument list made by VariantToVarRec.
void ClearVarRec(std::vector<TVarRec>& List);

// "line:column" -> X = column, Y = line; "" -> (0, 0). Raises the integer
// conversion error for a malformed text.
TPoint fsPosToPoint(const String& Text);
