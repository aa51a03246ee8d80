// The data grid's layout store: the columns' order, widths, sort markers,
// visibility, drop-down sizes and row-panel places, and the data rows'
// height and lines, written to and read from a registry key or an INI
// section (grid/DBGridEhLayoutStore.h).
#include "grid/DBGridEhLayoutStore.h"

#include "grid/DBGridEh.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/ui/Form.h"

#include <limits>
#include <memory>
#include <vector>

namespace {

const String kIniDefaultValue = QStringLiteral("(Default)");
// The row-panel placement of a column, read and written through its
// published properties so that a column class without a row panel simply
// has none to store.
const String kInRowLinePos = QStringLiteral("InRowLinePos");
const String kInRowLineHeight = QStringLiteral("InRowLineHeight");

// The largest sizes a stored layout may give: beyond them a value is taken
// for damage, not for a choice somebody made.
constexpr Int64 kMaxPixels = 32767;
constexpr Int64 kMaxLines = 1000;

String ReadStoreString(TObject* Store, const String& Section, const String& Ident) {
  if (auto* reg = dynamic_cast<TRegIniFile*>(Store)) return reg->ReadString(Section, Ident, String());
  return static_cast<TCustomIniFile*>(Store)->ReadString(Section, Ident, String());
}

void WriteStoreString(TObject* Store, const String& Section, const String& Ident, const String& Value) {
  if (auto* reg = dynamic_cast<TRegIniFile*>(Store))
    reg->WriteString(Section, Ident, Value);
  else
    static_cast<TCustomIniFile*>(Store)->WriteString(Section, Ident, Value);
}

// The grid value's name: the key's default value in the registry, the key
// "(Default)" in an INI file.
String GridValueName(TObject* Store) { return dynamic_cast<TRegIniFile*>(Store) ? String() : kIniDefaultValue; }

String ColumnValueName(TCustomDBGridEh* Grid, TColumnEh* Column) {
  return Grid->Name() + QLatin1Char('.') + Column->FieldName();
}

int ColumnOrdProp(TColumnEh* Column, const String& Name, int Default) {
  PPropInfo info = GetPropInfo(Column, Name);
  return info ? int(GetOrdProp(Column, info)) : Default;
}

void SetColumnOrdProp(TColumnEh* Column, const String& Name, int Value) {
  if (PPropInfo info = GetPropInfo(Column, Name)) SetOrdProp(Column, info, Value);
}

String FormatColumnValue(TColumnEh* Column) {
  return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9")
      .arg(Column->Index())
      .arg(Column->Width())
      .arg(int(Column->Title()->SortMarker()))
      .arg(Column->Visible() ? 1 : 0)
      .arg(Column->Title()->SortIndex())
      .arg(Column->DropDownRows())
      .arg(Column->DropDownWidth())
      .arg(ColumnOrdProp(Column, kInRowLinePos, 0))
      .arg(ColumnOrdProp(Column, kInRowLineHeight, 1));
}

// One row of the restore table: the column, where it asks to go, and the
// sort position it had when saved.
struct TRestoreRow {
  TColumnEh* Column = nullptr;
  int TargetIndex = 0;
  int SortIndex = 0;
};

}  // namespace

// ---- the format ------------------------------------------------------------------------------

TColumnEhRestoreParams AllColumnRestoreParams() {
  return TColumnEhRestoreParams{crpColIndexEh,     crpColWidthsEh,     crpSortMarkerEh,          crpColVisibleEh,
                                crpDropDownRowsEh, crpDropDownWidthEh, crpRowPanelColPlacementEh};
}

TDBGridEhRestoreParams AllGridRestoreParams() {
  return TDBGridEhRestoreParams{grpColIndexEh,  grpColWidthsEh,    grpSortMarkerEh,    grpColVisibleEh,
                                grpRowHeightEh, grpDropDownRowsEh, grpDropDownWidthEh, grpRowPanelColPlacementEh};
}

TColumnEhRestoreParams GridToColumnRestoreParams(TDBGridEhRestoreParams Params) {
  TColumnEhRestoreParams result;
  const std::pair<TDBGridEhRestoreParam, TColumnEhRestoreParam> pairs[] = {
      {grpColIndexEh, crpColIndexEh},
      {grpColWidthsEh, crpColWidthsEh},
      {grpSortMarkerEh, crpSortMarkerEh},
      {grpColVisibleEh, crpColVisibleEh},
      {grpDropDownRowsEh, crpDropDownRowsEh},
      {grpDropDownWidthEh, crpDropDownWidthEh},
      {grpRowPanelColPlacementEh, crpRowPanelColPlacementEh}};
  for (const auto& [grid, column] : pairs)
    if (Params.Contains(grid)) result.Include(column);
  return result;
}

String GetDefaultSection(TComponent* Component) {
  if (!Component) return String();
  if (dynamic_cast<TCustomForm*>(Component)) return Component->ClassName();
  String section = Component->Name();
  for (TComponent* owner = Component->Owner(); owner; owner = owner->Owner()) {
    if (dynamic_cast<TCustomForm*>(owner)) {
      section = owner->ClassName() + section;
      break;
    }
    section = owner->Name() + QLatin1Char('.') + section;
  }
  return section;
}

