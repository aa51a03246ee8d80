// The tree list: attaching, moving, extracting and deleting nodes, the depth
// limit and reference loops, depth-first and visible walks, expanding and
// sorting.

#include "grouping/TreeList.h"
#include "tests/grouping/memtable_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tree's shape: each node as Text:Index, children in brackets.
String Shape(const TBaseTreeNodeEh* Node) {
  String s;
  for (int i = 0; i < Node->Count(); ++i) {
    const TBaseTreeNodeEh* child = Node->Items(i);
    if (!s.isEmpty()) s += ' ';
    s += child->Text() + ':' + String::number(child->Index());
    if (child->Count() > 0) s += " [" + Shape(child) + ']';
  }
  return s;
}

// Whether every node's level is its depth and its parent the node above.
bool LevelsHold(const TBaseTreeNodeEh* Node) {
  for (int i = 0; i < Node->Count(); ++i) {
    const TBaseTreeNodeEh* child = Node->Items(i);
    if (child->Level() != Node->Level() + 1 || child->Parent() != Node || !LevelsHold(child)) return false;
  }
  return true;
}

// The texts of a walk.
template <typename Next>
String Walk(TBaseTreeNodeEh* First, Next&& NextOf) {
  String s;
  for (TBaseTreeNodeEh* n = First; n; n = NextOf(n)) {
    if (!s.isEmpty()) s += ' ';
    s += n->Text();
  }
  return s;
}

// Root - A (A1, A2), B, C.
struct TSampleTree {
  TSampleTree() {
    A = Tree.AddChild("A", nullptr, nullptr);
    A1 = Tree.AddChild("A1", A, nullptr);
    A2 = Tree.AddChild("A2", A, nullptr);
    B = Tree.AddChild("B", nullptr, nullptr);
    C = Tree.AddChild("C", nullptr, nullptr);
  }
  TTreeListEh Tree;
  TBaseTreeNodeEh *A, *A1, *A2, *B, *C;
};

class TreeList : public ::testing::Test, public TSampleTree {};

}  // namespace

TEST_F(TreeList, AttachModes) {
  struct TCase {
    TNodeAttachModeEh Mode;
    const char* Destination;
    bool ReIndex;
    const char* Shape;
  };
  // Without ReIndex the siblings after an insertion point keep their old
  // indexes.
  const TCase cases[] = {
      {naAddEh, "B", false, "A:0 [A1:0 A2:1] B:1 C:2 N:3"},
      {naAddEh, "A1", true, "A:0 [A1:0 A2:1 N:2] B:1 C:2"},
      {naAddFirstEh, "B", false, "N:0 A:0 [A1:0 A2:1] B:1 C:2"},
      {naAddFirstEh, "B", true, "N:0 A:1 [A1:0 A2:1] B:2 C:3"},
      {naAddChildEh, "B", false, "A:0 [A1:0 A2:1] B:1 [N:0] C:2"},
      {naAddChildEh, "A", true, "A:0 [A1:0 A2:1 N:2] B:1 C:2"},
      {naAddChildFirstEh, "A", false, "A:0 [N:0 A1:0 A2:1] B:1 C:2"},
      {naAddChildFirstEh, "A", true, "A:0 [N:0 A1:1 A2:2] B:1 C:2"},
      {naInsertEh, "B", false, "A:0 [A1:0 A2:1] N:1 B:1 C:2"},
      {naInsertEh, "B", true, "A:0 [A1:0 A2:1] N:1 B:2 C:3"},
      {naAddAfterEh, "B", false, "A:0 [A1:0 A2:1] B:1 N:2 C:2"},
      {naAddAfterEh, "B", true, "A:0 [A1:0 A2:1] B:1 N:2 C:3"},
      {naAddAfterEh, "C", false, "A:0 [A1:0 A2:1] B:1 C:2 N:3"},
      {naAddAfterEh, "A1", true, "A:0 [A1:0 N:1 A2:2] B:1 C:2"},
  };
  for (const TCase& c : cases) {
    TSampleTree sample;
    TTreeListEh& tree = sample.Tree;
    TBaseTreeNodeEh* destination = nullptr;
    for (TBaseTreeNodeEh* n = tree.GetFirst(); n; n = tree.GetNext(n))
      if (n->Text() == c.Destination) destination = n;
    TBaseTreeNodeEh* node = tree.CreateNodeApart("N", nullptr);
    EXPECT_EQ(node->Index(), -1);
    tree.AddNode(node, destination, c.Mode, c.ReIndex);
    SCOPED_TRACE(String("mode %1 at %2, ReIndex %3").arg(int(c.Mode)).arg(c.Destination).arg(c.ReIndex).toStdString());
    EXPECT_EQ(Shape(tree.Root()), c.Shape);
    EXPECT_TRUE(LevelsHold(tree.Root()));
  }
}

