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
// A picture's file link naming a file that holds no picture.
constexpr char SfrxNotAPicture[] = "The file \"%1\" holds no picture";
// A text object's text cut at its bounds (MemoView.h): the object, the size
// given and the bound.
constexpr char SfrxMemoTooManyLines[] =
    "%1: the text has %2 lines, more than the %3 a text object keeps; the rest is left out";
constexpr char SfrxMemoTooLong[] =
    "%1: the text is %2 characters long, more than the %3 a text object keeps; the rest is left out";
// Objects of one file named as an earlier one: kept under new names.
constexpr char SfrxDuplicateNames[] = "Name \"%1\" is given to %2 more objects of the file; they are kept under new names";
// A tag longer than the reader takes (a file's tags: 64 MB): it stops
// reading at the bound.
constexpr char SfrxTagTooLong[] = "Invalid file format: a tag is longer than the %1 bytes allowed";
// A nesting of elements deeper than the reader follows.
constexpr char SfrxTooDeep[] = "Invalid file format: elements nested deeper than %1 levels";
// The property setter got an enumeration name its type does not have.
constexpr char SfrxInvalidEnumName[] = "Invalid value %1 for property %2";
// A resource stream that is not a complete compressed member.
constexpr char SfrxShortStream[] = "Stream decompress error: the stream is too short";
// The page list of a print range is not a number.
constexpr char SfrxNotANumber[] = "'%1' is not a valid integer value";
// One data source given to two levels of a build (the engine's checks).
constexpr char SfrxSameReportPageDataSet[] = "Cannot use the same dataset for Report.DataSet and Page.DataSet";
constexpr char SfrxSameReportBandDataSet[] = "Cannot use the same dataset for Report.DataSet and Band.DataSet";
constexpr char SfrxSamePageBandDataSet[] = "Cannot use the same dataset for Page.DataSet and Band.DataSet";
// A build asked of a report that has no store of prepared pages.
constexpr char SfrxNoPreviewPages[] = "The report %1 has no store of prepared pages";
// A report variable whose value leads back to itself.
constexpr char SfrxVariableLoop[] = "The report variable %1 refers to itself";
// A data source that cannot step back to the last row of a closing group:
// the group's footer would show the next group's row, and is left out.
constexpr char SfrxNoPrior[] =
    "%1: the data source %2 cannot go back to the last row of the group, its footer is left out (%3)";
// An operation an implementation must supply, called on its abstract base.
constexpr char SfrxAbstractError[] = "Abstract Error: %1 is not implemented";
// A template that is already being loaded further up the chain of templates.
constexpr char SfrxTemplateLoop[] = "Template %1 inherits from itself";
constexpr char SfrxTemplateMissing[] = "Template %1 not found";
// A band whose objects lie on one another in more ways than a build
// compares to move them as they grow (kMaxShiftTreeWork).
constexpr char SfrxShiftTreeRefused[] =
    "%1: its objects lie on one another in too many ways to move with those that grow; they keep their places";
// A template past the longest chain of templates (kMaxTemplateChain).
constexpr char SfrxTemplateTooDeep[] = "Template %1 is not loaded: templates inherit from one another at most %2 deep";
// A report file that could not be written completely (the old file stays).
constexpr char SfrxCannotSave[] = "Cannot save the report into %1: %2";