QStringList SplitLayoutWords(const String& Value, int MaxWords) {
  // Only the words a value is read for are taken: a hand-edited value of a
  // million words costs no more than one of nine.
  QStringList words;
  const auto delimiter = [](QChar C) { return C == QLatin1Char(' ') || C == QLatin1Char(','); };
  const qsizetype n = Value.size();
  for (qsizetype i = 0; i < n && words.size() < MaxWords;) {
    while (i < n && delimiter(Value[i])) ++i;
    const qsizetype start = i;
    while (i < n && !delimiter(Value[i])) ++i;
    if (i > start) words << Value.mid(start, i - start);
  }
  return words;
}

bool LayoutWordInRange(TLayoutWordEh Word, Int64 Value) {
  switch (Word) {
    case lwColIndexEh: return true;  // an index outside the columns is simply never used
    case lwWidthEh:
    case lwRowHeightEh: return Value >= 0 && Value <= kMaxPixels;
    case lwSortMarkerEh: return Value >= smNoneEh && Value <= smUpEh;
    case lwVisibleEh: return Value == 0 || Value == 1;
    case lwSortIndexEh: return Value >= 0 && Value <= std::numeric_limits<int>::max();
    case lwDropDownRowsEh: return Value >= 1 && Value <= kMaxLines;
    case lwDropDownWidthEh: return Value >= -1 && Value <= kMaxPixels;  // -1: as wide as the list's fields
    case lwInRowLinePosEh:
    case lwRowLinesEh: return Value >= 0 && Value <= kMaxLines;
    case lwInRowLineHeightEh: return Value >= 1 && Value <= kMaxLines;
  }
  return false;
}

int LayoutWord(const QStringList& Words, int Index, TLayoutWordEh Word, int Default) {
  if (Index < 0 || Index >= Words.size()) return Default;
  Integer value = 0;
  if (!TryStrToInt(Words[Index], value) || !LayoutWordInRange(Word, value)) return Default;
  return value;
}

// ---- public forms ----------------------------------------------------------------------------
// The ...Ini forms read the file once and write it once: a file written
// value by value is replaced fifty times for a grid of fifty columns.

void TCustomDBGridEh::SaveColumnsLayout(TRegIniFile* ARegIniFile) {
  SaveColumnsLayoutProducer(ARegIniFile, GetDefaultSection(this), true);
}

void TCustomDBGridEh::SaveColumnsLayout(TCustomIniFile* ACustIni, const String& Section) {
  SaveColumnsLayoutProducer(ACustIni, Section, false);
}

void TCustomDBGridEh::SaveColumnsLayoutIni(const String& IniFileName, const String& Section, bool DeleteSection) {
  TMemIniFile ini(IniFileName);
  SaveColumnsLayoutProducer(&ini, Section, DeleteSection);
  ini.UpdateFile();
}

void TCustomDBGridEh::RestoreColumnsLayout(TRegIniFile* ARegIniFile, TColumnEhRestoreParams RestoreParams) {
  RestoreColumnsLayoutProducer(ARegIniFile, GetDefaultSection(this), RestoreParams);
}

void TCustomDBGridEh::RestoreColumnsLayout(TCustomIniFile* ACustIni, const String& Section,
                                           TColumnEhRestoreParams RestoreParams) {
  RestoreColumnsLayoutProducer(ACustIni, Section, RestoreParams);
}

void TCustomDBGridEh::RestoreColumnsLayoutIni(const String& IniFileName, const String& Section,
                                              TColumnEhRestoreParams RestoreParams) {
  TMemIniFile ini(IniFileName);
  RestoreColumnsLayoutProducer(&ini, Section, RestoreParams);
}

void TCustomDBGridEh::SaveGridLayout(TRegIniFile* ARegIniFile) {
  SaveGridLayoutProducer(ARegIniFile, GetDefaultSection(this), true);
}

void TCustomDBGridEh::SaveGridLayout(TCustomIniFile* ACustIni, const String& Section) {
  SaveGridLayoutProducer(ACustIni, Section, false);
}

void TCustomDBGridEh::SaveGridLayoutIni(const String& IniFileName, const String& Section, bool DeleteSection) {
  TMemIniFile ini(IniFileName);
  SaveGridLayoutProducer(&ini, Section, DeleteSection);
  ini.UpdateFile();
}

void TCustomDBGridEh::RestoreGridLayout(TRegIniFile* ARegIniFile, TDBGridEhRestoreParams RestoreParams) {
  RestoreGridLayoutProducer(ARegIniFile, GetDefaultSection(this), RestoreParams);
}

void TCustomDBGridEh::RestoreGridLayout(TCustomIniFile* ACustIni, const String& Section,
                                        TDBGridEhRestoreParams RestoreParams) {
  RestoreGridLayoutProducer(ACustIni, Section, RestoreParams);
}

void TCustomDBGridEh::RestoreGridLayoutIni(const String& IniFileName, const String& Section,
                                           TDBGridEhRestoreParams RestoreParams) {
  TMemIniFile ini(IniFileName);
  RestoreGridLayoutProducer(&ini, Section, RestoreParams);
}

