#pragma once
// The script engine's messages, each written once.
//
// Run-time texts are constants raised with RaiseMsg (platform/rtl/RtlConsts.h;
// placeholders %1, %2 filled in order):
//
//   RaiseMsg<EfsError>(SfsUnknownEvent, Name);
//
// The compiler's texts are a table the host may replace (fsMessages(), for
// translated compiler messages); the table starts from the constants below
// where a text is shared with the run time.

#include "platform/rtl/RtlConsts.h"

constexpr char SfsRangeError[] = "Range check error";
constexpr char SfsIntOverflow[] = "Integer overflow";
constexpr char SfsInvalidFileFormat[] = "Invalid file format";
constexpr char SfsClassRequired[] = "Class type required";
constexpr char SfsLangNotFound[] = "Language '%1' not found";
constexpr char SfsSyntaxError[] = "Syntax error";
constexpr char SfsStatementExpected[] = "Statement expected";
constexpr char SfsNotEnoughParams[] = "Not enough actual parameters";
constexpr char SfsTooManyParams[] = "Too many actual parameters";
constexpr char SfsUnknownEvent[] = "Unknown event: '%1'";
constexpr char SfsUnknownOperator[] = "Unknown operator: '%1'";
constexpr char SfsClassNotAValue[] = "Class %1 cannot be used as a value: call its constructor";
constexpr char SfsLateBindingNeedsFrontEnd[] = "Late binding needs the language front end";
constexpr char SfsNotAnInteger[] = "'%1' is not a valid integer value";
constexpr char SfsNotAFloat[] = "'%1' is not a valid floating point value";
constexpr char SfsCannotOpenFile[] = "Cannot open file \"%1\". %2";
constexpr char SfsInvalidClassString[] = "Invalid class string";
constexpr char SfsStackOverflow[] = "Stack overflow";
// The bounds of a script's values (ValueBounds.h).
constexpr char SfsTextTooLong[] = "Text too long: %1 characters, more than the %2 a script may make";
constexpr char SfsArrayTooLarge[] = "Array too large: %1 elements take %2 bytes, more than the %3 a script may make";
constexpr char SfsOutOfMemory[] = "Out of memory";
// The script XML classes (the classes module).
constexpr char SfsXMLRootOwned[] = "The root of an XML document goes with its document: it cannot be freed or moved";
constexpr char SfsXMLItemInItself[] = "An XML element cannot be added to itself or to one of its own elements";

// ERangeError "Range check error".
[[noreturn]] inline void fsRangeError() { RaiseMsg<ERangeError>(SfsRangeError); }

// ---- compiler messages (process-wide texts; a host may replace them)

struct TfsCompilerMessages {
  String SLangNotFound = String::fromUtf8(SfsLangNotFound);
  String SInvalidLanguage = QStringLiteral("Invalid language definition");
  String SIdRedeclared = QStringLiteral("Identifier redeclared: ");
  String SUnknownType = QStringLiteral("Unknown type: ");
  String SIncompatibleTypes = QStringLiteral("Incompatible types");
  String SIdUndeclared = QStringLiteral("Undeclared identifier: ");
  String SClassRequired = String::fromUtf8(SfsClassRequired);
  String SIndexRequired = QStringLiteral("Index required");
  String SStringError = QStringLiteral("Strings doesn't have properties or methods");
  String SClassError = QStringLiteral("Class %1 does not have a default property");
  String SArrayRequired = QStringLiteral("Array type required");
  // %1: the type's name ("array[1]" names the type, not an array).
  String STypeNotAValue = QStringLiteral("Type %1 cannot be used as a value");
  String SVarRequired = QStringLiteral("Variable required");
  String SNotEnoughParams = String::fromUtf8(SfsNotEnoughParams);
  String STooManyParams = String::fromUtf8(SfsTooManyParams);
  String SLeftCantAssigned = QStringLiteral("Left side cannot be assigned to");
  String SForError = QStringLiteral("For loop variable must be numeric variable");
  String SEventError = QStringLiteral("Event handler must be a procedure");
  String STooDeeplyNested = QStringLiteral("Too deeply nested");
  // %1: the limit, fsMaxSourceLength.
  String STooLarge = QStringLiteral("Script too large: more than %1 characters");
  String SExpressionTooLarge = QStringLiteral("Expression too large");
};
inline TfsCompilerMessages& fsMessages() {
  static TfsCompilerMessages messages;
  return messages;
}
