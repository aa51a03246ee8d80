#pragma once
// Start-up milestones for measuring the program as a whole process. When the
// environment variable QUORVEL_TIMING is set, each milestone prints one line
// to the standard error stream:
//
//   QUORVEL_TIMING <name> <milliseconds on the monotonic clock>
//
// (CLOCK_MONOTONIC, the same clock a parent process reads, so that it can
// set the times against its own). The milestones of the program:
//   process-start   main() entered
//   application-ready the Qt application object made
//   windows-created the windows and the data module made
//   connected       the database connection open
//   datasets-open   the shared datasets open
//   signin-shown    the sign-in window's first paint
//   signin-accepted the right password was checked
//   orders-painted  the orders grid's first paint with rows
//   order-edit-start      the edit command of an order begins (double click)
//   order-editor-painted  the order editor's first paint after it opened
//   order-list-refreshed  the orders list shows the order after its editor closed
//   intake-act-start      "Акт приемки" chosen in the print menu
//   intake-act-first-page its first page built into the preview
//   intake-act-built      its build ended
//   cash-report-start     "Сформировать" of the cash report
//   cash-report-first-page, cash-report-built  as for the intake act

class QWidget;

// Whether QUORVEL_TIMING is set.
bool TimingEnabled();
// Prints the milestone now (when enabled).
void TimingMilestone(const char* Name);
// Prints the milestone at Widget's first paint for which Ready (when given)
// answers true (when enabled).
void TimingAtFirstPaint(QWidget* Widget, const char* Name, bool (*Ready)() = nullptr);
