// The title tree of multi-level titles: node operations and their errors,
// the word functions that split captions, the trees a data grid builds
// from its column captions (texts, hosts, widths) and the heights of the
// levels.
#include "grid/HeadTree.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridParams.h"
#include "platform/ui/Forms.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QRegularExpression>

#include <memory>

namespace {

// "text(width/height)" of every node, children in brackets, in ring order.
// Width and height only when asked for.
QString Describe(THeadTreeNode* Node, bool Sizes = false) {
  QStringList parts;
  for (THeadTreeNode* c : Node->Children()) {
    QString s = c->Text();
    if (Sizes) s += QStringLiteral("(%1/%2)").arg(c->Width()).arg(c->Height());
    if (c->Child()) s += QStringLiteral("[%1]").arg(Describe(c, Sizes));
    parts << s;
  }
  return parts.join(QLatin1Char(','));
}

// Hosts and rings agree everywhere below Node.
void ExpectConsistent(THeadTreeNode* Node) {
  const auto children = Node->Children();
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(children[i]->Host(), Node) << children[i]->Text().toStdString();
    EXPECT_EQ(children[i]->Next(), children[(i + 1) % children.size()]);
    ExpectConsistent(children[i]);
  }
}

// ---- node operations -----------------------------------------------------------------------

class HeadTreeNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = std::make_unique<THeadTreeNode>(QStringLiteral("Root"), 10, 0);
    for (const char* t : {"a", "b", "c", "d"}) {
      THeadTreeNode* n = Root->AddChild(Root.get(), QString::fromLatin1(t), 40, 50);
      n->SetVLineWidth(1);
      N.push_back(n);
    }
  }
  std::unique_ptr<THeadTreeNode> Root;
  std::vector<THeadTreeNode*> N;
};

TEST_F(HeadTreeNodeTest, RingHostsLevelsAndFind) {
  EXPECT_EQ(Describe(Root.get()), "a,b,c,d");
  EXPECT_EQ(Root->Child(), N[0]);
  EXPECT_EQ(N[3]->Next(), N[0]);
  ExpectConsistent(Root.get());
  THeadTreeNode* after = Root->Add(N[1], QStringLiteral("b2"), 5, 6);
  THeadTreeNode* grand = Root->AddChild(after, QStringLiteral("g"), 1, 2);
  EXPECT_EQ(Describe(Root.get()), "a,b,b2[g],c,d");
  ExpectConsistent(Root.get());
  EXPECT_EQ(Root->GetLevel(), 0);
  EXPECT_EQ(N[2]->GetLevel(), 1);
  EXPECT_EQ(Root->GetDepth(grand), 2);
  EXPECT_EQ(grand->Next(), grand);  // a lone child points to itself
  EXPECT_TRUE(Root->Find(grand));
  EXPECT_TRUE(N[3]->Find(N[0]));  // a node of the same ring
  EXPECT_FALSE(N[0]->Find(Root.get()));
  THeadTreeNode other(QStringLiteral("x"), 1, 1);
  EXPECT_FALSE(Root->Find(&other));

  QStringList order;
  Root->DoForAllNode([&](THeadTreeNode* n) { order << n->Text(); });
  EXPECT_EQ(order.join(QLatin1Char(' ')), "a b b2 g c d");  // a node before its children

  after->FreeAllChild();
  EXPECT_EQ(after->Child(), nullptr);
  Root->FreeAllChild();
  EXPECT_EQ(Root->Child(), nullptr);
}

