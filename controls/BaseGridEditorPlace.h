#pragma once
// Where the base grid's in-place editor stands: the editor (made on first
// use, a child of the grid), the cell it was loaded for ((-1, -1) while it
// stands on none), the text it was loaded with (Esc puts it back), whether
// its text may change, and whether its window just gave the focus to the
// grid. The grid owns it (TCustomGridEh::EditorPlace) and asks it to load,
// unplace and free the editor; the editor is made through
// IGridEditorPlaceHostEh, which the grid implements privately. The code is
// in BaseGridEditor.cpp.
#include "platform/rtl/Types.h"

class TInplaceEdit;

// What the editor's place asks of its grid.
class IGridEditorPlaceHostEh {
 public:
  // A new editor of the grid's own class, the grid's child.
  virtual TInplaceEdit* NewEditor() = 0;

 protected:
  ~IGridEditorPlaceHostEh() = default;
};

class TGridEditorPlaceEh {
 public:
  explicit TGridEditorPlaceEh(IGridEditorPlaceHostEh& AHost) : FHost(AHost) {}
  TGridEditorPlaceEh(const TGridEditorPlaceEh&) = delete;
  TGridEditorPlaceEh& operator=(const TGridEditorPlaceEh&) = delete;

  // The editor (nullptr until first made).
  TInplaceEdit* Editor() const { return FEditor; }
  // Makes the editor when there is none; true when it was made now.
  bool Make();
  void Free();

  // The cell the editor was loaded for.
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  bool Placed() const { return FCol >= 0 && FRow >= 0; }
  bool StandsOn(int ACol, int ARow) const { return FCol == ACol && FRow == ARow; }
  // Loads the editor for the cell: its contents, the text kept for Esc and
  // whether the text may change; the whole text selected.
  void Load(int ACol, int ARow);
  // The editor stands on no cell.
  void Unplace() { FCol = FRow = -1; }
  const String& LoadedText() const { return FLoadedText; }

  bool CanModify() const { return FCanModify; }
  void SetCanModify(bool Value) { FCanModify = Value; }

  // The editor's window gives the focus to the grid; TakeFocusFromEditor
  // tells whether it did since and forgets it.
  void NoteFocusFromEditor() { FFocusFromEditor = true; }
  bool TakeFocusFromEditor();

 private:
  IGridEditorPlaceHostEh& FHost;
  TInplaceEdit* FEditor = nullptr;
  int FCol = -1;
  int FRow = -1;
  String FLoadedText;
  bool FCanModify = true;
  bool FFocusFromEditor = false;
};
