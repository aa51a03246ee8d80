#pragma once
// The program's reports read back from their prepared pages: the texts of
// every band, a dump of every prepared object for golden files, and the
// golden files of tests/app/golden.
//
//   fMain->OpenInReport(1);
//   ASSERT_TRUE(fMain->frxInReport->PrepareReport(true));
//   const auto pages = BandLines(fMain->frxInReport);   // pages[0][1] "MasterData1 Акт ...|..."
//   ExpectGolden("intake-1", PreparedDump(fMain->frxInReport));

#include "platform/rtl/Types.h"
#include "tests/app/app_fixture.h"

#include <functional>
#include <vector>

class TfrxCustomPreviewPages;
class TfrxPreviewForm;
class TfrxReport;

// The bands of every prepared page as "Name text|text|..." (the texts of
// the band's memos in order, a final line break dropped); the child bands
// that follow a band on its page add their texts to its line.
std::vector<std::vector<String>> BandLines(TfrxReport* Report);
// The texts of the first band named Band (of any page) split at "|"; empty
// when there is none.
QStringList BandCells(TfrxReport* Report, const String& Band);
// Every prepared page and object: paper, margins, then each band and each
// object with its class, name, box in millimetres, font, alignment, frame,
// fill and text, one line each.
String PreparedDump(TfrxReport* Report);
String PreparedDump(TfrxCustomPreviewPages* Pages);
// Compares Dump with tests/app/golden/<Name>.txt; with QUORVEL_UPDATE_GOLDEN
// set the file is written instead.
void ExpectGolden(const char* Name, const String& Dump);
// The amount as the reports' "#n%2,2m" writes it.
String Money(double Value);
// Runs Show, a command that shows Report in its modal preview window, and
// once the pages are built runs Look with the window, then closes it.
// False when no preview of Report came within the time.
bool LookAtPreview(TfrxReport* Report, const std::function<void()>& Show,
                   const std::function<void(TfrxPreviewForm*)>& Look, int TimeoutMs = 30000);

// The program's tests that look at its reports' previews.
class ReportsTest : public AppTest {
 protected:
  // "Отчеты" clicked on the main window's menu bar, the period From to To
  // typed into the dialog's pickers and "Сформировать" clicked: Look runs
  // with the cash report's preview once built, then the dialog is closed.
  // False when no preview came.
  static bool LookAtCashReport(TDateTime From, TDateTime To, const std::function<void(TfrxPreviewForm*)>& Look);
};