TEST_F(HeadTreeNodeTest, UnionPutsARunUnderAGroup) {
  // The middle run, a run that starts at the first child and a single node.
  Root->Union(N[1], N[2], QStringLiteral("G"), 20);
  EXPECT_EQ(Describe(Root.get(), true), "a(50/40),G(101/20)[b(50/20),c(50/20)],d(50/40)");
  THeadTreeNode* g = N[1]->Host();
  EXPECT_EQ(g->VLineWidth(), 1);
  Root->Union(N[0], g, QStringLiteral("H"), 5);
  EXPECT_EQ(Describe(Root.get()), "H[a,G[b,c]],d");
  EXPECT_EQ(Root->Child(), N[0]->Host());
  EXPECT_EQ(N[0]->Host()->Width(), 50 + 1 + 101);
  EXPECT_EQ(N[1]->Height(), 20);  // only the direct members lose the height
  Root->Union(N[3], N[3], QStringLiteral("D"), 0);
  EXPECT_EQ(Describe(Root.get()), "H[a,G[b,c]],D[d]");
  ExpectConsistent(Root.get());

  // Without title lines the group is just the sum.
  THeadTreeNode root2(QStringLiteral("Root"), 10, 0);
  THeadTreeNode* p = root2.AddChild(&root2, QStringLiteral("p"), 30, 7);
  THeadTreeNode* q = root2.AddChild(&root2, QStringLiteral("q"), 30, 8);
  root2.Union(p, q, QStringLiteral("P"), 20);
  EXPECT_EQ(Describe(&root2, true), "P(15/20)[p(7/10),q(8/10)]");
}

TEST_F(HeadTreeNodeTest, ErrorsLeaveTheTreeAsItWas) {
  Root->Union(N[1], N[2], QStringLiteral("G"), 20);
  const QString before = Describe(Root.get(), true);
  THeadTreeNode stray(QStringLiteral("stray"), 1, 1);
  struct Case {
    const char* Name;
    std::function<void()> Call;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {"Add after a foreign node", [&] { Root->Add(&stray, "z", 1, 1); }, "Node not in Tree"},
      {"AddChild to a foreign node", [&] { Root->AddChild(&stray, "z", 1, 1); }, "Node not in Tree"},
      {"Add seen from a subtree", [&] { N[1]->Add(N[3], "z", 1, 1); }, "Node not in Tree"},
      {"Union from a foreign node", [&] { Root->Union(&stray, N[0], "z", 1); }, "Node not in Tree"},
      {"Union of the root", [&] { Root->Union(Root.get(), Root.get(), "z", 1); }, "Node not in Tree"},
      {"Union backwards", [&] { Root->Union(N[3], N[0], "z", 1); }, "ATo not in level"},
      {"Union across levels", [&] { Root->Union(N[0], N[1], "z", 1); }, "ATo not in level"},
      {"Union to a foreign node", [&] { Root->Union(N[1], &stray, "z", 1); }, "ATo not in level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      c.Call();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(Describe(Root.get(), true), before);
    ExpectConsistent(Root.get());
  }
}

// ---- word functions ------------------------------------------------------------------------

TEST(HeadTreeWords, PositionsAndWords) {
  const TSysCharSet& d = TitleLevelDelims();
  struct Case {
    const char* S;
    int N;
    int Pos;
    const char* Word;
  };
  const Case cases[] = {
      {"a||b", 2, 4, "b"}, {"a||b", 3, 0, ""},     {"a||b", 1, 1, "a"}, {"|A|B", 1, 2, "A"},
      {"|A|B", 2, 4, "B"}, {"", 1, 0, ""},         {"||", 1, 0, ""},    {"Заказ|Дата", 2, 7, "Дата"},
      {"x|", 2, 0, ""},    {"a b|c", 1, 1, "a b"}, {"a|b|c", 0, 0, ""}, {"ab|cd|ef", 3, 7, "ef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.S) + " #" + std::to_string(c.N));
    const String s = QString::fromUtf8(c.S);
    EXPECT_EQ(WordPosition(c.N, s, d), c.Pos);
    EXPECT_EQ(ExtractWord(c.N, s, d), QString::fromUtf8(c.Word));
    int pos = -1;
    EXPECT_EQ(ExtractWordPos(c.N, s, d, pos), QString::fromUtf8(c.Word));
    EXPECT_EQ(pos, c.Pos);
  }
  // Only characters below U+0100 separate words.
  const TSysCharSet wide{u'\u0100', u'|'};
  EXPECT_EQ(ExtractWord(1, QStringLiteral("a\u0100b|c"), wide), QStringLiteral("a\u0100b"));
}

// ---- the trees a grid builds ---------------------------------------------------------------

class ProbeTitleGrid : public TDBGridEh {
 public:
  explicit ProbeTitleGrid(TComponent* AOwner) : TDBGridEh(AOwner) {}
  int CallLayoutMultiTitle() { return LayoutMultiTitle(); }
};

class HeadTreeGridTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 700, 300);
    G = new ProbeTitleGrid(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 660, 260);
    G->SetOptions(G->Options() - dgIndicator);
    G->TitleParams()->SetMultiTitle(true);
  }
  void TearDown() override { Form.reset(); }
  // One column per caption, each Width pixels wide.
  void Columns(const QStringList& Captions, int Width = 60) {
    G->Columns()->BeginUpdate();
    G->Columns()->Clear();
    for (const QString& c : Captions) {
      TColumnEh* col = G->Columns()->Add();
      col->Title()->SetCaption(c);
      col->SetWidth(Width);
    }
    G->Columns()->EndUpdate();
    G->LayoutChanged();
  }
  QString Tree(bool Sizes = false) { return Describe(G->HeadTree(), Sizes); }

  std::unique_ptr<TForm> Form;
  ProbeTitleGrid* G = nullptr;
};

