#pragma once
// The preview library's own message texts (English, as the libraries' own
// dialogs show them), raised with RaiseMsg<E>(SText, args...) from
// platform/rtl/RtlConsts.h. Texts that reports may translate go through the
// report's resource table instead.

#include "platform/rtl/RtlConsts.h"

// Split and join modes: the sheet left after margins and splicing strip.
constexpr char SfrxSheetTooSmall[] = "The sheet has no room to print on: %1 mm of usable length";
// A page or sheet whose size is no positive number of millimetres.
constexpr char SfrxBadPaperSize[] = "Invalid paper size: %1 mm";
// More pieces along one side than a print run takes.
constexpr char SfrxTooManyPieces[] = "A page of %1 mm would need more than %2 sheets of %3 mm";
// More pieces in all than a print run takes.
constexpr char SfrxTooManySheets[] = "A page of %1 x %2 mm would need more than %3 sheets of %4 x %5 mm";
// Printing on a printer that could not be set up.
constexpr char SfrxPrinterNotValid[] = "Printer selected is not valid";