TEST_F(TreeList, AttachAtTheRoot) {
  // Beside the root there is no place; a missing destination is the root.
  TBaseTreeNodeEh* node = Tree.CreateNodeApart("N", nullptr);
  Tree.AddNode(node, Tree.Root(), naAddEh, true);
  Tree.AddNode(node, nullptr, naInsertEh, true);
  EXPECT_EQ(node->Parent(), nullptr);
  Tree.AddNode(node, nullptr, naAddChildEh, true);
  EXPECT_EQ(node->Parent(), Tree.Root());
  EXPECT_EQ(node->Level(), 1);
  EXPECT_EQ(Shape(Tree.Root()), "A:0 [A1:0 A2:1] B:1 C:2 N:3");
  // The root itself is never attached or moved.
  Tree.AddNode(Tree.Root(), A, naAddChildEh, true);
  Tree.MoveTo(Tree.Root(), A, naAddChildEh, true);
  EXPECT_EQ(Tree.Root()->Parent(), nullptr);
}

TEST_F(TreeList, ReferenceLoopsAreRefused) {
  const String before = Shape(Tree.Root());
  EXPECT_EQ(MessageOf([&] { Tree.MoveTo(A, A, naAddChildEh, true); }), "Reference-loop found");
  EXPECT_EQ(MessageOf([&] { Tree.MoveTo(A, A, naAddAfterEh, true); }), "Reference-loop found");
  EXPECT_EQ(MessageOf([&] { Tree.MoveTo(A, A2, naAddChildEh, true); }), "Reference-loop found");
  EXPECT_EQ(MessageOf([&] { Tree.MoveTo(A, A1, naInsertEh, false); }), "Reference-loop found");
  EXPECT_EQ(Shape(Tree.Root()), before);
  EXPECT_TRUE(LevelsHold(Tree.Root()));
  // An extracted node can't be attached inside its own subtree either.
  Tree.ExtractNode(A, true);
  std::unique_ptr<TBaseTreeNodeEh> extracted(A);
  EXPECT_EQ(MessageOf([&] { Tree.AddNode(A, A2, naAddChildEh, true); }), "Reference-loop found");
  EXPECT_EQ(A2->Count(), 0);
  Tree.AddNode(extracted.release(), B, naAddChildEh, true);
  EXPECT_EQ(Shape(Tree.Root()), "B:0 [A:0 [A1:0 A2:1]] C:1");
  // Attaching a node that is in the tree moves it.
  Tree.AddNode(A1, C, naAddChildEh, true);
  EXPECT_EQ(Shape(Tree.Root()), "B:0 [A:0 [A2:0]] C:1 [A1:0]");
}

TEST_F(TreeList, MoveKeepsTheSubtree) {
  Tree.MoveTo(A, C, naAddChildEh, true);
  EXPECT_EQ(Shape(Tree.Root()), "B:0 C:1 [A:0 [A1:0 A2:1]]");
  EXPECT_TRUE(LevelsHold(Tree.Root()));
  EXPECT_EQ(A2->Level(), 3);
  // No destination: the top level.
  Tree.MoveTo(A1, nullptr, naAddChildEh, true);
  EXPECT_EQ(Shape(Tree.Root()), "B:0 C:1 [A:0 [A2:0]] A1:2");
  // Before a later sibling of the same parent.
  Tree.MoveTo(B, A1, naInsertEh, true);
  EXPECT_EQ(Shape(Tree.Root()), "C:0 [A:0 [A2:0]] B:1 A1:2");
  EXPECT_TRUE(LevelsHold(Tree.Root()));
  // The parent a move empties has no children any more.
  Tree.MoveTo(A2, B, naAddChildFirstEh, true);
  EXPECT_EQ(Shape(Tree.Root()), "C:0 [A:0] B:1 [A2:0] A1:2");
  EXPECT_FALSE(A->HasChildren());
  EXPECT_TRUE(B->HasChildren());
  EXPECT_EQ(A2->Level(), 2);
}

