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
constexpr char SInvalidColor[] = "'%1' is not a valid colour";
// A shortcut, a cursor or another value that has none.
constexpr char srNone[] = "(None)";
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

constexpr char SAbstractClassInstance[] = "Cannot create an instance of abstract class %1";
constexpr char SAbstractError[] = "Abstract Error";
constexpr char SArgumentMissing[] = "No argument for format '%1'";
constexpr char SCannotWriteVariant[] = "Cannot write a variant of type (%1)";
constexpr char SClassHasNoProperty[] = "%1 has no property %2";
constexpr char SClassNotFound[] = "Class %1 not found";
constexpr char SCodePageNotSupported[] = "Code page %1 is not supported";
constexpr char SComponentOwnsItself[] = "A component cannot own itself";
constexpr char SComponentOwnsOwner[] = "A component cannot own its own owner";
constexpr char SDuplicateClass[] = "A class named %1 already exists";
constexpr char SFCreateError[] = "Cannot create file \"%1\". %2";
constexpr char SFOpenError[] = "Cannot open file \"%1\". %2";
constexpr char SFileReadError[] = "Cannot read file \"%1\". %2";
constexpr char SFileSizeError[] = "Cannot change the size of \"%1\"";
// A file named by outside input, read with a bound (RegularFile.h).
constexpr char SFileTooLarge[] = "The file \"%1\" is larger than the %2 bytes allowed";
constexpr char SIniInvalidSection[] = "Invalid section name \"%1\"";
constexpr char SIniInvalidValueName[] = "Invalid value name \"%1\"";
constexpr char SIniValueLineBreak[] = "The value of %1 contains a line break";
constexpr char SIniWriteError[] = "Unable to write to %1";
constexpr char SInvalidComponentName[] = "'%1' is not a valid component name";
constexpr char SInvalidDate[] = "'%1' is not a valid date";
constexpr char SInvalidDateTimeParts[] = "Invalid date and time: %1-%2-%3 %4:%5:%6.%7";
constexpr char SInvalidFormat[] = "Format '%1' invalid or incompatible with argument";
constexpr char SInvalidPropertyName[] = "'%1' is not a valid property name";
constexpr char SInvalidPropertyType[] = "Invalid property type: %1";
constexpr char SInvalidStreamPosition[] = "Invalid stream position (%1)";
constexpr char SInvalidStreamSize[] = "Invalid stream size (%1)";
constexpr char SInvalidTime[] = "'%1' is not a valid time";
constexpr char SMd5NotAvailable[] = "MD5 is not available";
constexpr char SNameTooLong[] = "Name too long for the stream: %1";
// The reason of SFOpenError for a folder, a device, a pipe or a socket.
constexpr char SNotARegularFile[] = "It is not a regular file";
constexpr char SNoFilerStream[] = "No stream for the filer";
constexpr char SNoPropInfo[] = "Property does not exist";
constexpr char SNoSourceStream[] = "No source stream to copy from";
constexpr char SNotCollectionItemClass[] = "%1 is not a collection item class";
constexpr char SOperationAborted[] = "Operation aborted";
constexpr char SPropertyIndexCount[] = "Property %1 takes %2 index(es), not %3";
constexpr char SPropertyNotInParents[] = "Property %1 does not exist in the parents of %2";
constexpr char SPropertyNotReadableFromText[] = "Property %1 cannot be read from text";
constexpr char SPropertyNotWritableAsText[] = "Property %1 cannot be written as text";
constexpr char SPropertyOfNil[] = "Cannot access property %1 of a nil object";
constexpr char SPropertyPublishedTwice[] = "Property %1 of %2 is published twice";
constexpr char SRegisterNilClass[] = "Cannot register a nil class";
constexpr char SSetElementNoName[] = "Set element %1 has no name";
constexpr char SStreamSizeFixed[] = "%1 cannot change its size";

// Variants (VariantCore.cpp).
constexpr char SVarTypeCastError[] = "Could not convert variant of type (%1) into type (%2)";
constexpr char SVarOverflowError[] = "Overflow while converting variant of type (%1) into type (%2)";
constexpr char SVarInvalidOp[] = "Invalid variant operation";
constexpr char SVarArithmeticOverflow[] = "Arithmetic overflow";
constexpr char SVarBadIndex[] = "Variant or safe array index out of bounds";
constexpr char SVarArrayCreateError[] = "Error creating variant or safe array";
constexpr char SVarNotAnArray[] = "Variant is not an array";
// The input mask of a masked edit refuses the text.
constexpr char SMaskEditErr[] = "Invalid input value.  Use escape key to abandon changes";
// The registry (Registry.cpp): %1 the key or value name.
constexpr char SRegCreateFailed[] = "Failed to create key %1";
constexpr char SRegSetDataFailed[] = "Failed to set data for '%1'";
constexpr char SRegInvalidValueName[] = "Invalid value name '%1'";
constexpr char SInvalidRegType[] = "Invalid data type for '%1'";
constexpr char SRegGetDataFailed[] = "Failed to get data for '%1'";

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
