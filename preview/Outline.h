#pragma once
// TfrxOutline: the bookmarks of a prepared report, a tree of "item"
// elements (text, 0-based page, top in pixels) under the store's "outline"
// element. The engine adds entries while it shows bands; the preview shows
// them as a tree.
//
//   outline->LevelRoot();
//   outline->AddItem("Client", 120);   // now the current level
//   outline->AddItem("Order 17", 0);
//   outline->LevelUp(); outline->LevelUp();

#include "report/Interfaces.h"

class TfrxPreviewPages;

class TfrxOutline : public TfrxCustomOutline {
  RTL_CLASS(TfrxOutline, TfrxCustomOutline)
 public:
  explicit TfrxOutline(TfrxCustomPreviewPages* APreviewPages) : TfrxCustomOutline(APreviewPages) {}

  int GetCount() override;
  void AddItem(const String& Text, int Top) override;
  void LevelDown(int Index) override;
  void LevelRoot() override;
  void LevelUp() override;
  void GetItem(int Index, String& Text, int& Page, int& Top) override;
  // Moves the entries added after From (the entry that was last when a kept
  // block began, none when there was none) to the next page: every later
  // sibling of From and of its ancestors, with their descendants; with From
  // none, every entry of the current level. Each moved entry gets page + 1
  // and its top shifted so that the first one lands on NewTop.
  void ShiftItems(TfrxXMLItem* From, int NewTop) override;
  TfrxXMLItem* GetCurPosition() override;

  // The "outline" element of the store's document.
  TfrxXMLItem* Root() const;
};
