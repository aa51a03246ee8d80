#pragma once
// Programs of a given size in each of the four languages, for measuring the
// front end: routines with locals, loops, conditions, expressions and calls
// (about twelve lines each), or short assignments one after the other.
//
//   const String text = ScriptShapes::Routines(ScriptShapes::kLanguages[0], 10000);

#include "platform/rtl/Types.h"

#include <QString>

namespace ScriptShapes {

struct TLanguage {
  const char* Name;
  const char* Head;     // before the routines
  const char* Routine;  // one routine, %1 its number
  const char* Main;     // after the routines
  const char* Nest;     // %1: a bracketed expression nested as deep as asked
  // Short statements: before them, one of them, after them.
  const char* ShortHead;
  const char* Short;
  const char* ShortTail;
  // Declarations of variables: one (%1 its number), after them.
  const char* Declaration;
  const char* DeclarationsTail;
  // One declaration of many variables: before the names, after them.
  const char* ManyNamesHead;
  const char* ManyNamesTail;
};

inline const TLanguage kLanguages[] = {
    {"RovaduDadudo", "var total: Integer;\r\n",
     "function Step%1(a, b: Integer): Integer;\r\nvar i, k: Integer;\r\nbegin\r\n  k := a * 2 + b mod 3;\r\n"
     "  for i := 1 to 3 do\r\n    if (i > 1) and (k <> 0) then\r\n      k := k + i\r\n    else\r\n      k := k - 1;\r\n"
     "  while k > 100 do k := k - 7;\r\n  Result := k\r\nend;\r\n",
     "begin\r\n  total := Step0(1, 2)\r\nend.\r\n", "var x: Integer;\r\nbegin\r\n  x := %1\r\nend.\r\n",
     "var x: Integer;\r\nbegin\r\n", "x:=1;", "\r\nend.", "var v%1: Integer;\r\n", "begin end.", "var ",
     ": Integer;\r\nbegin end."},
    {"V++Irovov", "int total;\r\n",
     "int Step%1(int a, int b)\r\n{\r\n  int i, k;\r\n  k = a * 2 + b % 3;\r\n  for (i = 1; i <= 3; i++)\r\n"
     "    if ((i > 1) && (k != 0))\r\n      k = k + i;\r\n    else\r\n      k = k - 1;\r\n"
     "  while (k > 100) k = k - 7;\r\n  return k;\r\n}\r\n",
     "{\r\n  total = Step0(1, 2);\r\n}\r\n", "{\r\n  int x;\r\n  x = %1;\r\n}\r\n", "int x;\r\n{\r\n", "x=1;", "\r\n}",
     "int v%1;\r\n", "{}", "int ", ";\r\n{}"},
    {"DozuvUzizuv", "Dim total\r\n",
     "Function Step%1(a, b)\r\n  Dim i, k\r\n  k = a * 2 + b Mod 3\r\n  For i = 1 To 3\r\n"
     "    If (i > 1) And (k <> 0) Then\r\n      k = k + i\r\n    Else\r\n      k = k - 1\r\n    End If\r\n"
     "  Next\r\n  Return k\r\nEnd Function\r\n",
     "total = Step0(1, 2)\r\n", "Dim x\r\nx = %1\r\n", "Dim x\n", "x=1\n", "", "Dim v%1\r\n", "", "Dim ", "\r\n"},
    {"JScript", "var total;\r\n",
     "function Step%1(a, b)\r\n{\r\n  var i, k;\r\n  k = a * 2 + b % 3;\r\n  for (i = 1; i <= 3; i++)\r\n"
     "    if ((i > 1) && (k != 0))\r\n      k = k + i;\r\n    else\r\n      k = k - 1;\r\n"
     "  while (k > 100) k = k - 7;\r\n  return k;\r\n}\r\n",
     "total = Step0(1, 2);\r\n", "var x;\r\nx = %1;\r\n", "", "x=1;", "", "var v%1;\r\n", "", "var ", ";\r\n"},
};

// Routines up to about Lines lines.
inline String Routines(const TLanguage& L, int Lines) {
  const String routine = QString::fromLatin1(L.Routine);
  const int perRoutine = int(routine.count(QLatin1Char('\n')));
  String text = QString::fromLatin1(L.Head);
  for (int r = 0; r * perRoutine < Lines; ++r) text += routine.arg(r);
  return text + QString::fromLatin1(L.Main);
}

// Count short statements.
inline String ShortStatements(const TLanguage& L, int Count) {
  return QString::fromLatin1(L.ShortHead) + QString::fromLatin1(L.Short).repeated(Count) +
         QString::fromLatin1(L.ShortTail);
}

// Count declarations of variables of distinct names.
inline String Declarations(const TLanguage& L, int Count) {
  const String one = QString::fromLatin1(L.Declaration);
  String text;
  for (int i = 0; i < Count; ++i) text += one.arg(i);
  return text + QString::fromLatin1(L.DeclarationsTail);
}

// One declaration of Count variables of distinct names (of a length a
// program's names have).
inline String ManyNames(const TLanguage& L, int Count) {
  String text = QString::fromLatin1(L.ManyNamesHead);
  for (int i = 0; i < Count; ++i) text += (i ? QStringLiteral(", total") : QStringLiteral("total")) + String::number(i);
  return text + QString::fromLatin1(L.ManyNamesTail);
}

// A bracketed expression nested Depth deep.
inline String Nested(const TLanguage& L, int Depth) {
  return QString::fromLatin1(L.Nest).arg(QString(Depth, QLatin1Char('(')) + QLatin1Char('1') +
                                         QString(Depth, QLatin1Char(')')));
}

}  // namespace ScriptShapes
