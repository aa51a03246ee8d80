#include "grid/LocateDatasetText.h"

#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridParams.h"
#include "platform/data/DataSet.h"
#include "platform/data/InMemoryDataSet.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Input that reaches the program while a walk runs is held back and handed
// on, in its order, when the walk is over: the walk only looks whether Esc
// was pressed. The window system's queue is read at most every 20 ms.
class TWalkInputWatchEh : public QObject {
 public:
  TWalkInputWatchEh() {
    qApp->installEventFilter(this);
    FSinceLook.start();
  }
  ~TWalkInputWatchEh() override {
    qApp->removeEventFilter(this);
    for (auto& held : FHeld)
      if (held.Receiver) QCoreApplication::postEvent(held.Receiver, held.Event.release());
  }
  bool EscapePressed() {
    // The clock is read every few dozen records (a record costs far less).
    if (++FCalls % 32 != 0) return FEscape;
    if (!FEscape && FSinceLook.elapsed() >= 20) {
      FSinceLook.restart();
      if (OnLook) OnLook(true);
      QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
      if (OnLook) OnLook(false);
    }
    return FEscape;
  }

  // Called before (true) and after (false) the events that came meanwhile
  // are handled (a repaint among them reads the dataset).
  std::function<void(bool Before)> OnLook;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::ShortcutOverride:
        // The key comes as a key press (held below), never as a shortcut.
        Event->accept();
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) FEscape = true;
        [[fallthrough]];
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
      case QEvent::TabletMove:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        FHeld.push_back({QPointer<QObject>(Watched), std::unique_ptr<QEvent>(Event->clone())});
        return true;
      default: return false;
    }
  }

 private:
  struct THeldEvent {
    QPointer<QObject> Receiver;
    std::unique_ptr<QEvent> Event;
  };
  std::vector<THeldEvent> FHeld;
  QElapsedTimer FSinceLook;
  unsigned FCalls = 0;
  bool FEscape = false;
};

// The state of one walk: the columns searched, the current column and the
// current selected row, the end flags of a selection walk. A walk over all
// the records of a dataset that holds them in memory reads them in place
// (InPlace) and moves the cursor once, to the record found; any other walk
// moves the cursor from record to record.
struct TLocateWalkEh {
  TCustomDBGridEh* Grid = nullptr;
  TDataSet* DataSet = nullptr;
  TLocateTextOptionsEh Options;
  std::vector<TColumnEh*> Columns;
  int ColIndex = 0;
  // The walk goes through the selected records (RowsWalk) or the rows of a
  // selected rectangle (RectWalk).
  bool RowsWalk = false;
  bool RectWalk = false;
  TBookmarkListEh* Rows = nullptr;
  int RowIndex = 0;
  bool EndReached = false;
  bool BeginReached = false;
  TCustomInMemoryDataSet* InPlace = nullptr;
  int Pos = 0;    // the position read in place, in the view
  int Count = 0;  // the records of the view

  // Reads the record at position P in place when there is one there.
  void ReadAt(int P) {
    Pos = P;
    if (Pos >= 0 && Pos < Count) InPlace->ReadRecordInPlace(Pos);
  }

  bool AllFields() const { return Options.Contains(ltoAllFieldsEh); }
  bool SameRecord(const TBookmark& B) { return !B.isEmpty() && DataSet->CompareBookmarks(DataSet->Bookmark(), B) == 0; }

  void NextRec() {
    if (InPlace) {
      ReadAt(std::min(Pos + 1, Count));
    } else if (RowsWalk) {
      if (RowIndex + 1 >= Rows->Count()) {
        EndReached = true;
        return;
      }
      DataSet->GotoBookmark(Rows->Items(++RowIndex));
    } else if (RectWalk) {
      if (SameRecord(Grid->Selection()->Rect()->BottomRow())) {
        EndReached = true;
        return;
      }
      DataSet->Next();
      EndReached = DataSet->Eof();
    } else {
      DataSet->Next();
    }
  }
  void PriorRec() {
    if (InPlace) {
      ReadAt(std::max(Pos - 1, -1));
    } else if (RowsWalk) {
      if (RowIndex - 1 < 0) {
        BeginReached = true;
        return;
      }
      DataSet->GotoBookmark(Rows->Items(--RowIndex));
    } else if (RectWalk) {
      if (SameRecord(Grid->Selection()->Rect()->TopRow())) {
        BeginReached = true;
        return;
      }
      DataSet->Prior();
      BeginReached = DataSet->Bof();
    } else {
      DataSet->Prior();
    }
  }
  // To the first (Last false) or the last record, and to the first column.
  void ResetRec(bool Last) {
    if (InPlace) {
      ReadAt(Last ? Count - 1 : 0);
    } else if (RowsWalk) {
      RowIndex = Last ? Rows->Count() - 1 : 0;
      DataSet->GotoBookmark(Rows->Items(RowIndex));
    } else if (RectWalk) {
      DataSet->GotoBookmark(Last ? Grid->Selection()->Rect()->BottomRow() : Grid->Selection()->Rect()->TopRow());
    } else if (Last) {
      DataSet->Last();
    } else {
      DataSet->First();
    }
    ColIndex = 0;
  }
  void ResetCol(bool Last) { ColIndex = Last ? int(Columns.size()) - 1 : 0; }

