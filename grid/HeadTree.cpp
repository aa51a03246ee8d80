// The title tree's nodes and operations, its build from the column captions
// and the word functions that split the captions.
#include "grid/HeadTree.h"

#include "controls/ButtonFaces.h"
#include "controls/ColorFunctions.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhMultiTitle.h"
#include "grid/DBGridParams.h"
#include "grid/GridConsts.h"
#include "grid/STFilter.h"
#include "platform/ui/WinApi.h"

// ---- word functions ------------------------------------------------------------------------

namespace {
bool IsDelim(QChar C, const TSysCharSet& WordDelims) {
  return C.unicode() < 0x100 && WordDelims.count(char16_t(C.unicode())) > 0;
}
}  // namespace

int WordPosition(int N, const String& S, const TSysCharSet& WordDelims) {
  if (N < 1) return 0;
  int count = 0;
  int i = 0;
  const int len = int(S.size());
  while (i < len) {
    while (i < len && IsDelim(S[i], WordDelims)) ++i;
    if (i >= len) break;
    if (++count == N) return i + 1;
    while (i < len && !IsDelim(S[i], WordDelims)) ++i;
  }
  return 0;
}

String ExtractWordPos(int N, const String& S, const TSysCharSet& WordDelims, int& Pos) {
  Pos = WordPosition(N, S, WordDelims);
  if (Pos == 0) return String();
  int end = Pos - 1;
  while (end < int(S.size()) && !IsDelim(S[end], WordDelims)) ++end;
  return S.mid(Pos - 1, end - (Pos - 1));
}

String ExtractWord(int N, const String& S, const TSysCharSet& WordDelims) {
  int pos = 0;
  return ExtractWordPos(N, S, WordDelims, pos);
}

// ---- nodes ---------------------------------------------------------------------------------

THeadTreeNode::THeadTreeNode() = default;

THeadTreeNode::THeadTreeNode(const String& AText, int AHeight, int AWidth) {
  FText = AText;
  FHeight = AHeight;
  FWidth = AWidth;
}

THeadTreeNode::~THeadTreeNode() {
  if (!FHost) FreeAllChild();
}

std::vector<THeadTreeNode*> THeadTreeNode::Children() const {
  std::vector<THeadTreeNode*> result;
  if (!FChild) return result;
  THeadTreeNode* n = FChild;
  do {
    result.push_back(n);
    n = n->FNext;
  } while (n != FChild);
  return result;
}

THeadTreeNode* THeadTreeNode::PriorInRing(THeadTreeNode* ANode) {
  THeadTreeNode* n = ANode;
  while (n->FNext != ANode) n = n->FNext;
  return n;
}

THeadTreeNode* THeadTreeNode::Add(THeadTreeNode* AAfter, const String& AText, int AHeight, int AWidth) {
  if (!AAfter || !Find(AAfter)) RaiseMsg<Exception>(SNodeNotInTree);
  auto* node = new THeadTreeNode(AText, AHeight, AWidth);
  node->FHost = AAfter->FHost;
  node->FNext = AAfter->FNext;
  AAfter->FNext = node;
  return node;
}

THeadTreeNode* THeadTreeNode::AddChild(THeadTreeNode* ANode, const String& AText, int AHeight, int AWidth) {
  if (!ANode || !Find(ANode)) RaiseMsg<Exception>(SNodeNotInTree);
  auto* node = new THeadTreeNode(AText, AHeight, AWidth);
  node->FHost = ANode;
  if (!ANode->FChild) {
    ANode->FChild = node;
  } else {
    THeadTreeNode* last = PriorInRing(ANode->FChild);
    last->FNext = node;
    node->FNext = ANode->FChild;
  }
  return node;
}

void THeadTreeNode::FreeAllChild() {
  for (THeadTreeNode* n : Children()) {
    n->FreeAllChild();
    delete n;
  }
  FChild = nullptr;
}

bool THeadTreeNode::Find(const THeadTreeNode* ANode) const {
  if (!ANode) return false;
  const THeadTreeNode* n = this;
  do {
    if (n == ANode) return true;
    if (n->FChild && n->FChild->Find(ANode)) return true;
    n = n->FNext;
  } while (n != this);
  return false;
}

int THeadTreeNode::GetLevel() const {
  int level = 0;
  for (const THeadTreeNode* h = FHost; h; h = h->FHost) ++level;
  return level;
}