TEST_F(TreeList, DepthLimit) {
  // A chain down to level 1000, the deepest a node may be.
  TBaseTreeNodeEh* deepest = C;
  while (deepest->Level() < 1000) deepest = Tree.AddChild("D", deepest, nullptr);
  const String message = "TBaseTreeNodeEh.SetLevel: Max level exceed - 1000";
  EXPECT_EQ(MessageOf([&] { Tree.AddChild("X", deepest, nullptr); }), message);
  EXPECT_EQ(deepest->Count(), 0);
  EXPECT_FALSE(deepest->HasChildren());

  // A subtree of two levels fits under level 998 but not under level 999:
  // the refused move leaves it where it was.
  TBaseTreeNodeEh* at998 = deepest->Parent()->Parent();
  EXPECT_EQ(MessageOf([&] { Tree.MoveTo(A, deepest->Parent(), naAddChildEh, true); }), message);
  EXPECT_EQ(MessageOf([&] { Tree.MoveTo(A, deepest, naInsertEh, true); }), message);
  EXPECT_EQ(A->Parent(), Tree.Root());
  EXPECT_EQ(A->Index(), 0);
  EXPECT_EQ(A1->Level(), 2);
  EXPECT_EQ(deepest->Parent()->Count(), 1);
  Tree.MoveTo(A, at998, naAddChildEh, true);
  EXPECT_EQ(A2->Level(), 1000);
  EXPECT_TRUE(LevelsHold(Tree.Root()));
}

TEST_F(TreeList, NodesOfAnotherTreeAreRefused) {
  TTreeListEh other;
  TBaseTreeNodeEh* stranger = other.CreateNodeApart("S", nullptr);
  std::unique_ptr<TBaseTreeNodeEh> owned(stranger);
  const String message = "TBaseTreeNodeEh.Add: Tree nodes can not has different Owners";
  EXPECT_EQ(MessageOf([&] { Tree.AddNode(stranger, B, naAddChildEh, true); }), message);
  EXPECT_EQ(MessageOf([&] { Tree.AddNode(stranger, B, naInsertEh, true); }), message);
  EXPECT_EQ(MessageOf([&] { A->Add(stranger); }), message);
  EXPECT_EQ(stranger->Parent(), nullptr);
  EXPECT_EQ(Shape(Tree.Root()), "A:0 [A1:0 A2:1] B:1 C:2");
}

TEST_F(TreeList, ExtractForgetsTheParent) {
  Tree.ExtractNode(A1, true);
  EXPECT_EQ(A1->Parent(), nullptr);
  EXPECT_EQ(A1->Index(), -1);
  EXPECT_EQ(Shape(Tree.Root()), "A:0 [A2:0] B:1 C:2");
  std::unique_ptr<TBaseTreeNodeEh> extracted(A1);
  // The old parent goes; walks from the extracted node meet nothing of it.
  Tree.DeleteNode(A, true);
  EXPECT_FALSE(Tree.GetPathVisible(A1, false));
  EXPECT_FALSE(A1->HasParentOf(B));
  EXPECT_EQ(Tree.GetNextVisible(A1, false), nullptr);
  Tree.AddNode(extracted.release(), C, naAddChildEh, true);
  EXPECT_EQ(Shape(Tree.Root()), "B:0 C:1 [A1:0]");
}

TEST_F(TreeList, StaleIndexesNeverTakeOutAnotherNode) {
  TBaseTreeNodeEh* first = Tree.CreateNodeApart("N", nullptr);
  Tree.AddNode(first, A, naAddFirstEh, false);
  ASSERT_EQ(Shape(Tree.Root()), "N:0 A:0 [A1:0 A2:1] B:1 C:2");
  Tree.ExtractNode(A, false);  // A's index 0 is stale: N is at 0
  std::unique_ptr<TBaseTreeNodeEh> extracted(A);
  EXPECT_EQ(Shape(Tree.Root()), "N:0 B:1 C:2");
  Tree.MoveTo(C, B, naInsertEh, true);
  EXPECT_EQ(Shape(Tree.Root()), "N:0 C:1 B:2");
}

