#pragma once
// A report that builds itself without the building engine, the way the
// engine fills the page store: pages of a title and rows of text, an
// outline entry per page, an anchor, and optionally a drill-down group whose
// rows show only while the group is open. Each page is told to the preview
// as it is begun.

#include "preview/PreviewPages.h"
#include "report/Bands.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/Report.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <map>

class TTestEngine : public TfrxCustomEngine {
  RTL_CLASS(TTestEngine, TfrxCustomEngine)
 public:
  using TfrxCustomEngine::TfrxCustomEngine;
  bool Run() override;

  int PageCount = 3;
  int RowsPerPage = 5;
  // Called after each page is written (the test's chance to act mid-build).
  std::function<void(int Page)> OnPage;
  // Called after each row is written on its page (mid-page).
  std::function<void(int Page, int Row)> OnRow;
  int Runs = 0;
  // The text of row R of page P ("Row P.R" unless set).
  std::function<String(int P, int R)> RowText;
  // Set by the report: the design objects written on every page.
  TfrxReportPage* Page = nullptr;
  TfrxPageHeader* Header = nullptr;
  TfrxMemoView* Title = nullptr;
  TfrxGroupHeader* Group = nullptr;
  TfrxMasterData* Data = nullptr;
  TfrxMemoView* Memo = nullptr;
};

// The store with its printing, export and drawn pages counted (the printing itself is
// not the preview's).
class TTestPages : public TfrxPreviewPages {
  RTL_CLASS(TTestPages, TfrxPreviewPages)
 public:
  using TfrxPreviewPages::TfrxPreviewPages;
  bool Print() override {
    ++Prints;
    return true;
  }
  bool Export(TObject*) override {
    ++Exports;
    return true;
  }
  void DrawPage(int Index, QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override {
    ++Draws;
    ++DrawsOf[Index];
    TfrxPreviewPages::DrawPage(Index, Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  }
  int Prints = 0, Exports = 0, Draws = 0;
  std::map<int, int> DrawsOf;  // by page index
};

struct TTestReport {
  // WithDrillDown adds a drill-down group header before the rows.
  explicit TTestReport(bool WithDrillDown = false);

  TfrxReport Report{nullptr};
  TTestPages Pages{&Report};
  TTestEngine Engine{&Report};
};

// Answers the search dialog the user opens (Ctrl+F, the magnifier) while
// alive: once it is the active window with its text box focused, types
// Text there and presses Enter, as the user does. A dialog still open
// after 20 seconds is cancelled, so that a test never waits for a user.
class TSearchDialogAnswer {
 public:
  explicit TSearchDialogAnswer(const String& Text);
  // The dialog was there and got the text.
  bool Answered() const { return FAnswered; }

 private:
  QTimer FPoll;
  QElapsedTimer FSince;
  bool FAnswered = false;
};