  bool AtEnd(bool Forward) {
    if (InPlace) return Forward ? Pos >= Count : Pos < 0;
    if (RowsWalk || RectWalk) return Forward ? EndReached : BeginReached;
    return Forward ? DataSet->Eof() : DataSet->Bof();
  }
  // One step: to the next (previous) column, past the last (first) one to
  // the next (previous) record; records only without ltoAllFieldsEh.
  void ToNextRec(bool Forward) {
    if (!AllFields()) {
      Forward ? NextRec() : PriorRec();
      return;
    }
    if (Forward) {
      if (++ColIndex >= int(Columns.size())) {
        NextRec();
        ResetCol(false);
      }
    } else if (--ColIndex < 0) {
      PriorRec();
      ResetCol(true);
    }
  }
};

// The columns a walk searches (see the header).
std::vector<TColumnEh*> FindColumns(TCustomDBGridEh* Grid, const String& FieldName, TLocateTextOptionsEh Options) {
  std::vector<TColumnEh*> list;
  if (!FieldName.isEmpty()) {
    list.push_back(static_cast<TColumnEh*>(Grid->FieldAxisBars(FieldName)));
    return list;
  }
  TDBGridEhSelection* sel = Grid->Selection();
  TDBGridEhCenter* center = Grid->Center();
  if (Options.Contains(ltoInsideSelection) && sel->SelectionType() == gstColumns) {
    for (TColumnEh* c : sel->Columns()->List())
      if (center->CanColumnValueReadAsText(Grid, c)) list.push_back(c);
  } else if (Options.Contains(ltoInsideSelection) && sel->SelectionType() == gstRectangle) {
    const int left = sel->Rect()->LeftCol(), right = sel->Rect()->RightCol();
    for (int i = 0; i < Grid->VisibleColumnCount(); ++i) {
      TColumnEh* c = Grid->VisibleColumn(i);
      if (c->Index() >= left && c->Index() <= right && center->CanColumnValueReadAsText(Grid, c)) list.push_back(c);
    }
  } else if (Options.Contains(ltoAllFieldsEh)) {
    for (int i = 0; i < Grid->VisibleColumnCount(); ++i) {
      TColumnEh* c = Grid->VisibleColumn(i);
      if (center->CanColumnValueReadAsText(Grid, c)) list.push_back(c);
    }
  } else {
    const int selected = Grid->SelectedIndex();
    if (selected >= 0 && selected < Grid->Columns()->Count()) list.push_back(Grid->Column(selected));
  }
  return list;
}

// The comparison of a cell's text with the pattern. Any case: Unicode case
// folding, the same as upper-casing both for the letters of Russian and
// Latin texts, without a copy of every cell's text.
struct TTextMatchEh {
  TTextMatchEh(const String& AText, TLocateTextMatchingEh AMatching, bool ACaseInsensitive)
      : Matching(AMatching), Case(ACaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive), Text(AText) {}

  bool Matches(const String& CellText) const {
    switch (Matching) {
      case ltmWholeEh: return CellText.compare(Text, Case) == 0;
      case ltmFromBegingEh: return CellText.startsWith(Text, Case);
      case ltmAnyPartEh: break;
    }
    return CellText.contains(Text, Case);
  }

  TLocateTextMatchingEh Matching;
  Qt::CaseSensitivity Case;
  String Text;
};

}  // namespace