TEST_F(HeadTreeGridTest, CaptionsBuildMergedStrips) {
  struct Case {
    QStringList Captions;
    const char* Tree;
  };
  const Case cases[] = {
      {{"A|x", "A|y", "B"}, "A[x,y],B"},
      {{"A|B|x", "A|y", "A|B|z"}, "A[B[x],y,B[z]]"},
      {{"A|x", "B|y", "A|z"}, "A[x],B[y],A[z]"},
      {{"|A|B"}, "A[B]"},
      {{"A||x", "A||y"}, "A[x,y]"},
      // Each member is cut at its own second word: no caption loses text.
      {{"A||x", "A|y"}, "A[x,y]"},
      {{"A|x", "A||y"}, "A[x,y]"},
      {{"a|b", "A|c"}, "a[b],A[c]"},   // words compare case-sensitively
      {{"x|", "|y", "z"}, "x|,|y,z"},  // single words keep their separators
      {{"A|x", "A"}, "A[x,]"},         // the group word is all of the second
      {{"Заказ|Номер", "Заказ|Дата", "Устройство|Бренд", "Устройство|Модель"},
       "Заказ[Номер,Дата],Устройство[Бренд,Модель]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Captions.join(QLatin1Char(' ')).toStdString());
    Columns(c.Captions);
    EXPECT_EQ(Tree(), QString::fromUtf8(c.Tree));
    ExpectConsistent(G->HeadTree());
    // Every column finds its own leaf.
    ASSERT_EQ(G->LeafFieldArr().size(), size_t(c.Captions.size()));
    for (int i = 0; i < G->Columns()->Count(); ++i) {
      THeadTreeNode* leaf = G->LeafFieldArr()[size_t(i)].FLeaf;
      ASSERT_NE(leaf, nullptr);
      EXPECT_EQ(leaf->Column(), G->Column(i));
      EXPECT_EQ(leaf->Child(), nullptr);
    }
  }
  // No columns at all (the grid itself keeps one while it lays out, so the
  // step runs inside a column update): the root stays without children.
  G->Columns()->BeginUpdate();
  G->Columns()->Clear();
  const int titleHeight = G->RowHeights(0);
  EXPECT_EQ(G->CallLayoutMultiTitle(), titleHeight);
  EXPECT_EQ(G->HeadTree()->Child(), nullptr);
  EXPECT_TRUE(G->LeafFieldArr().empty());
  G->Columns()->EndUpdate();
  EXPECT_EQ(G->HeadTree()->Text(), "Root");
}

TEST_F(HeadTreeGridTest, WidthsFollowTheColumnsAndTheLines) {
  Columns({"A|x", "A|y", "B"}, 60);
  G->Column(1)->SetWidth(40);
  struct Case {
    bool VertLines;
    bool ColLines;
    const char* Tree;
  };
  // A grid cell holds its grid line: a leaf plus its title line is the
  // column's width; a strip spans its columns less its own line.
  const Case cases[] = {
      {true, true, "A(99/)[x(59/),y(39/)],B(59/)"},
      {true, false, "A(99/)[x(59/),y(39/)],B(59/)"},
      {false, true, "A(100/)[x(60/),y(40/)],B(60/)"},
      {false, false, "A(100/)[x(60/),y(40/)],B(60/)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.VertLines) + std::to_string(c.ColLines));
    G->SetOptions(c.ColLines ? G->Options() + dgColLines : G->Options() - dgColLines);
    G->TitleParams()->SetVertLines(c.VertLines);
    G->LayoutChanged();
    QString tree = Tree(true);
    tree.replace(QRegularExpression(QStringLiteral("/\\d+\\)")), QStringLiteral("/)"));
    EXPECT_EQ(tree, c.Tree);
  }
  // Widths fitted to the client (a shown grid: fitting needs its window)
  // are the ones the tree takes.
  Form->Show();
  UiTest::ProcessEvents();
  G->SetAutoFitColWidths(true);
  Columns({"A|x", "A|y", "B"}, 60);
  for (const LeafCol& lc : G->LeafFieldArr())
    EXPECT_EQ(lc.FLeaf->Width() + lc.FLeaf->VLineWidth(), lc.FColumn->FullWidth()) << lc.FLeaf->Text().toStdString();
  EXPECT_GT(G->Column(0)->Width(), 100);
  G->SetAutoFitColWidths(false);
  // A hidden column inside a group stays a member and adds nothing.
  G->TitleParams()->SetVertLines(true);
  Columns({"A|x", "A|h", "A|y"}, 50);
  G->Column(1)->SetVisible(false);
  G->LayoutChanged();
  EXPECT_EQ(Tree(), "A[x,h,y]");
  THeadTreeNode* group = G->HeadTree()->Child();
  EXPECT_EQ(group->Width(), 99);
  EXPECT_EQ(G->LeafFieldArr()[1].FLeaf->Width() + G->LeafFieldArr()[1].FLeaf->VLineWidth(), 0);
}

TEST_F(HeadTreeGridTest, EveryLeafEndsAtTheBottomOfTheTitle) {
  G->TitleParams()->SetHorzLines(true);
  // A narrow column whose caption wraps makes its level taller; the other
  // strips of that level follow it.
  Columns({"A|B|x", "A|y", "A|B|z", "Долгое название столбца|w", "C"}, 60);
  G->Column(3)->SetWidth(40);
  G->LayoutChanged();
  THeadTreeNode* root = G->HeadTree();
  const int total = root->Height();
  for (const LeafCol& lc : G->LeafFieldArr()) {
    int sum = 0;
    for (THeadTreeNode* n = lc.FLeaf; n != root; n = n->Host()) sum += n->Height();
    EXPECT_EQ(sum, total) << lc.FLeaf->Text().toStdString();
  }
  const auto top = root->Children();
  EXPECT_GT(top[1]->Height(), 2 * G->TitleFont()->Metrics().height());
  EXPECT_EQ(top[2]->Height(), total);  // C spans the whole title
  // The title row is the tree's height less one, plus the line it holds.
  EXPECT_EQ(G->RowHeights(0), total);
}

TEST_F(HeadTreeGridTest, AnEmptyCaptionTakesOneLine) {
  Columns({"Wg"});
  const int oneLine = G->HeadTree()->Height();
  EXPECT_EQ(oneLine, G->TitleFont()->Metrics().height() + G->TitleParams()->VTitleMargin());
  Columns({""});
  EXPECT_EQ(G->HeadTree()->Height(), oneLine);
  Columns({"A|x", "A|"});  // an empty leaf under a strip keeps its line too
  EXPECT_EQ(G->LeafFieldArr()[0].FLeaf->Height(), G->LeafFieldArr()[1].FLeaf->Height());
  EXPECT_EQ(G->HeadTree()->Height(), 2 * oneLine);
}

}  // namespace
