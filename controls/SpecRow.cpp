/*
 * Holds the settings of a drop-down list's special row and reports changes to them. The setters
 * for text, colour and value ignore an equal value, otherwise store it and call Changed, which
 * stays silent inside a BeginUpdate/EndUpdate bracket. Colour and font are taken from the owner on
 * each request until the row has its own; the font's change handler is what marks the font as
 * such.
 */
#include "controls/SpecRow.h"

#include "controls/ValueFunctions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Controls.h"

void SplitSpecRowCells(const String& Text, TStrings* Cells) {
  TUpdateLock lock(Cells);
  Cells->Clear();
  const qsizetype n = Text.size();
  // Reading past the end gives 0, which stops the skipping loops and makes a look one character
  // ahead valid at the end of the text.
  auto code = [&](qsizetype i) { return i < n ? Text[i].unicode() : char16_t(0); };
  qsizetype i = 0;
  while (code(i) >= 1 && code(i) <= 32) ++i;
  while (code(i) != 0) {
    String cell;
    if (code(i) == u'"') {
      // A quoted cell: up to the next single quote; "" stands for one quote;
      // without a closing quote the rest of the text is the cell.
      ++i;
      while (i < n) {
        if (code(i) == u'"') {
          if (code(i + 1) == u'"') {
            cell += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell += Text[i];
        ++i;
      }
    } else {
      // Spaces stay in the cell, but a control character ends it as a separator would: "a; b"
      // gives "a" and " b", and a tab between two letters also makes two cells.
      const qsizetype start = i;
      while (code(i) >= 32 && code(i) != u';') ++i;
      cell = Text.mid(start, i - start);
    }
    Cells->Add(cell);
    while (code(i) >= 1 && code(i) <= 31) ++i;
    // One separator is consumed per cell, so "a;;b" yields its empty middle cell, while the final
    // ";" of "a;" adds none.
    if (code(i) == u';') {
      ++i;
      while (code(i) >= 1 && code(i) <= 31) ++i;
    }
  }
}

TSpecRowEh::TSpecRowEh(TPersistent* AOwner)
    : FCellsStrings(std::make_unique<TStringList>()), FFont(std::make_unique<TFont>()), FOwner(AOwner) {
  // The copy of the owner's font is made before the change handler is
  // attached, so it does not count as a font of the row's own.
  if (auto* c = dynamic_cast<TControl*>(AOwner)) FFont->Assign(c->Font());
  FFont->OnChange = [this](TObject*) { FontChanged(); };
}

// The handler captures this, so it is detached before the members are destroyed.
TSpecRowEh::~TSpecRowEh() { FFont->OnChange = nullptr; }

void TSpecRowEh::Changed() {
  if (FUpdateCount == 0 && OnChanged) OnChanged(this);
}

void TSpecRowEh::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TSpecRowEh::SetCellsText(const String& Value) {
  if (Value == FCellsText) return;
  FCellsText = Value;
  // The cells are split before the report, so an OnChanged handler already reads the new ones.
  SetCellsStrings();
  Changed();
}

void TSpecRowEh::SetCellsStrings() { SplitSpecRowCells(FCellsText, FCellsStrings.get()); }

String TSpecRowEh::CellText(int Index) const {
  return Index >= 0 && Index < FCellsStrings->Count() ? FCellsStrings->Get(Index) : String();
}

TColor TSpecRowEh::Color() const { return FColorAssigned ? FColor : DefaultColor(); }

void TSpecRowEh::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  FColorAssigned = true;
  Changed();
}

TColor TSpecRowEh::DefaultColor() const {
  if (auto* c = dynamic_cast<TCustomControl*>(FOwner)) return c->Color();
  return FColor;
}

TFont* TSpecRowEh::DefaultFont() const {
  if (auto* c = dynamic_cast<TControl*>(FOwner)) return c->Font();
  return FFont.get();
}

TFont* TSpecRowEh::Font() {
  if (!FFontAssigned) {
    TFont* df = DefaultFont();
    // DefaultFont returns FFont itself when the owner is not a control, and then there is nothing
    // to copy.
    if (df != FFont.get() && !FFont->IsEqual(df)) {
      // Follow the owner's font without counting it as the row's own.
      TNotifyEvent handler = std::move(FFont->OnChange);
      FFont->OnChange = nullptr;
      auto restore = ScopeExit([&] { FFont->OnChange = std::move(handler); });
      FFont->Assign(df);
    }
  }
  return FFont.get();
}

void TSpecRowEh::SetFont(TFont* Value) { FFont->Assign(Value); }

void TSpecRowEh::FontChanged() {
  FFontAssigned = true;
  Changed();
}

void TSpecRowEh::SetValue(const Variant& Value) {
  if (VarEquals(Value, FValue)) return;
  FValue = Value;
  Changed();
}

bool TSpecRowEh::LocateKey(const Variant& KeyValue) const { return FVisible && VarEquals(FValue, KeyValue); }

bool TSpecRowEh::IsValueStored() const { return !VarEquals(FValue, Null()); }

void TSpecRowEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TSpecRowEh*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  TUpdateLock lock(this);
  SetCellsText(src->CellsText());
  SetColor(src->Color());
  // A source that merely follows its owner's font hands over none, so a font already set on this
  // row stays.
  if (src->FontAssigned()) SetFont(src->Font());
  SetShortCut(src->ShortCut());
  SetShowIfNotInKeyList(src->ShowIfNotInKeyList());
  SetValue(src->Value());
  SetVisible(src->Visible());
}

RTL_CLASS_IMPL(TSpecRowEh)