// ---- workers ---------------------------------------------------------------------------------

void TCustomDBGridEh::SaveColumnsLayoutProducer(TObject* Store, const String& Section, bool DeleteSection) {
  if (auto* reg = dynamic_cast<TRegIniFile*>(Store))
    reg->EraseSection(Section);
  else if (DeleteSection)
    static_cast<TCustomIniFile*>(Store)->EraseSection(Section);
  for (int i = 0; i < Columns()->Count(); ++i) {
    TColumnEh* column = Column(i);
    WriteStoreString(Store, Section, ColumnValueName(this, column), FormatColumnValue(column));
  }
}

void TCustomDBGridEh::SaveGridLayoutProducer(TObject* Store, const String& Section, bool DeleteSection) {
  SaveColumnsLayoutProducer(Store, Section, DeleteSection);
  WriteStoreString(Store, Section, GridValueName(Store), QStringLiteral("%1,%2").arg(RowHeight()).arg(RowLines()));
}

void TCustomDBGridEh::RestoreColumnsLayoutProducer(TObject* Store, const String& Section,
                                                   TColumnEhRestoreParams RestoreParams) {
  // Auto-fit comes back after the update bracket closes, also when a read
  // fails half-way.
  const bool autoFit = AutoFitColWidths();
  const auto refit = ScopeExit([this, autoFit] {
    if (autoFit)
      SetAutoFitColWidths(true);
    else
      LayoutChanged();
  });
  TUpdateLock update(this);
  if (autoFit) SetAutoFitColWidths(false);

  std::vector<TRestoreRow> rows(size_t(Columns()->Count()));
  for (int i = 0; i < Columns()->Count(); ++i) {
    TColumnEh* column = Column(i);
    TRestoreRow& row = rows[size_t(i)];
    row.Column = column;
    row.TargetIndex = column->Index();
    const String value = ReadStoreString(Store, Section, ColumnValueName(this, column));
    if (value.isEmpty()) continue;
    const QStringList w = SplitLayoutWords(value);
    row.TargetIndex = LayoutWord(w, 0, lwColIndexEh, column->Index());
    if (RestoreParams.Contains(crpColWidthsEh)) column->SetWidth(LayoutWord(w, 1, lwWidthEh, column->Width()));
    if (RestoreParams.Contains(crpSortMarkerEh))
      column->Title()->SetSortMarker(
          TSortMarkerEh(LayoutWord(w, 2, lwSortMarkerEh, int(column->Title()->SortMarker()))));
    if (RestoreParams.Contains(crpColVisibleEh))
      column->SetVisible(LayoutWord(w, 3, lwVisibleEh, column->Visible() ? 1 : 0) != 0);
    if (RestoreParams.Contains(crpSortMarkerEh)) row.SortIndex = LayoutWord(w, 4, lwSortIndexEh, 0);
    if (RestoreParams.Contains(crpDropDownRowsEh))
      column->SetDropDownRows(LayoutWord(w, 5, lwDropDownRowsEh, column->DropDownRows()));
    if (RestoreParams.Contains(crpDropDownWidthEh))
      column->SetDropDownWidth(LayoutWord(w, 6, lwDropDownWidthEh, column->DropDownWidth()));
    if (RestoreParams.Contains(crpRowPanelColPlacementEh)) {
      SetColumnOrdProp(column, kInRowLinePos,
                       LayoutWord(w, 7, lwInRowLinePosEh, ColumnOrdProp(column, kInRowLinePos, 0)));
      SetColumnOrdProp(column, kInRowLineHeight,
                       LayoutWord(w, 8, lwInRowLineHeightEh, ColumnOrdProp(column, kInRowLineHeight, 1)));
    }
  }

  // A saved 0 (no stored value, or no place in the sort) changes nothing:
  // the setter would take it for a position to exchange with an unmarked
  // column.
  if (RestoreParams.Contains(crpSortMarkerEh))
    for (const TRestoreRow& row : rows)
      if (row.SortIndex > 0) row.Column->Title()->SetSortIndex(row.SortIndex);

  if (RestoreParams.Contains(crpColIndexEh)) {
    const int count = int(rows.size());
    for (int i = 0; i < count; ++i)
      for (const TRestoreRow& row : rows)
        if (row.TargetIndex == i) {
          row.Column->SetIndex(i);
          break;
        }
  }
}

void TCustomDBGridEh::RestoreGridLayoutProducer(TObject* Store, const String& Section,
                                                TDBGridEhRestoreParams RestoreParams) {
  RestoreColumnsLayoutProducer(Store, Section, GridToColumnRestoreParams(RestoreParams));
  const QStringList w = SplitLayoutWords(ReadStoreString(Store, Section, GridValueName(Store)), 2);
  if (RestoreParams.Contains(grpRowHeightEh)) {
    SetRowHeight(LayoutWord(w, 0, lwRowHeightEh, 0));
    SetRowLines(LayoutWord(w, 1, lwRowLinesEh, 0));
  }
}
