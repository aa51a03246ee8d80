// Column values and texts: display and edit text, key and pick lists, check
// boxes, writing values back, stepping to the next value, key filtering, the
// cell parameters and the clipboard and picture commands.
#include "grid/AxisBar.h"

#include "controls/DataFunctions.h"
#include "controls/DataSetFieldValues.h"
#include "controls/InplaceEdit.h"
#include "controls/LibraryBase.h"
#include "controls/ValueFunctions.h"
#include "dbcontrols/FieldDataLink.h"
#include "grid/AxisGridDataLink.h"
#include "platform/data/BlobFields.h"
#include "platform/data/DateTimeFields.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Picture.h"

#include <cmath>
#include <limits>

namespace {

// The types whose check box stands for a number, 1 being checked, when the column has no key list.
// GetCheckboxState and SetCheckboxState both ask here, so a type added to the list changes reading
// and writing together, and stepping too through IsNumericForStepping. A word field is left out
// and goes through the key list.
bool IsNumericForCheckboxes(TFieldType T) {
  return T == ftSmallint || T == ftInteger || T == ftFloat || T == ftCurrency || T == ftBCD || T == ftFMTBcd;
}

// SetNextFieldValue adds its increment to these types alone; a large integer field, for one, is
// left as it is.
bool IsNumericForStepping(TFieldType T) { return IsNumericForCheckboxes(T) || T == ftWord; }

// Whether Text matches a key-list entry: values separated by ";", trimmed,
// compared without case; an entry ending with ";" also matches an empty text.
bool TextMatchesValueList(const String& Text, const String& List) {
  // An empty list never enters the loop and ends with no separator, so this is where it can match,
  // and then just an empty text.
  if (Text.isEmpty() && List.isEmpty()) return true;
  int pos = 1;
  while (pos <= List.size()) {
    const String value = ExtractFieldName(List, pos);
    if (NlsCompareText(value, Text) == 0) return true;
  }
  // With "N;No;" the loop yields "N" and "No" and stops behind the last separator, so the empty
  // alternative has to be tested apart.
  return List.endsWith(QLatin1Char(';')) && Text.isEmpty();
}

// The value written for a whole entry: "Y;Yes;1" gives "Y", although on reading each of the three
// counts as a match.
String FirstValueOf(const String& List) {
  int pos = 1;
  return ExtractFieldName(List, pos);
}

}  // namespace

// Without a format the field's own display text is used, null or not. With one, a null field gives
// an empty text before any conversion, so a missing number is not formatted as if it had a value.
String FormatFieldDisplayValue(TField* Field, const String& DisplayFormat) {
  if (!Field) return String();
  if (DisplayFormat.isEmpty()) return Field->DisplayText();
  if (Field->IsNull()) return String();
  if (dynamic_cast<TNumericField*>(Field)) return FormatFloat(DisplayFormat, Field->AsFloat());
  if (dynamic_cast<TDateTimeField*>(Field)) return FormatDateTime(DisplayFormat, Field->AsDateTime());
  // A format no field of this kind takes: the field shows its own text.
  return Field->DisplayText();
}

// Reads a field as a 32-bit integer and gives ValueOnError where the type or the size does not
// fit. Field must not be null. A null value gives ValueOnError for the floating and decimal types,
// while the small integer types go straight to AsInteger.
int SafeGetFieldAsInteger(TField* Field, int ValueOnError) {
  constexpr double lo = double(std::numeric_limits<int32_t>::min());
  constexpr double hi = double(std::numeric_limits<int32_t>::max());
  switch (Field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord: return Field->AsInteger();
    default: break;
  }
  if (dynamic_cast<TLargeintField*>(Field)) {
    const Int64 v = Field->AsLargeInt();
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max() ? int(v) : ValueOnError;
  }
  if (Field->DataType() == ftFloat || Field->DataType() == ftCurrency || Field->DataType() == ftBCD ||
      Field->DataType() == ftFMTBcd) {
    if (Field->IsNull()) return ValueOnError;
    const double v = Field->AsFloat();
    // The range is tested on the double before the conversion: 2147483648.0 is above hi and gives
    // ValueOnError. A NaN fails both comparisons and ends there too.
    return v >= lo && v <= hi ? Field->AsInteger() : ValueOnError;
  }
  return ValueOnError;
}

// ---- texts ----------------------------------------------------------------------------------

