#pragma once
// THeadTreeNode: the tree of a multi-level title. Each column's title caption
// is split at "|" into levels; neighbouring columns whose captions start with
// the same word share one strip above them. The grid owns the root ("Root")
// and rebuilds the tree from the captions at every layout while multi-level
// titles are in use:
//
//   root->CreateFieldTree(grid, leaves);   // captions "Заказ|Номер", "Заказ|Дата", "Клиент"
//   // root: [Заказ: [Номер, Дата], Клиент]
//
// The children of a node form a ring through Next (the last child points
// back to the first; a lone node points to itself); Child is the first
// child, Host the parent. A leaf carries its column; a group node carries
// only its word. The root frees the whole tree; any other node frees only
// itself (its host's ring and children are the caller's business).
//
// Widths and heights (pixels): a leaf's Width plus VLineWidth is its
// column's width including the grid line; a group's Width is the sum of its
// children's Width plus VLineWidth, less its own VLineWidth. After the
// grid's measuring pass a group's Height is its own caption strip and a
// leaf's Height reaches from the strip above it to the bottom of the title.
//
// The word functions below split the captions: a word is a maximal run of
// characters outside the separator set (only characters below U+0100 can be
// separators); positions are 1-based, 0 when there is no such word.

#include "platform/rtl/Classes.h"

#include <functional>
#include <set>
#include <vector>

class TColumnEh;
class TCustomDBGridEh;
struct LeafCol;

// ---- word functions ------------------------------------------------------------------------

using TSysCharSet = std::set<char16_t>;
// The separator of the levels of a title caption.
inline const TSysCharSet& TitleLevelDelims() {
  static const TSysCharSet delims{u'|'};
  return delims;
}
// The 1-based position of the N-th word of S, 0 when S has fewer words.
int WordPosition(int N, const String& S, const TSysCharSet& WordDelims);
// The N-th word of S, empty when there is none.
String ExtractWord(int N, const String& S, const TSysCharSet& WordDelims);
// The N-th word of S and its position (WordPosition) in Pos.
String ExtractWordPos(int N, const String& S, const TSysCharSet& WordDelims, int& Pos);

// ---- the title tree ------------------------------------------------------------------------

class THeadTreeNode : public TObject {
  RTL_CLASS(THeadTreeNode, TObject)
 public:
  THeadTreeNode();
  THeadTreeNode(const String& AText, int AHeight, int AWidth);
  ~THeadTreeNode() override;
  THeadTreeNode(const THeadTreeNode&) = delete;
  THeadTreeNode& operator=(const THeadTreeNode&) = delete;

  // A new node with AAfter's host, right after AAfter in its ring. Raises
  // "Node not in Tree" when this node does not find AAfter.
  THeadTreeNode* Add(THeadTreeNode* AAfter, const String& AText, int AHeight, int AWidth);
  // A new last child of ANode. Raises "Node not in Tree" when this node does
  // not find ANode.
  THeadTreeNode* AddChild(THeadTreeNode* ANode, const String& AText, int AHeight, int AWidth);
  // Frees every descendant, depth first.
  void FreeAllChild();
  // ANode is this node, a node of its ring or a descendant of one of them.
  bool Find(const THeadTreeNode* ANode) const;
  // The number of hosts above the node (the root 0).
  int GetLevel() const;
  int GetDepth(const THeadTreeNode* ANode) const { return ANode->GetLevel(); }
  // Puts the run of siblings AFrom..ATo under a new group node (right where
  // the run was) with the text AText; each member loses AHeight. Raises
  // "Node not in Tree" when AFrom is not found (or is a root) and "ATo not in
  // level" when ATo does not follow AFrom in its ring; the tree is then
  // unchanged.
  void Union(THeadTreeNode* AFrom, THeadTreeNode* ATo, const String& AText, int AHeight);
  // Builds the tree under this root from the grid's columns (every column,
  // visible or not, in collection order) and fills the leaf array: Leaves
  // holds one entry per column with its column, and gets each one's leaf.
  void CreateFieldTree(TCustomDBGridEh* AGrid, std::vector<LeafCol>& Leaves);
  // Proc for every descendant, a node before its children, siblings in ring
  // order from Child.
  void DoForAllNode(const std::function<void(THeadTreeNode*)>& Proc);

  THeadTreeNode* Child() const { return FChild; }
  THeadTreeNode* Host() const { return FHost; }
  THeadTreeNode* Next() const { return FNext; }
  // The children in ring order (a copy, safe while the tree changes).
  std::vector<THeadTreeNode*> Children() const;

  RTL_PUBLIC_PROPERTY(TColumnEh*, Column, nullptr, )
  RTL_PUBLIC_PROPERTY(bool, Drawn, false, )
  RTL_PUBLIC_PROPERTY(int, Height, 0, )
  RTL_PUBLIC_PROPERTY(int, HeightPrn, 0, )
  RTL_PUBLIC_PROPERTY(String, Text, String(), )
  RTL_PUBLIC_PROPERTY(int, VLineWidth, 0, )
  RTL_PUBLIC_PROPERTY(int, Width, 0, )
  RTL_PUBLIC_PROPERTY(int, WidthPrn, 0, )
  RTL_PUBLIC_PROPERTY(int, WIndent, 0, )

 private:
  // The node of the ring whose Next is ANode.
  static THeadTreeNode* PriorInRing(THeadTreeNode* ANode);

  THeadTreeNode* FChild = nullptr;
  THeadTreeNode* FHost = nullptr;
  THeadTreeNode* FNext = this;
};

// A column of the grid with its leaf in the title tree.
struct LeafCol {
  THeadTreeNode* FLeaf = nullptr;
  TColumnEh* FColumn = nullptr;
};
