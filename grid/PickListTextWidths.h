// The widths of the cell editor's pick-list texts. A pick list is as wide as
// its widest text, measured exactly as Qt measures a text in the list's font
// (QFontMetrics::horizontalAdvance). Measuring is the costly part of a long
// list, so the widths measured in a font are kept for the next drop-down,
// each distinct text is measured once, and a long run of new texts is
// measured on a few threads at once, each with a font of its own.
#pragma once

#include "platform/rtl/Types.h"

#include <QFont>

#include <memory>

class TStrings;

// The width of the widest of Texts in Font (0 for none). The widths of texts
// measured before in the same font are taken from the store, the others are
// measured and kept. Threads: the threads to look up and measure on, the
// calling one included; below 1, as many as suit the list (one for a short
// list). The result is the same for any Threads. Called from the GUI thread.
int PickListWidestTextWidth(const QFont& Font, const TStrings* Texts, int Threads = 0);

// Measuring started ahead: the constructor hands the texts to helper threads
// at once, Widest measures what they have not taken yet on the calling
// thread and waits for the rest. The store is the one thing the helpers
// touch, and only until Widest returns, which the destructor makes sure of.
// Count: the first texts to measure (below 0, all).
struct TPickListWidthRun;
class TPickListWidthMeasure {
 public:
  TPickListWidthMeasure(const QFont& Font, const TStrings* Texts, int Count = -1, int Threads = 0);
  ~TPickListWidthMeasure();
  TPickListWidthMeasure(const TPickListWidthMeasure&) = delete;
  TPickListWidthMeasure& operator=(const TPickListWidthMeasure&) = delete;
  int Widest();

 private:
  QFont FFont;
  std::shared_ptr<TPickListWidthRun> FRun;
};

// Starts measuring the first Count of Texts (below 0, all) in Font on helper
// threads ahead of a drop-down, when they are many; the next drop-down in
// that font takes what is left and waits for the rest. Cancels what is left
// of a run started ahead before. The helpers hold copies of the texts and
// the font: the list and its control may change or go meanwhile.
void MeasurePickListTextsAhead(const QFont& Font, const TStrings* Texts, int Count = -1);

// Cancels what is left of a run started ahead and waits for the texts its
// helpers are measuring.
void CancelPickListMeasureAhead();

// True, with the width in Width, when the store holds Text's width in Font.
bool PickListKnownTextWidth(const QFont& Font, const String& Text, int& Width);

// Empties the store (a run started ahead is cancelled).
void ForgetPickListTextWidths();

// The threads a long list is measured on, the calling one included.
int PickListMeasureThreads();