bool TAxisBarEh::FieldKeyTest(TField* F) {
  // Tells only that the lookup list is open and the field holds a value. It moves no record, which
  // lets DisplayText use it for every text it builds; LookupKeyTest does the real search.
  return F && F->LookupDataSet() && F->LookupDataSet()->Active() && !F->IsNull();
}

// Searches the field's full lookup list for the current key, ignoring case. UsedLookupDataSet has
// to be open as well, though the search runs in FullListDataSet, which may be another dataset. A
// missing field or list counts as not found.
bool TAxisBarEh::LookupKeyTest() {
  TField* f = GetField();
  TDataSet* used = UsedLookupDataSet();
  TDataSet* full = FullListDataSet();
  if (!f || !used || !used->Active() || !full || !f->DataSet()) return false;
  const Variant key = f->DataSet()->FieldValues(f->KeyFields());
  // The list dataset is shared: it goes back to its record afterwards.
  const TBookmark mark = full->Bookmark();
  // Controls stay disabled until the guard has put the record back, so that controls bound to the
  // list do not follow the search. The guard also runs when Locate raises; without it the disable
  // count would stay raised.
  full->DisableControls();
  const auto back = ScopeExit([&] {
    if (!mark.isEmpty() && full->BookmarkValid(mark)) full->GotoBookmark(mark);
    full->EnableControls();
  });
  return full->Locate(f->LookupKeyFields(), key, TLocateOptions{loCaseInsensitive});
}

// The sources are tried in order: the special drop-down row, the lookup value, the key list, the
// memo text and last the formatted field. An active lookup comes before the test for a field, so a
// column without a field can still show a looked-up text.
String TAxisBarEh::DisplayText() {
  TField* f = GetField();
  if (LookupParams()->LookupActive() && FGrid && FGrid->DataLink()->Active()) {
    if (FDropDownSpecRow->Visible()) {
      TDataSet* ds = FGrid->DataLink()->DataSet();
      const Variant key = ds->FieldValues(LookupParams()->KeyFieldNames());
      if (VarEquals(key, FDropDownSpecRow->Value()) || (FDropDownSpecRow->ShowIfNotInKeyList() && !FieldKeyTest(f)))
        return FDropDownSpecRow->CellText(0);
    }
    return VarToStrEh(LookupParams()->GetLookupValue());
  }
  if (!f || GetBarType() == ctKeyImageList) return String();
  if (HasKeyList()) {
    // Key and pick lists are parallel: keys "1", "2" with picks "Low", "High" turn the field text
    // "2" into index 1 and "High". The pick list may be shorter than the key list, hence the check
    // against its count before either index is used.
    const int k = KeyList()->IndexOf(f->Text());
    TStrings* pick = PickList();
    if (k >= 0 && k < pick->Count()) return pick->Strings(k);
    if (NotInKeyListIndex() >= 0 && NotInKeyListIndex() < pick->Count()) return pick->Strings(NotInKeyListIndex());
    return String();
  }
  if (IsMemoText(f)) return f->AsString();
  return FormatFieldDisplayValue(f, DisplayFormat());
}

String TAxisBarEh::EditText() {
  const TAxisBarEhType t = GetBarType();
  if (t == ctKeyImageList) return String();
  if (HasKeyList()) return DisplayText();
  TField* f = GetField();
  if (IsMemoText(f)) return f->AsString();
  if (t == ctLookupField) return DisplayText();
  return f ? f->Text() : String();
}

// Follows the same choices as EditText but keeps the field's own variant type for plain fields,
// and gives a null variant where there is no field.
Variant TAxisBarEh::EditValue() {
  if (HasKeyList()) return Variant(DisplayText());
  TField* f = GetField();
  if (IsMemoText(f)) return Variant(f->AsString());
  if (GetBarType() == ctLookupField) return Variant(DisplayText());
  return f ? f->AsVariant() : Null();
}

