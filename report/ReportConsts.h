#pragma once
// The report engine's own message texts (English, as the engine shows them)
// and the one way its code raises them: RaiseMsg<E>(SText, args...) from
// platform/rtl/RtlConsts.h. Texts users may see translated go through the
// resource table (Resources.h) instead; the texts here are the engine's fixed
// ones.

#include "platform/rtl/RtlConsts.h"

// Malformed report XML, however it is malformed.
constexpr char SfrxInvalidFileFormat[] = "Invalid file format";
// TfrxWideStrings.Insert / Put outside 0..Count.
constexpr char SfrxWideStringOutOfBounds[] = "Wide String Out of Bounds";
// A component reference that cannot be resolved.
constexpr char SfrxMissing[] = "Missing %1";
// A nesting of elements deeper than the reader follows.
constexpr char SfrxTooDeep[] = "Invalid file format: elements nested deeper than %1 levels";
// The property setter got an enumeration name its type does not have.
constexpr char SfrxInvalidEnumName[] = "Invalid value %1 for property %2";
// A resource stream that is not a complete compressed member.
constexpr char SfrxShortStream[] = "Stream decompress error: the stream is too short";
// The page list of a print range is not a number.
constexpr char SfrxNotANumber[] = "'%1' is not a valid integer value";
// A report expression met where no expression evaluation is attached.
constexpr char SfrxNoExpressions[] = "Expression \"%1\" cannot be evaluated: the report has no expression engine";
// An operation an implementation must supply, called on its abstract base.
constexpr char SfrxAbstractError[] = "Abstract Error: %1 is not implemented";