bool DefaultLocateDatasetTextEh(TCustomDBGridEh* AGrid, const String& FieldName, const String& Text,
                                TLocateTextOptionsEh AOptions, TLocateTextDirectionEh Direction,
                                TLocateTextMatchingEh Matching, unsigned TimeOut) {
  if (!AGrid) return false;
  TLocateWalkEh walk;
  walk.Grid = AGrid;
  walk.Options = AOptions;
  // The columns first: a field no column shows is an error even before the
  // dataset is looked at.
  walk.Columns = FindColumns(AGrid, FieldName, AOptions);
  TDataSource* source = AGrid->DataSource();
  TDataSet* ds = source ? source->DataSet() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty() || walk.Columns.empty()) return false;
  walk.DataSet = ds;

  const bool panel = AGrid->SearchPanel()->Active();
  const int found = std::max(0, panel ? AGrid->SearchPanel()->FoundColumnIndex() : AGrid->SelectedIndex());
  for (int i = 0; i < int(walk.Columns.size()); ++i)
    if (walk.Columns[i]->Index() == found) {
      walk.ColIndex = i;
      break;
    }

  TDBGridEhSelection* sel = AGrid->Selection();
  if (AOptions.Contains(ltoInsideSelection)) {
    // An empty record list is no selection to search in.
    walk.RowsWalk = sel->SelectionType() == gstRecordBookmarks && sel->Rows()->Count() > 0;
    walk.RectWalk = sel->SelectionType() == gstRectangle;
  }
  if (walk.RowsWalk) {
    walk.Rows = sel->Rows();
    walk.RowIndex = walk.Rows->IndexOf(ds->Bookmark());
    if (walk.RowIndex < 0) {
      walk.RowIndex = 0;
      ds->GotoBookmark(walk.Rows->Items(0));
    }
  }
  const bool forward = Direction != ltdUpEh;
  // A grid that selects whole rows shows a hit as its row: the search goes
  // on from the next row, or it would find the rest of the row it shows
  // already (and, from the row's first column, the same cell again).
  if (!panel && AGrid->Options().Contains(dgRowSelect) && FieldName.isEmpty())
    walk.ColIndex = forward ? int(walk.Columns.size()) - 1 : 0;
  if (AGrid->VisibleColumnCount() == 0) return false;
  // Every record of a dataset that holds them in memory: read in place.
  if (!walk.RowsWalk && !walk.RectWalk && !AGrid->MemTableSupport())
    if (auto* memory = dynamic_cast<TCustomInMemoryDataSet*>(ds); memory && memory->InPlaceRecordCount() > 0) {
      walk.InPlace = memory;
      walk.Count = memory->InPlaceRecordCount();
      walk.Pos = std::clamp(ds->RecNo() - 1, 0, walk.Count - 1);
    }

  const TTextMatchEh match(Text, Matching, AOptions.Contains(ltoCaseInsensitiveEh));
  const bool displayText = AOptions.Contains(ltoMatchFormatEh);
  const LongWord start = GetTickCount();
  std::unique_ptr<TWalkInputWatchEh> input;
  if (AOptions.Contains(ltoStopOnEscape)) input = std::make_unique<TWalkInputWatchEh>();
  // The events handled while the walk looks for Esc see the active record,
  // and may change the records: then the walk ends.
  bool changed = false;
  if (input && walk.InPlace)
    input->OnLook = [&walk, &changed](bool Before) {
      if (Before) {
        walk.InPlace->EndReadInPlace();
      } else if (walk.InPlace->InPlaceRecordCount() != walk.Count) {
        changed = true;
      } else {
        walk.ReadAt(walk.Pos);
      }
    };

  TColumnEh* hit = nullptr;
  {
    TControlsDisabled quiet(ds);
    AGrid->SaveBookmark();
    {
      const auto endRead = ScopeExit([&walk] {
        if (walk.InPlace) walk.InPlace->EndReadInPlace();
      });
      if (Direction == ltdAllEh)
        walk.ResetRec(false);
      else
        walk.ToNextRec(forward);
      bool wrapped = false;
      for (;;) {
        if (walk.AtEnd(forward)) {
          if (wrapped) break;
          // Start over from the other end, once.
          walk.ResetRec(!forward);
          walk.ResetCol(!forward);
          walk.EndReached = walk.BeginReached = false;
          wrapped = true;
        }
        TColumnEh* column = walk.Columns[size_t(walk.ColIndex)];
        if (match.Matches(displayText ? column->DisplayText() : column->EditText())) {
          hit = column;
          break;
        }
        if (input && input->EscapePressed()) break;
        if (changed) break;
        if (TimeOut != 0 && LongWord(GetTickCount() - start) > TimeOut) break;
        walk.ToNextRec(forward);
      }
    }
    if (hit) {
      // Read in place: the cursor goes to the record found, in one move.
      if (walk.InPlace) walk.InPlace->MoveToInPlace(walk.Pos, forward);
      if (panel)
        AGrid->SearchPanel()->SetFoundColumnIndex(hit->Index());
      else
        AGrid->SetSelectedIndex(hit->Index());
    } else if (!walk.InPlace || changed) {
      // A walk that moved the cursor takes it back (read in place, it never
      // left the record it started on).
      AGrid->RestoreBookmark();
    }
  }
  return hit != nullptr;
}