// Builds the text for the inplace editor and, on the way, hands the grid the key that belongs to
// it. The cell parameters may then replace the text, so the grid gets it only after
// GetColCellParams has run. While the link is closed the text is empty.
String TAxisBarEh::GetEditText() {
  String text;
  if (FGrid && FGrid->DataLink()->Active()) {
    TField* f = GetField();
    TDBLookupDataEh* lookup = LookupParams();
    if (lookup->LookupIsSetUp() && !lookup->KeyFieldNames().isEmpty()) {
      TDataSet* ds = FGrid->DataLink()->DataSet();
      const Variant key = ds->FieldValues(lookup->KeyFieldNames());
      // The special row's value becomes the edit key when the record holds that value, or when the
      // row also stands for keys missing from the list. Here the key is really searched for,
      // unlike in DisplayText.
      if (FDropDownSpecRow->Visible() &&
          (VarEquals(key, FDropDownSpecRow->Value()) || (FDropDownSpecRow->ShowIfNotInKeyList() && !LookupKeyTest())))
        FGrid->SetEditKeyValue(FDropDownSpecRow->Value());
      else
        FGrid->SetEditKeyValue(key);
      text = DisplayText();
    } else if (f) {
      // A column without lookup keys clears the edit key, or the one set for an earlier column
      // would remain in the grid.
      FGrid->SetEditKeyValue(Null());
      if (HasKeyList()) {
        const int k = KeyList()->IndexOf(f->Text());
        // A key outside the list gives an empty edit text here; DisplayText would show the
        // NotInKeyListIndex entry instead.
        text = k >= 0 && k < PickList()->Count() ? PickList()->Strings(k) : String();
      } else if (IsMemoText(f)) {
        text = AdjustLineBreaks(f->AsString());
      } else {
        text = f->Text();
      }
    }
    std::unique_ptr<TAxisColCellParamsEh> params = FGrid->CreateColCellParamsEh();
    params->SetText(text);
    params->SetFont(FGrid->Canvas()->Font());
    GetColCellParams(true, params.get());
    text = params->Text();
  }
  if (FGrid) FGrid->SetGridEditText(text);
  return text;
}

void TAxisBarEh::SetEditText(const String& Text) {
  if (FGrid) FGrid->SetGridEditText(Text);
}

String TAxisBarEh::GetEditMask() {
  if (!FGrid || !FGrid->DataLink()->Active()) return String();
  if (!EditMask().isEmpty()) return EditMask();
  TField* f = GetField();
  // With a key list the editor holds pick-list texts, which the field's mask was not made for. The
  // column's own mask is taken before this test and so applies in either case.
  if (!f || HasKeyList()) return String();
  return f->EditMask();
}

// The key list is asked first, then the pick list, and last the field's number. A result of -1,
// whether from a text not found, a null or a number out of range, is replaced by
// NotInKeyListIndex.
int TAxisBarEh::GetImageIndex() {
  TField* f = GetField();
  if (!f) return -1;
  int result;
  if (HasKeyList())
    result = KeyList()->IndexOf(f->Text());
  else if (HasPickList())
    result = PickList()->IndexOf(f->Text());
  else if (f->IsNull() || !IsFieldTypeNumeric(f->DataType()))
    result = -1;
  else
    result = SafeGetFieldAsInteger(f, -1);
  return result == -1 ? NotInKeyListIndex() : result;
}

// ---- check boxes --------------------------------------------------------------------------

TCheckBoxState TAxisBarEh::GetCheckboxState() {
  TField* f = GetField();
  if (!f) return cbUnchecked;
  // A key list overrides the field's type. Without one, a number is checked at exactly 1, so 0 and
  // 2 both read as unchecked, and null is grayed.
  if (!HasKeyList()) {
    if (f->DataType() == ftBoolean) return f->IsNull() ? cbGrayed : (f->AsBoolean() ? cbChecked : cbUnchecked);
    if (IsNumericForCheckboxes(f->DataType())) {
      if (f->IsNull()) return cbGrayed;
      return f->AsFloat() == 1 ? cbChecked : cbUnchecked;
    }
  }
  TStrings* keys = KeyList();
  const String text = f->Text();
  // Entry 0 holds the checked values and entry 1 the unchecked ones; a text in neither is grayed.
  // With keys "Y;Yes" and "N;No", "yes" is checked and "?" is grayed.
  if (keys->Count() > 0 && TextMatchesValueList(text, keys->Strings(0))) return cbChecked;
  if (keys->Count() > 1 && TextMatchesValueList(text, keys->Strings(1))) return cbUnchecked;
  return cbGrayed;
}

void TAxisBarEh::SetCheckboxState(TCheckBoxState Value) {
  TField* f = GetField();
  if (!f) return;
  // Grayed is stored as null whatever the type, which is how the boolean and numeric branches of
  // GetCheckboxState read it back.
  if (Value == cbGrayed) {
    UpdateDataValues(String(), Null(), false);
  } else if (f->DataType() == ftBoolean) {
    UpdateDataValues(String(), Variant(Value == cbChecked), false);
  } else if (IsNumericForCheckboxes(f->DataType()) && !HasKeyList()) {
    UpdateDataValues(String(), Variant(Value == cbChecked ? 1 : 0), false);
  } else {
    TStrings* keys = KeyList();
    const int index = Value == cbChecked ? 0 : 1;
    const String s = index < keys->Count() ? FirstValueOf(keys->Strings(index)) : String();
    UpdateDataValues(s, s, true);
  }
}