void THeadTreeNode::Union(THeadTreeNode* AFrom, THeadTreeNode* ATo, const String& AText, int AHeight) {
  // Every check comes before the first change, so a failure leaves the tree
  // as it was.
  if (!AFrom || !Find(AFrom) || !AFrom->FHost) RaiseMsg<Exception>(SNodeNotInTree);
  THeadTreeNode* host = AFrom->FHost;
  if (AFrom != ATo) {
    THeadTreeNode* n = AFrom;
    do {
      n = n->FNext;
      if (n == host->FChild) RaiseMsg<Exception>(SAToNotInLevel);
    } while (n != ATo);
  }
  THeadTreeNode* group = ATo->Add(ATo, AText, AHeight, 0);
  group->FVLineWidth = ATo->FVLineWidth;
  PriorInRing(AFrom)->FNext = group;
  group->FChild = AFrom;
  if (host->FChild == AFrom) host->FChild = group;
  int sum = 0;
  for (THeadTreeNode* n = AFrom;; n = n->FNext) {
    sum += n->FWidth + group->FVLineWidth;
    n->FHeight -= AHeight;
    n->FHost = group;
    if (n == ATo) break;
  }
  ATo->FNext = AFrom;
  group->FWidth = group->FVLineWidth > 0 ? sum - group->FVLineWidth : sum;
}

void THeadTreeNode::DoForAllNode(const std::function<void(THeadTreeNode*)>& Proc) {
  for (THeadTreeNode* n : Children()) {
    Proc(n);
    n->DoForAllNode(Proc);
  }
}

// ---- the build from the captions -----------------------------------------------------------

namespace {
// The room an always-drawn filter button takes at the right of a title.
int TitleFilterButtonAreaWidth(TCustomDBGridEh* AGrid, TColumnEh* Column) {
  TSTDBGridEhFilter* f = AGrid->STFilter();
  if (!f->Visible() || f->Location() != stflInTitleFilterEh || !Column->STFilter()->Visible()) return 0;
  if (f->FilterButtonDrawTime() != fbdtAlwaysEh) return 0;
  if (AGrid->Flat()) return FlatButtonWidth() + (ThemesEnabled() ? 0 : 1);
  return GetSystemMetrics(SM_CXVSCROLL);
}
}  // namespace

void THeadTreeNode::CreateFieldTree(TCustomDBGridEh* AGrid, std::vector<LeafCol>& leaves) {
  FreeAllChild();
  const bool vertLines = AGrid->TitleParams()->VertLines();
  const int rowHeight = AGrid->RowCount() > 0 ? AGrid->RowHeights(0) : AGrid->DefaultRowHeight();
  for (size_t i = 0; i < leaves.size(); ++i) {
    TColumnEh* col = leaves[i].FColumn;
    // A grid cell holds its own grid line at its right, so the column's
    // width including that line is its full width (0 when not shown): the
    // leaf gets it less its title line.
    const int vline = vertLines ? 1 : 0;
    const int width = (col->Visible() ? col->FullWidth() : 0) - vline;
    THeadTreeNode* leaf = AddChild(this, col->Title()->Caption(), rowHeight, width);
    leaf->FColumn = col;
    if (col->Title()->SortMarker() != smNoneEh) leaf->FWIndent = 16;
    const int filterWidth = TitleFilterButtonAreaWidth(AGrid, col);
    if (filterWidth > 0) leaf->FWIndent += filterWidth;
    leaf->FVLineWidth = vline;
    leaves[i].FLeaf = leaf;
  }
  // Each pass groups the leftmost leaf that still has two levels together
  // with the following leaves of the same first word at the same depth.
  const TSysCharSet& delims = TitleLevelDelims();
  for (;;) {
    size_t first = leaves.size();
    int secondPos = 0;
    for (size_t i = 0; i < leaves.size(); ++i) {
      secondPos = WordPosition(2, leaves[i].FLeaf->FText, delims);
      if (secondPos > 0) {
        first = i;
        break;
      }
    }
    if (first == leaves.size()) break;
    THeadTreeNode* start = leaves[first].FLeaf;
    const String word = ExtractWord(1, start->FText, delims);
    const int depth = GetDepth(start);
    size_t last = first;
    while (last + 1 < leaves.size()) {
      THeadTreeNode* n = leaves[last + 1].FLeaf;
      if (ExtractWord(1, n->FText, delims) != word || GetDepth(n) != depth) break;
      ++last;
    }
    // Every member loses its own first level: its text from its own second
    // word on (a member whose caption is only the group word keeps nothing
    // below the strip), so that doubled or missing separators in one caption
    // cost none of another's text.
    for (size_t i = first; i <= last; ++i) {
      THeadTreeNode* n = leaves[i].FLeaf;
      const int pos = WordPosition(2, n->FText, delims);
      n->FText = pos > 0 ? n->FText.mid(pos - 1) : String();
    }
    Union(start, leaves[last].FLeaf, word, 20);
  }
}

RTL_CLASS_IMPL(THeadTreeNode)
