/*
 * Reads and writes the bookmark tree directly in the prepared report's XML document, with CurItem
 * as the cursor for the current level. AddItem appends below the cursor and then moves it to the
 * new entry, so successive calls nest until LevelUp or LevelRoot brings it back. GetCurPosition
 * and ShiftItems work as a pair: the first marks the last entry before a block, the second moves
 * what was added after it.
 */
#include "preview/Outline.h"

#include "preview/PreviewPages.h"
#include "report/XMLDocument.h"

#include <vector>

TfrxXMLItem* TfrxOutline::Root() const {
  // The cast is unchecked, so the outline must belong to a TfrxPreviewPages.
  return static_cast<TfrxPreviewPages*>(PreviewPages())->XMLDoc()->Root()->FindItem(QStringLiteral("outline"));
}

int TfrxOutline::GetCount() { return CurItem() ? CurItem()->Count() : 0; }

void TfrxOutline::AddItem(const String& Text, int Top) {
  if (!CurItem()) LevelRoot();
  TfrxXMLItem* item = CurItem()->Add(QStringLiteral("item"));
  // The attributes are written as one string, so the text has to be escaped first; a quote in it
  // would otherwise end the attribute early.
  item->SetText(QStringLiteral("text=\"%1\" page=\"%2\" top=\"%3\"")
                    .arg(frxStrToXML(Text))
                    .arg(PreviewPages()->CurPage())
                    .arg(Top));
  SetCurItem(item);
}

void TfrxOutline::LevelDown(int Index) {
  if (CurItem() && Index >= 0 && Index < CurItem()->Count()) SetCurItem(CurItem()->Items(Index));
}

void TfrxOutline::LevelRoot() { SetCurItem(Root()); }

void TfrxOutline::LevelUp() {
  // The cursor stops at the outline element, so surplus calls cannot climb into the rest of the
  // document.
  if (CurItem() && CurItem() != Root() && CurItem()->Parent()) SetCurItem(CurItem()->Parent());
}

void TfrxOutline::GetItem(int Index, String& Text, int& Page, int& Top) {
  // Arguments keep the caller's values when the index is out of range. Page and Top also keep
  // theirs when the property is absent or not a number.
  if (!CurItem() || Index < 0 || Index >= CurItem()->Count()) return;
  TfrxXMLItem* item = CurItem()->Items(Index);
  Text = item->GetProp(QStringLiteral("text"));
  bool ok = false;
  if (item->PropExists(QStringLiteral("page"))) {
    const int p = item->GetProp(QStringLiteral("page")).toInt(&ok);
    if (ok) Page = p;
  }
  if (item->PropExists(QStringLiteral("top"))) {
    const int t = item->GetProp(QStringLiteral("top")).toInt(&ok);
    if (ok) Top = t;
  }
}

TfrxXMLItem* TfrxOutline::GetCurPosition() {
  if (!CurItem() || CurItem()->Count() == 0) return nullptr;
  return CurItem()->Items(CurItem()->Count() - 1);
}

namespace {

void ShiftTree(TfrxXMLItem* Item, int CorrY) {
  Item->SetProp(QStringLiteral("page"), QString::number(Item->GetProp(QStringLiteral("page")).toInt() + 1));
  Item->SetProp(QStringLiteral("top"), QString::number(Item->GetProp(QStringLiteral("top")).toInt() + CorrY));
  for (int i = 0; i < Item->Count(); ++i) ShiftTree(Item->Items(i), CorrY);
}

}  // namespace

void TfrxOutline::ShiftItems(TfrxXMLItem* From, int NewTop) {
  // The entries added after the block began, in the order they were added:
  // with From none, every entry of the current level; otherwise the later
  // siblings of From and of each of its ancestors up to the current level.
  std::vector<TfrxXMLItem*> moved;
  if (!From) {
    if (!CurItem()) return;
    for (int i = 0; i < CurItem()->Count(); ++i) moved.push_back(CurItem()->Items(i));
  } else {
    for (TfrxXMLItem* item = From; item && item->Parent(); item = item->Parent()) {
      TfrxXMLItem* parent = item->Parent();
      for (int i = parent->IndexOf(item) + 1; i < parent->Count(); ++i) moved.push_back(parent->Items(i));
      // The climb ends at the outline element, so its own siblings in the document are not
      // touched.
      if (parent == Root()) break;
    }
  }
  if (moved.empty()) return;
  // Taken before the loop, because ShiftTree rewrites the first entry's top. If that top is 700
  // and NewTop is 40, the shift is -660, and a later entry at 730 lands on 70, keeping its
  // distance.
  const int corrY = NewTop - moved.front()->GetProp(QStringLiteral("top")).toInt();
  for (TfrxXMLItem* item : moved) ShiftTree(item, corrY);
}

RTL_CLASS_IMPL(TfrxOutline)