// ---- writing values -----------------------------------------------------------------------

void TAxisBarEh::UpdateDataValues(const String& AText, const Variant& AValue, bool AUseText) {
  // The one way by which check boxes and steps write. OnUpdateData may change the text, the value
  // and the choice between them, or handle the write itself; then neither the field nor the MRU
  // list is touched. Without a grid nothing is written.
  if (!FGrid) return;
  TAxisGridDataLinkEh* link = FGrid->DataLink();
  // Only the update this call began is ended here.
  const bool began = !link->InUpdateData();
  if (began) link->SetInUpdateData(true);
  const auto ended = ScopeExit([&] {
    if (began) link->SetInUpdateData(false);
  });
  String text = AText;
  Variant value = AValue;
  bool useText = AUseText;
  if (OnUpdateData) {
    bool handled = false;
    OnUpdateData(this, text, value, useText, handled);
    if (handled) return;
  }
  TField* f = GetField();
  const bool lookup = LookupParams()->LookupActive();
  if (!f && !lookup) return;
  // A value for an active lookup goes to its key fields, which may be several, rather than to the
  // column's field. Text is written only where there is a field.
  if (!useText) {
    if (lookup)
      DataSetSetFieldValues(link->DataSet(), LookupParams()->KeyFieldNames(), value);
    else
      f->SetAsVariant(value);
  } else if (f) {
    if (IsMemoText(f))
      f->SetAsString(text);
    else
      f->SetText(text);
  }
  if (FMRUList->AutoAdd() && FMRUList->Active() && FGrid->InplaceEditorVisible()) FMRUList->Add(text);
}

// Steps by the position of the field's text in the key list and wraps at both ends. With three
// keys, forward from index 2 gives 0 and backward from 0 gives 2; a text not in the list starts at
// the first or the last key. The caller makes sure that there is a field.
void TAxisBarEh::StepKeyList(const String& OldText, bool Forward) {
  TStrings* keys = KeyList();
  const int n = keys->Count();
  if (n == 0) return;
  TField* f = GetField();
  const int ki = keys->IndexOf(f->Text());
  int next;
  if (Forward)
    next = ki == -1 || ki == n - 1 ? 0 : ki + 1;
  else
    next = ki == -1 || ki == 0 ? n - 1 : ki - 1;
  UpdateDataValues(OldText, Variant(keys->Strings(next)), false);
}

void TAxisBarEh::StepPickList(bool Forward) {
  TStrings* pick = PickList();
  const int n = pick->Count();
  if (n == 0) return;
  const int ki = pick->IndexOf(GetField()->Text());
  int next;
  if (Forward)
    next = ki == -1 || ki == n - 1 ? 0 : ki + 1;
  else
    next = ki == -1 || ki == 0 ? n - 1 : ki - 1;
  // The wrap-around steps go through OnUpdateData like the others.
  const String entry = pick->Strings(next);
  UpdateDataValues(entry, Variant(entry), true);
}

// Moves the lookup list itself to the neighbouring record and writes that record's key; the list
// stays there. A null field, or a key the list lacks, starts at the first record in either
// direction.
void TAxisBarEh::StepLookup(TField* FieldToChange, const String& OldText, bool Forward) {
  TDataSet* list = UsedLookupDataSet();
  TDBLookupDataEh* lookup = LookupParams();
  const String listKeys = lookup->LookupKeyFieldNames();
  if (FieldToChange->IsNull()) {
    list->First();
  } else {
    TDataSet* ds = FieldToChange->DataSet();
    const Variant key = ds->FieldValues(lookup->KeyFieldNames());
    if (!list->Locate(listKeys, key, TLocateOptions())) {
      list->First();
    } else if (Forward) {
      if (list->Eof()) {
        list->First();
      } else {
        list->Next();
        // Eof turns true only when Next finds no further record, so the wrap has to be tested
        // after the move as well as before it. Prior and Bof work alike for the other direction.
        if (list->Eof()) list->First();
      }
    } else {
      if (list->Bof()) {
        list->Last();
      } else {
        list->Prior();
        if (list->Bof()) list->Last();
      }
    }
  }
  UpdateDataValues(OldText, list->FieldValues(listKeys), false);
}

