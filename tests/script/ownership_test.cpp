// The program tree owns its parts: a part replaced through a setter is freed
// at once, and the parts a node holds are freed with it. Counted parts show
// it, for every owner that takes parts through a setter.

#include "script_fixture.h"
#include "tree_builder_fixture.h"
#include "script/ItemList.h"

#include <memory>
#include <vector>

using namespace tb;

namespace {

int gAlive = 0;

// A part of the given kind that counts the live instances.
template <typename Base>
class TCounted : public Base {
 public:
  template <typename... A>
  explicit TCounted(A&&... Args) : Base(std::forward<A>(Args)...) {
    ++gAlive;
  }
  ~TCounted() override { --gAlive; }
};

std::unique_ptr<TfsCustomVariable> CountedValue() {
  return std::make_unique<TCounted<TfsCustomVariable>>(QStringLiteral("c"), fvtBool, String());
}

class ScriptOwnership : public ScriptFixture {};

}  // namespace

TEST_F(ScriptOwnership, ReplacedPartsAreFreedAndHeldPartsGoWithTheirOwner) {
  TfsScript* p = prog.get();
  TfsVariable* v = Var(p, "v", fvtInt, Variant(0));
  auto designator = [p] { return std::make_unique<TCounted<TfsDesignator>>(p); };
  auto set = [] { return std::make_unique<TCounted<TfsSetExpression>>(); };
  const String pos = QStringLiteral("1:1");
  struct Case {
    const char* owner;
    // Gives the node a first part, then a second one in its place; returns
    // the node.
    std::function<std::unique_ptr<TObject>(const std::function<void()>& between)> build;
  } cases[] = {
      {"if condition",
       [&](auto between) {
         auto s = std::make_unique<TfsIfStmt>(p, String(), pos);
         s->SetCondition(CountedValue());
         between();
         s->SetCondition(CountedValue());
         return s;
       }},
      {"while condition",
       [&](auto between) {
         auto s = std::make_unique<TfsWhileStmt>(p, String(), pos);
         s->SetCondition(CountedValue());
         between();
         s->SetCondition(CountedValue());
         return s;
       }},
      {"repeat condition",
       [&](auto between) {
         auto s = std::make_unique<TfsRepeatStmt>(p, String(), pos);
         s->SetCondition(CountedValue());
         between();
         s->SetCondition(CountedValue());
         return s;
       }},
      {"case condition",
       [&](auto between) {
         auto s = std::make_unique<TfsCaseStmt>(p, String(), pos);
         s->SetCondition(CountedValue());
         between();
         s->SetCondition(CountedValue());
         return s;
       }},
      {"C-like for condition",
       [&](auto between) {
         auto s = std::make_unique<TfsCppForStmt>(p, String(), pos);
         s->SetCondition(CountedValue());
         between();
         s->SetCondition(CountedValue());
         return s;
       }},
      {"for bounds",
       [&](auto between) {
         auto s = std::make_unique<TfsForStmt>(p, String(), pos);
         s->SetBeginValue(CountedValue());
         s->SetEndValue(CountedValue());
         between();
         s->SetBeginValue(CountedValue());
         s->SetEndValue(CountedValue());
         return s;
       }},
      {"step loop bounds and step",
       [&](auto between) {
         auto s = std::make_unique<TfsVbForStmt>(p, String(), pos);
         s->SetBeginValue(CountedValue());
         s->SetStep(CountedValue());
         between();
         s->SetBeginValue(CountedValue());
         s->SetStep(CountedValue());
         return s;
       }},
      {"assignment target and value",
       [&](auto between) {
         auto s = std::make_unique<TfsAssignmentStmt>(p, String(), pos);
         s->SetDesignator(designator());
         s->SetExpression(CountedValue());
         between();
         s->SetDesignator(designator());
         s->SetExpression(CountedValue());
         return s;
       }},
      {"call",
       [&](auto between) {
         auto s = std::make_unique<TfsCallStmt>(p, String(), pos);
         s->SetDesignator(designator());
         between();
         s->SetDesignator(designator());
         return s;
       }},
      {"with",
       [&](auto between) {
         auto s = std::make_unique<TfsWithStmt>(p, String(), pos);
         s->SetDesignator(designator());
         between();
         s->SetDesignator(designator());
         return s;
       }},
      {"case selector",
       [&](auto between) {
         auto s = std::make_unique<TfsCaseSelector>(p, String(), pos);
         s->SetSetExpression(set());
         between();
         s->SetSetExpression(set());
         return s;
       }},
      {"statement list",
       [&](auto between) {
         auto s = std::make_unique<TfsStatement>(p, String(), pos);
         s->Add(std::make_unique<TCounted<TfsBreakStmt>>(p, String(), pos));
         between();
         s->Clear();
         s->Add(std::make_unique<TCounted<TfsBreakStmt>>(p, String(), pos));
         return s;
       }},
      {"expression operands",
       [&](auto between) {
         auto e = std::make_unique<TfsExpression>(p);
         e->AddDesignator(designator());
         e->AddOperator(QStringLiteral("+"));
         e->AddDesignator(Path(p, {v}));
         between();
         e->Finalize();
         return e;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    gAlive = 0;
    int first = 0;
    std::unique_ptr<TObject> node = c.build([&first] { first = gAlive; });
    ASSERT_GT(first, 0);
    // the second parts replaced the first ones (the expression keeps its
    // operand)
    EXPECT_EQ(gAlive, first);
    node.reset();
    EXPECT_EQ(gAlive, 0);
  }
}

// A routine's parameters are named in its local program and owned by the
// routine: freed once, with the routine.
TEST_F(ScriptOwnership, RoutineParametersAreFreedOnce) {
  gAlive = 0;
  {
    TfsProcVariable routine(QStringLiteral("R"), fvtInt, QStringLiteral("Integer"), prog.get(), true);
    routine.AddParam(std::make_unique<TCounted<TfsParamItem>>(QStringLiteral("a"), fvtInt, String(), false, false));
    EXPECT_EQ(routine.Prog()->FindLocal(QStringLiteral("a")), routine.Params(0));
    EXPECT_EQ(gAlive, 1);
  }
  EXPECT_EQ(gAlive, 0);
}

// The item list every item and statement is: Clear frees its entries first
// to last and empties it (an entry freed may look for itself in the list
// and finds nothing); Remove hands an entry back without freeing it.
TEST(ScriptItemList, ClearFreesFirstToLastAndRemoveFreesNothing) {
  struct TEntry : TObject {
    TEntry(int AId, TfsItemList* AList, std::vector<int>* AFreed) : Id(AId), List(AList), Freed(AFreed) {}
    ~TEntry() override {
      Freed->push_back(Id);
      List->Remove(this);  // as an entry that leaves its owner when freed
    }
    int Id;
    TfsItemList* List;
    std::vector<int>* Freed;
  };
  std::vector<int> freed;
  TfsItemList list;
  TEntry* entries[4];
  for (int i = 0; i < 4; ++i) {
    auto e = std::make_unique<TEntry>(i, &list, &freed);
    entries[i] = e.get();
    list.Add(std::move(e));
  }
  list.Remove(entries[2]);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(freed.empty());
  std::unique_ptr<TEntry> kept(entries[2]);
  list.Remove(entries[2]);  // no longer there: nothing
  EXPECT_EQ(list.Count(), 3);
  list.Clear();
  EXPECT_EQ(freed, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(list.Count(), 0);
}