TEST_F(TreeList, DeleteRenumbersOnlyWithReIndex) {
  Tree.DeleteNode(B, false);
  EXPECT_EQ(Shape(Tree.Root()), "A:0 [A1:0 A2:1] C:2");
  Tree.DeleteNode(A1, true);
  EXPECT_EQ(Shape(Tree.Root()), "A:0 [A2:0] C:2");
  Tree.BuildChildrenIndex(nullptr, true);
  EXPECT_EQ(Shape(Tree.Root()), "A:0 [A2:0] C:1");
  Tree.Clear();
  EXPECT_EQ(Tree.Root()->Count(), 0);
  EXPECT_EQ(Tree.GetFirst(), nullptr);
  EXPECT_EQ(Tree.GetFirstVisible(), nullptr);
  EXPECT_EQ(Tree.GetLast(nullptr), nullptr);
  EXPECT_FALSE(Tree.IsHasChildren(nullptr));
}

TEST_F(TreeList, DepthFirstWalks) {
  TBaseTreeNodeEh* a21 = Tree.AddChild("A21", A2, nullptr);
  EXPECT_EQ(Walk(Tree.GetFirst(), [&](TBaseTreeNodeEh* n) { return Tree.GetNext(n); }), "A A1 A2 A21 B C");
  EXPECT_EQ(Walk(Tree.GetLast(nullptr), [&](TBaseTreeNodeEh* n) { return Tree.GetPrevious(n); }), "C B A21 A2 A1 A");
  EXPECT_EQ(Tree.GetLast(A), a21);
  // The root is no step of a walk, so no walk comes back to it.
  EXPECT_EQ(Tree.GetNext(Tree.Root()), nullptr);
  EXPECT_EQ(Tree.GetPrevious(Tree.Root()), nullptr);
  EXPECT_EQ(Tree.GetNext(nullptr), nullptr);
  EXPECT_EQ(Tree.GetPrevSibling(A), nullptr);
  EXPECT_EQ(Tree.GetNextSibling(C), nullptr);
  EXPECT_EQ(Tree.GetNextSibling(Tree.Root()), nullptr);
  EXPECT_TRUE(Tree.IsHasChildren(A2));
  EXPECT_FALSE(Tree.IsHasChildren(B));
}

TEST_F(TreeList, VisibleChildren) {
  EXPECT_EQ(A->VisibleCount(), 2);
  EXPECT_EQ(A->VisibleItem(1), A2);
  TBaseTreeNodeEh* A3 = Tree.AddChild("A3", A, nullptr);
  A2->SetVisible(false);
  EXPECT_EQ(A->VisibleCount(), 2);
  EXPECT_EQ(A->VisibleItem(1), A3);
  EXPECT_EQ(A3->VisibleIndex(), 1);
  EXPECT_TRUE(A->HasVisibleChildren());
  A1->SetVisible(false);
  A3->SetVisible(false);
  EXPECT_EQ(A->VisibleCount(), 0);
  EXPECT_FALSE(A->HasVisibleChildren());
}

TEST_F(TreeList, VisibleWalks) {
  // Root - A (A1, A2 (A21)), B, C; A2 expanded, A collapsed.
  Tree.AddChild("A21", A2, nullptr);
  A2->SetExpanded(true);
  auto walk = [&](bool ConsiderCollapsed) {
    return Walk(Tree.GetFirstVisible(), [&](TBaseTreeNodeEh* n) { return Tree.GetNextVisible(n, ConsiderCollapsed); });
  };
  EXPECT_EQ(walk(true), "A B C");
  EXPECT_EQ(walk(false), "A A1 A2 A21 B C");
  EXPECT_EQ(Tree.GetNextVisible(A, true), B);
  EXPECT_EQ(Tree.GetNextVisible(A, false), A1);
  A->SetExpanded(true);
  EXPECT_EQ(walk(true), "A A1 A2 A21 B C");
  // A hidden node hides its subtree; the walk from inside a hidden part goes
  // on after it.
  A2->SetVisible(false);
  B->SetVisible(false);
  EXPECT_EQ(walk(true), "A A1 C");
  EXPECT_EQ(Tree.GetNextVisible(A2->Items(0), true), C);
  EXPECT_EQ(Tree.GetNextVisible(B, false), C);
  EXPECT_FALSE(Tree.GetPathVisible(A2->Items(0), false));
  EXPECT_TRUE(Tree.GetPathVisible(A2, true));
  EXPECT_EQ(Tree.GetParentVisible(A2->Items(0), true), A);
  A->SetVisible(false);
  EXPECT_EQ(Tree.GetFirstVisible(), C);
  EXPECT_EQ(Tree.GetNextVisible(A1, true), C);
  C->SetVisible(false);
  EXPECT_EQ(Tree.GetFirstVisible(), nullptr);
  EXPECT_EQ(Tree.GetNextVisible(A1, false), nullptr);
  EXPECT_EQ(Tree.GetNextVisible(Tree.Root(), false), nullptr);
}