// Checks every permission first, then puts the dataset into edit mode, and only then changes the
// value according to the column's type. For the lists an Increment of 1 means forward and any
// other value backward; for plain numbers it is the amount added.
void TAxisBarEh::SetNextFieldValue(double Increment) {
  TAxisGridDataLinkEh* link = FGrid ? FGrid->DataLink() : nullptr;
  if (link && (FGrid->ReadOnly() || !link->Active() || link->ReadOnly())) return;
  if (ReadOnly()) return;
  TField* f = GetField();
  if (!f) return;
  TField* change = f;
  if (f->FieldKind() == fkLookup) {
    if (f->KeyFields().isEmpty()) return;
    std::vector<TField*> keys;
    f->DataSet()->GetFieldList(keys, f->KeyFields());
    if (keys.empty() || !FieldsCanModify(keys)) return;
    // A lookup field is not written itself: its first key field stands in for it in the tests that
    // follow, while all key fields must be modifiable.
    change = keys.front();
  }
  if (!change->CanModify() || (change->IsBlob() && !change->OnSetText)) return;
  if (FGrid) {
    if (!FGrid->AllowedOperationUpdate()) return;
    TAxisColCellParamsEh* p = FGrid->GetColCellParamsEh();
    // The column's own answer is the starting value, which the cell parameters step may override
    // for this one cell.
    p->SetReadOnly(!CanModify(false));
    GetColCellParams(true, p);
    if (p->ReadOnly()) return;
    link->Edit();
    if (!link->Editing()) return;
    // Marks the record as changed so that the link passes the edit on before a post. This comes
    // after the test for Editing, as Edit may leave the dataset unchanged.
    link->Modified();
  }
  const String old = FGrid && FGrid->InplaceEditorVisible() ? FGrid->InplaceEditor()->Text() : f->Text();
  const bool forward = Increment == 1;
  switch (GetBarType()) {
    // A grayed box becomes checked, since anything but checked turns into checked.
    case ctCheckboxes: SetCheckboxState(GetCheckboxState() == cbChecked ? cbUnchecked : cbChecked); return;
    case ctKeyPickList:
    case ctKeyImageList: StepKeyList(old, forward); return;
    case ctPickList: StepPickList(forward); return;
    case ctLookupField:
      if (UsedLookupDataSet()) StepLookup(change, old, forward);
      return;
    default: break;
  }
  if (!IsNumericForStepping(change->DataType())) return;
  // A null starts at minus the increment, so the first step gives 0: for 1, -1 + 1 = 0.
  const double now = change->IsNull() ? -Increment : change->AsFloat();
  const double next = now + Increment;
  const TFieldType t = change->DataType();
  const bool whole = t == ftSmallint || t == ftInteger || t == ftWord;
  // A value the field refuses raises its error to the caller.
  UpdateDataValues(old, whole ? Variant(Int64(std::llround(next))) : Variant(next), false);
}

// ---- keys and lists -----------------------------------------------------------------------

bool TAxisBarEh::CanEditAcceptKey(QChar Key) {
  TField* f = GetField();
  // Without a field, typed text has nowhere to go unless an OnUpdateData handler takes it.
  if (!f) return bool(OnUpdateData);
  if (HasKeyList()) return true;
  return f->IsValidChar(Key);
}

String TAxisBarEh::GetAcceptableEditText(const String& InputEditText) {
  String result;
  for (QChar ch : InputEditText)
    if (CanEditAcceptKey(ch)) result += ch;
  return result;
}

// An exact-case match wins over one that differs in case, even when the latter stands earlier in
// the list; the second pass runs only if the first finds nothing. The result is negative when both
// fail.
int TAxisBarEh::LocatePickList(const String& Str, bool PartialKey) {
  TLocateOptions options;
  if (PartialKey) options.Include(loPartialKey);
  int index = StringsLocate(PickList(), Str, options);
  if (index < 0 && CaseInsensitiveTextSearch()) {
    options.Include(loCaseInsensitive);
    index = StringsLocate(PickList(), Str, options);
  }
  return index;
}

