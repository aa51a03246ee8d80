#pragma once
// The incremental search of a data grid: whether a search runs, its text,
// the pause after which it ends and whether the timer that ends it runs,
// and the record a search from the first record last stopped on with the
// text it matched (a longer text typed there can only match that record or
// a later one, so the next step starts from it). The grid owns it
// (TCustomDBGridEh::IncSearch); the grid's search steps hand over to it.
#include "grid/DBGridParamsHost.h"
#include "platform/data/DBTypes.h"
#include "platform/rtl/Types.h"

class TCustomDBGridEh;

class TDBGridIncSearchEh {
 public:
  explicit TDBGridIncSearchEh(TCustomDBGridEh& AGrid);
  ~TDBGridIncSearchEh();
  TDBGridIncSearchEh(const TDBGridIncSearchEh&) = delete;
  TDBGridIncSearchEh& operator=(const TDBGridIncSearchEh&) = delete;

  TCustomDBGridEh& Grid() const { return FGrid; }
  // A search step is running (its own record moves do not end the search).
  bool Stepping() const { return FStepping; }
  // A search runs, with its text; the pause after which it ends
  // (milliseconds after the last step) and whether its timer runs.
  bool Searching() const { return FInplaceSearching; }
  const String& Text() const { return FInplaceSearchText; }
  int TimeOut() const { return FInplaceSearchTimeOut; }
  bool TimerActive() const { return FInplaceSearchTimerActive; }
  // The grid's SetInplaceSearchState.
  void SetState(bool Searching, const String& Text) {
    FInplaceSearching = Searching;
    FInplaceSearchText = Text;
  }
  // Backspace: the text's last character (a whole surrogate pair) goes.
  void DropLastChar();

  // The grid's StartInplaceSearch, StopInplaceSearch, StartInplaceSearchTimer
  // and StopInplaceSearchTimer.
  void Start(const String& ss, int TimeOut, TLocateTextDirectionEh Direction);
  void Stop();
  void StartTimer();
  void StopTimer();

 private:
  TCustomDBGridEh& FGrid;
  bool FInplaceSearching = false;
  String FInplaceSearchText;
  // Milliseconds after the last step (timer 2).
  int FInplaceSearchTimeOut = 1500;
  bool FInplaceSearchTimerActive = false;
  bool FStepping = false;
  // The first match of the last search from the first record (an empty
  // text: none).
  TBookmark FFirstMatchBookmark;
  String FFirstMatchText;
};
