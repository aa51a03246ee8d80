#pragma once
// The runtime library's messages, and the one way the project raises an error
// from a message table. Every library keeps its texts in a table like this
// one (`<Library>Consts.h`) and raises them with RaiseMsg; a text that more
// than one library shows (the list index error) lives here.
//
//   RaiseMsg<EListError>(SListIndexError, Index);
//
// Placeholders are %1, %2, ... filled in order.

#include "platform/rtl/Exception.h"

#include <utility>

constexpr char SListIndexError[] = "List index out of bounds (%1)";
constexpr char SListCountError[] = "List count out of bounds (%1)";
constexpr char SListCapacityError[] = "List capacity out of bounds (%1)";
constexpr char SSortedListError[] = "Operation not allowed on sorted list";
constexpr char SDuplicateString[] = "String list does not allow duplicates";
constexpr char SInvalidPropertyValue[] = "Invalid property value";
constexpr char SUnknownProperty[] = "Property %1 does not exist";
constexpr char SPropertyReadOnly[] = "Property %1 is read-only";
constexpr char SInvalidStreamFormat[] = "Invalid stream format";
constexpr char SReadError[] = "Stream read error";
constexpr char SWriteError[] = "Stream write error";
constexpr char SInvalidCast[] = "Invalid class typecast";
constexpr char SInvalidOp[] = "Invalid floating point operation";
constexpr char SOverflow[] = "Floating point overflow";
constexpr char SZeroDivide[] = "Floating point division by zero";
constexpr char SDivByZero[] = "Division by zero";
constexpr char SDateEncodeError[] = "Invalid argument to date encode";
constexpr char STimeEncodeError[] = "Invalid argument to time encode";
constexpr char SInvalidInteger[] = "'%1' is not a valid integer value";
constexpr char SInvalidFloat[] = "'%1' is not a valid floating point value";
constexpr char SInvalidDateTime[] = "'%1' is not a valid date and time";
constexpr char SInvalidBoolean[] = "'%1' is not a valid boolean value";
constexpr char SComponentNameExists[] = "A component named %1 already exists";
constexpr char SAssignError[] = "Cannot assign a %1 to a %2";

// Msg with its placeholders filled by Args (anything QString::arg takes), in
// one pass: a "%2" inside the first argument (a filter text, a file name)
// stays as it is.
template <typename... A>
String RtlMsg(const char* Msg, const A&... Args) {
  const String s = String::fromUtf8(Msg);
  if constexpr (sizeof...(A) == 0)
    return s;
  else if constexpr (sizeof...(A) == 1)
    return s.arg(Args...);
  else
    return s.arg(QStringLiteral("%1").arg(Args)...);
}

// Raises E with Msg filled by Args.
template <typename E, typename... A>
[[noreturn]] void RaiseMsg(const char* Msg, const A&... Args) {
  throw E(RtlMsg(Msg, Args...));
}

// EListError (or E) "List index out of bounds (Index)".
template <typename E = EListError>
[[noreturn]] void ListIndexError(qint64 Index) {
  RaiseMsg<E>(SListIndexError, Index);
}