// Sets every value again because the grid reuses one object from cell to cell. Without a grid the
// cell is 0, 0 and the font is null.
void TAxisBarEh::FillColCellParams(TAxisColCellParamsEh* P) {
  int col = 0, row = 0;
  if (FGrid) FGrid->GetColRowForAxisCol(this, col, row);
  P->SetCol(col);
  P->SetRow(row);
  P->SetState(TGridDrawState());
  P->SetFont(FGrid ? FGrid->DummiFont() : nullptr);
  P->SetBackground(Color());
  P->SetAlignment(Alignment());
  P->SetImageIndex(GetImageIndex());
  P->SetText(DisplayText());
  P->SetCheckboxState(GetCheckboxState());
  P->SetReadOnly(ReadOnly());
  P->SetTextEditing(TextEditing());
  P->SetBlankCell(false);
}

TDataSet* TAxisBarEh::UsedLookupDataSet() {
  // The drop-down box's own list source takes precedence over the lookup settings. The result is
  // null when neither is set up, which callers have to test.
  if (FDropDownBox->ListSource() && FDropDownBox->ListSource()->DataSet()) return FDropDownBox->ListSource()->DataSet();
  if (LookupParams()->LookupIsSetUp()) return LookupParams()->LookupDataSet();
  return nullptr;
}

TDataSet* TAxisBarEh::FullListDataSet() {
  TField* f = GetField();
  return f ? f->LookupDataSet() : nullptr;
}

// ---- clipboard and pictures -----------------------------------------------------------------

std::unique_ptr<TPicture> TAxisBarEh::GetPictureFromBlobField() {
  return FGrid ? FGrid->GetPictureForField(this) : nullptr;
}

void TAxisBarEh::CopyValueToClipboard() {
  if (GetBarType() == ctGraphicData) {
    std::unique_ptr<TPicture> pic = GetPictureFromBlobField();
    if (pic && pic->Graphic()) Clipboard()->Assign(pic.get());
    return;
  }
  Clipboard()->SetAsText(EditText());
}

void TAxisBarEh::CutValueToClipboard() {
  CopyValueToClipboard();
  ClearValue();
}

void TAxisBarEh::PasteValueFromClipboard() {
  TField* f = GetField();
  if (!f) return;
  if (GetBarType() == ctGraphicData) {
    // Tested before Edit, so a clipboard without a bitmap does not leave the dataset in edit mode.
    if (!Clipboard()->HasFormat(CF_BITMAP)) return;
    TPicture pic;
    pic.Assign(Clipboard());
    f->DataSet()->Edit();
    f->SetAsBytes(pic.SaveToBytes());
    return;
  }
  f->DataSet()->Edit();
  f->SetAsString(Clipboard()->AsText());
}

void TAxisBarEh::ClearValue() {
  TField* f = GetField();
  if (!f) return;
  // A field takes a new value only while its dataset is being edited, so Edit comes before Clear.
  f->DataSet()->Edit();
  f->Clear();
}

void TAxisBarEh::LoadFromFileDialog() {
  TField* f = GetField();
  if (!f || GetBarType() != ctGraphicData) return;
  TOpenPictureDialog dialog(nullptr);
  dialog.SetTitle(QStringLiteral("Load Picture"));
  // The dialog runs first: cancelling it never starts an edit, and no file is read unless the link
  // could enter edit mode.
  if (!dialog.Execute() || !FGrid || !FGrid->DataLink()->Edit()) return;
  TPicture pic;
  pic.LoadFromFile(dialog.FileName());
  f->SetAsBytes(pic.SaveToBytes());
}

void TAxisBarEh::SaveToFileDialog() {
  TField* f = GetField();
  if (!f || f->IsNull()) return;
  if (GetBarType() == ctGraphicData) {
    std::unique_ptr<TPicture> pic = GetPictureFromBlobField();
    if (!pic || !pic->Graphic()) return;
    TSavePictureDialog dialog(nullptr);
    dialog.SetTitle(QStringLiteral("Save Picture"));
    if (dialog.Execute()) pic->SaveToFile(dialog.FileName());
    return;
  }
  // Any other value as it is stored: a blob's bytes, else its text.
  TSaveDialog dialog(nullptr);
  dialog.SetTitle(QStringLiteral("Save"));
  if (!dialog.Execute()) return;
  // Text is written as UTF-8 without a byte order mark, while a blob's bytes go out unconverted.
  const QByteArray data = f->IsBlob() ? f->AsBytes() : f->AsString().toUtf8();
  TFileStream out(dialog.FileName(), fmCreate);
  out.Write(data.constData(), data.size());
}
