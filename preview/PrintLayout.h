#pragma once
// The arithmetic of printing prepared pages, apart from any printer: which
// page a print position stands for, which pages odd/even printing keeps,
// and how many sheets cover a page (split mode) or how many pages share a
// sheet (join mode). Lengths are millimetres.
//
//   std::vector<int> list = frxPrintPageList("3,1", 5);    // {3, 1}
//   frxPrintPageIndex(list, 0, 5);                          // 2
//   frxSplitPage(297, 420, 210, 297);                       // 1 x 2, turned
//
// Sizes that cannot be split (a sheet of no usable length, a page of no
// size, more pieces than a printer takes) raise EfrxPrintError.

#include "platform/rtl/Exception.h"
#include "report/Options.h"

#include <vector>

// A page that cannot be laid out on the printer's sheet.
RTL_DECLARE_EXCEPTION(EfrxPrintError, Exception)
// Stops a running export; the export ends without an error message.
RTL_DECLARE_EXCEPTION(EExportTerminated, EAbort)

// The most pieces a page is split into along one side (and the most pages
// joined along one side of a sheet).
constexpr int frxMaxSplitPieces = 1000;
// The most sheets one page is split into (and the most pages on a sheet).
constexpr int frxMaxSplitSheets = 1000;
// A length within this many millimetres of a whole number of pieces counts
// as that number.
constexpr double frxSplitTolerance = 11;

// The page numbers (1-based) of a page list such as "1,3,5-12" for a
// document of Total pages, in the order written, each page once (see
// frxPageRanges): never more than Total numbers; empty for all pages. A
// list that names no page of the document gives the one number 0, which
// names none. Raises EConvertError for a piece that is not a number.
std::vector<int> frxPrintPageList(const String& PageNumbers, int Total);
// The page index of print position Position: the position itself without a
// list, else the list's page number minus 1; -1 when that is no page.
int frxPrintPageIndex(const std::vector<int>& List, int Position, int PageCount);
// Number of print positions: the list's length, or the page count.
int frxPrintPositionCount(const std::vector<int>& List, int PageCount);
// Whether page Index (0-based) is printed with the odd/even choice: the
// test is on the page number, not on the position.
bool frxPrintPageWanted(int Index, TfrxPrintPages Pages);

// Pieces of sheet length S that cover length V.
int frxTrySplit(double V, double S);

struct TfrxSplit {
  int X = 1;            // pieces across
  int Y = 1;            // pieces down
  bool Rotate = false;  // the sheet is turned
};
// How sheets C x D cover a page A x B: the count with the sheet upright and
// turned; the turned sheet only when it needs fewer pieces. More than
// frxMaxSplitSheets pieces are refused.
TfrxSplit frxSplitPage(double A, double B, double C, double D);

// A page stretched onto a sheet: the factors in each direction and the
// smaller one (the text scale).
struct TfrxSheetScale {
  double X = 1, Y = 1, Text = 1;
};
TfrxSheetScale frxScaleToSheet(double PageWidth, double PageHeight, double SheetWidth, double SheetHeight);