TEST_F(TreeList, ExpandAndCollapse) {
  TBaseTreeNodeEh* a21 = Tree.AddChild("A21", A2, nullptr);
  std::vector<String> changed;
  Tree.OnExpandedChanged = [&](TBaseTreeNodeEh* n) { changed.push_back(n->Text()); };
  Tree.Expand(nullptr, false);
  EXPECT_FALSE(Tree.Root()->Expanded());
  EXPECT_FALSE(A->Expanded());
  Tree.Expand(nullptr, true);
  EXPECT_FALSE(Tree.Root()->Expanded());
  EXPECT_TRUE(A->Expanded());
  EXPECT_TRUE(A2->Expanded());
  EXPECT_FALSE(a21->Expanded()) << "a node without children is left alone";
  EXPECT_FALSE(B->Expanded());
  EXPECT_EQ(changed, (std::vector<String>{"A", "A2"}));

  Tree.Root()->SetExpanded(true);
  Tree.Collapse(nullptr, false);
  EXPECT_FALSE(Tree.Root()->Expanded());
  EXPECT_TRUE(A->Expanded());

  // A veto keeps the state and sends nothing.
  changed.clear();
  Tree.OnExpandedChanging = [](TBaseTreeNodeEh* n) { return n->Text() != "A2"; };
  Tree.Collapse(A, true);
  EXPECT_FALSE(A->Expanded());
  EXPECT_TRUE(A2->Expanded());
  EXPECT_EQ(changed, (std::vector<String>{"A"}));
}

TEST_F(TreeList, SortEveryLevel) {
  Tree.AddChild("A0", A, nullptr);
  const TCompareNodesEh descending = [](TBaseTreeNodeEh* a, TBaseTreeNodeEh* b, TObject*) {
    return b->Text().compare(a->Text());
  };
  Tree.SortData(descending, nullptr, false);
  EXPECT_EQ(Shape(Tree.Root()), "C:0 B:1 A:2 [A1:0 A2:1 A0:2]");
  Tree.SortData(descending, nullptr, true);
  EXPECT_EQ(Shape(Tree.Root()), "C:0 B:1 A:2 [A2:0 A1:1 A0:2]");
}

namespace {
// A node class of its own: the tree makes every node through it.
class TTaggedNodeEh : public TBaseTreeNodeEh {
  RTL_CLASS(TTaggedNodeEh, TBaseTreeNodeEh)
 public:
  TTaggedNodeEh() { ++Made; }
  static inline int Made = 0;
};
}  // namespace
RTL_CLASS_IMPL(TTaggedNodeEh)

TEST(TreeListNodes, NodesOfTheTreesClass) {
  TTaggedNodeEh::Made = 0;
  TTreeListEh tree(TTaggedNodeEh::StaticClass());
  TBaseTreeNodeEh* n = tree.AddChild("x", nullptr, nullptr);
  EXPECT_NE(dynamic_cast<TTaggedNodeEh*>(tree.Root()), nullptr);
  EXPECT_NE(dynamic_cast<TTaggedNodeEh*>(n), nullptr);
  EXPECT_EQ(TTaggedNodeEh::Made, 2);
  EXPECT_EQ(n->Owner(), &tree);
  EXPECT_EQ(n->Level(), 1);
  EXPECT_EQ(tree.Root()->Level(), 0);
}
