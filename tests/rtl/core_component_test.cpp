#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

std::vector<String>* gDestroyed = nullptr;

class TProbe : public TComponent {
  RTL_CLASS(TProbe, TComponent)
 public:
  explicit TProbe(TComponent* AOwner) : TComponent(AOwner) {}
  ~TProbe() override {
    if (gDestroyed) gDestroyed->push_back(Name());
  }
};

// Keeps a non-owning pointer to another component and clears it when told.
class TLinker : public TComponent {
  RTL_CLASS(TLinker, TComponent)
 public:
  explicit TLinker(TComponent* AOwner) : TComponent(AOwner) {}
  TComponent* Target() const { return FTarget; }
  void SetTarget(TComponent* Value) {
    if (FTarget) FTarget->RemoveFreeNotification(this);
    FTarget = Value;
    if (FTarget) FTarget->FreeNotification(this);
  }
  std::vector<std::pair<TComponent*, TOperation>> Heard;

  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    Heard.emplace_back(AComponent, Operation);
    if (Operation == opRemove && AComponent == FTarget) FTarget = nullptr;
  }

 private:
  TComponent* FTarget = nullptr;
};

class TAbstractThing : public TComponent {
  RTL_CLASS(TAbstractThing, TComponent)
 public:
  using TComponent::TComponent;
  virtual void Run() = 0;
};

}  // namespace

TEST(Objects, ClassInfoDispatchesToTheMostDerivedClass) {
  TProbe probe(nullptr);
  TObject* asObject = &probe;
  EXPECT_EQ(asObject->ClassName(), QStringLiteral("TProbe"));
  EXPECT_EQ(asObject->ClassType(), TProbe::StaticClass());
  EXPECT_EQ(asObject->ClassParent(), TComponent::StaticClass());
  EXPECT_TRUE(asObject->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_TRUE(asObject->InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(asObject->InheritsFrom(TLinker::StaticClass()));
  EXPECT_EQ(TObject::StaticClass()->Parent, nullptr);

  // The factory is the class's constructor taking the owner.
  TComponent owner(nullptr);
  TComponent* made = TProbe::StaticClass()->CreateAs<TComponent>(&owner);
  EXPECT_EQ(made->ClassName(), QStringLiteral("TProbe"));
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_THROW(TAbstractThing::StaticClass()->Create(&owner), EInvalidOperation);
  EXPECT_THROW(TProbe::StaticClass()->CreateAs<TCollection>(&owner), EInvalidCast);
  EXPECT_EQ(owner.ComponentCount(), 1);  // the failed cast freed its instance
}

// A class is tested against another by its ancestors kept by depth; past
// the depth they keep, by a walk: both answer as the chain does, for the
// class itself, each ancestor, a deeper class and a sibling branch.
TEST(Objects, InheritsFromAnswersAtEveryDepth) {
  std::deque<TClassInfo> chain, branch;
  TClass parent = TObject::StaticClass();
  for (int i = 0; i < 2 * TClassInfo::kLineage + 3; ++i)
    parent = &chain.emplace_back(QStringLiteral("TLevel%1").arg(i), parent, nullptr, nullptr);
  parent = &chain[size_t(TClassInfo::kLineage - 2)];
  for (int i = 0; i < 6; ++i) parent = &branch.emplace_back(QStringLiteral("TBranch%1").arg(i), parent, nullptr, nullptr);
  for (size_t i = 0; i < chain.size(); ++i) {
    EXPECT_EQ(chain[i].Depth, int(i) + 1);
    EXPECT_TRUE(chain[i].InheritsFrom(TObject::StaticClass()));
    EXPECT_FALSE(chain[i].InheritsFrom(nullptr));
    EXPECT_FALSE(chain[i].InheritsFrom(TComponent::StaticClass()));
    for (size_t j = 0; j < chain.size(); ++j) EXPECT_EQ(chain[i].InheritsFrom(&chain[j]), j <= i) << i << " " << j;
    for (const TClassInfo& b : branch) {
      EXPECT_FALSE(chain[i].InheritsFrom(&b)) << i;
      EXPECT_EQ(b.InheritsFrom(&chain[i]), i + 2 <= size_t(TClassInfo::kLineage)) << i;
    }
  }
}

namespace {
// A second class named TProbe, for the registry's refusal of a taken name.
struct Twin {
  class TProbe : public TComponent {
    RTL_CLASS(TProbe, TComponent)
   public:
    using TComponent::TComponent;
  };
};
}  // namespace

TEST(Objects, RegistryFindsClassesByNameInAnyCase) {
  RegisterClass(TProbe::StaticClass());
  RegisterClass(TProbe::StaticClass());  // again: harmless
  EXPECT_EQ(GetClass(QStringLiteral("tprobe")), TProbe::StaticClass());
  EXPECT_EQ(FindClass(QStringLiteral("TPROBE")), TProbe::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TNoSuchClass")), nullptr);
  try {
    FindClass(QStringLiteral("TNoSuchClass"));
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Class TNoSuchClass not found"));
  }
  EXPECT_EQ(FindRegisteredAncestor(TProbe::StaticClass()), TProbe::StaticClass());
  EXPECT_EQ(FindRegisteredAncestor(TLinker::StaticClass()), nullptr);
  // Another class under a taken name is refused.
  try {
    RegisterClass(Twin::TProbe::StaticClass());
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A class named TProbe already exists"));
  }
  EXPECT_EQ(GetClass(QStringLiteral("TProbe")), TProbe::StaticClass());
  UnRegisterClass(Twin::TProbe::StaticClass());  // not the registered one: no effect
  EXPECT_EQ(GetClass(QStringLiteral("TProbe")), TProbe::StaticClass());
  UnRegisterClass(TProbe::StaticClass());
  EXPECT_EQ(GetClass(QStringLiteral("TProbe")), nullptr);
}

TEST(Components, OwnerFreesChildrenAndLinksAreCleared) {
  std::vector<String> destroyed;
  gDestroyed = &destroyed;
  auto* form = new TComponent(nullptr);
  auto* a = new TProbe(form);
  a->SetName(QStringLiteral("A"));
  auto* b = new TProbe(form);
  b->SetName(QStringLiteral("B"));
  auto* outsider = new TLinker(nullptr);  // different owner: needs FreeNotification
  outsider->SetTarget(b);
  auto* sibling = new TLinker(form);  // same owner: hears through the owner
  ASSERT_EQ(form->ComponentCount(), 3);
  EXPECT_EQ(form->Components(1), b);
  EXPECT_EQ(b->ComponentIndex(), 1);

  delete a;  // freeing a child removes it from its owner
  EXPECT_EQ(form->ComponentCount(), 2);
  EXPECT_EQ(form->FindComponent(QStringLiteral("a")), nullptr);
  ASSERT_FALSE(sibling->Heard.empty());
  EXPECT_EQ(sibling->Heard.back().first, a);
  EXPECT_EQ(sibling->Heard.back().second, opRemove);

  delete form;  // frees b and sibling; the outsider's pointer is cleared
  EXPECT_EQ(outsider->Target(), nullptr);
  EXPECT_EQ(destroyed, (std::vector<String>{QStringLiteral("A"), QStringLiteral("B")}));

  // Unlinking stops the notifications.
  auto* c = new TProbe(nullptr);
  outsider->SetTarget(c);
  outsider->SetTarget(nullptr);
  outsider->Heard.clear();
  delete c;
  EXPECT_TRUE(outsider->Heard.empty());

  // The target going first leaves nothing dangling in the other direction.
  auto* d = new TProbe(nullptr);
  auto* watcher = new TLinker(nullptr);
  watcher->SetTarget(d);
  delete watcher;
  delete d;
  gDestroyed = nullptr;
  delete outsider;
}

// A source whose listeners look at its real type when it goes.
class TSource : public TComponent {
  RTL_CLASS(TSource, TComponent)
 public:
  explicit TSource(TComponent* AOwner, bool early) : TComponent(AOwner), FEarly(early) {}
  ~TSource() override {
    if (FEarly) BeforeDestruction();
  }

 private:
  bool FEarly;
};

class TTypeWatcher : public TComponent {
 public:
  using TComponent::TComponent;
  int SourcesSeen = 0;
  int Removals = 0;
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    ++Removals;
    if (dynamic_cast<TSource*>(AComponent)) ++SourcesSeen;
  }
};

TEST(Components, BeforeDestructionNotifiesWhileTheTypeIsWhole) {
  for (bool early : {false, true}) {
    TTypeWatcher owner(nullptr);     // hears as the owner
    TTypeWatcher outsider(nullptr);  // hears through FreeNotification
    auto* source = new TSource(&owner, early);
    source->FreeNotification(&outsider);
    delete source;
    EXPECT_EQ(owner.Removals, 1) << early;
    EXPECT_EQ(outsider.Removals, 1) << early;
    EXPECT_EQ(owner.SourcesSeen, early ? 1 : 0);
    EXPECT_EQ(outsider.SourcesSeen, early ? 1 : 0);
    EXPECT_EQ(owner.ComponentCount(), 0);
  }
}

TEST(Components, NamesAreValidatedAndUniqueAmongSiblings) {
  TComponent form(nullptr);
  auto* a = new TComponent(&form);
  auto* b = new TComponent(&form);
  a->SetName(QStringLiteral("Edit1"));
  EXPECT_EQ(form.FindComponent(QStringLiteral("EDIT1")), a);

  try {
    b->SetName(QStringLiteral("edit1"));
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A component named edit1 already exists"));
  }
  EXPECT_EQ(b->Name(), String());
  a->SetName(QStringLiteral("EDIT1"));  // a case change of its own name is fine
  EXPECT_EQ(a->Name(), QStringLiteral("EDIT1"));

  try {
    b->SetName(QStringLiteral("1st"));
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'1st' is not a valid component name"));
  }
  b->SetName(QStringLiteral("Edit2"));
  b->SetName(String());  // unnamed components never clash
  auto* c = new TComponent(&form);
  (void)c;

  // Moving a component into an owner that has its name fails and changes nothing.
  TComponent other(nullptr);
  auto* twin = new TComponent(&other);
  twin->SetName(QStringLiteral("Edit1"));
  EXPECT_THROW(form.InsertComponent(twin), EComponentError);
  EXPECT_EQ(twin->Owner(), &other);
  EXPECT_EQ(form.ComponentCount(), 3);
  twin->SetName(QStringLiteral("Edit3"));
  form.InsertComponent(twin);
  EXPECT_EQ(twin->Owner(), &form);
  EXPECT_EQ(other.ComponentCount(), 0);
  form.RemoveComponent(twin);
  EXPECT_EQ(twin->Owner(), nullptr);
  delete twin;

  EXPECT_THROW(form.Components(3), EListError);
  EXPECT_THROW(form.InsertComponent(&form), EComponentError);
}

TEST(Components, StateFlags) {
  TComponent c(nullptr);
  EXPECT_TRUE(c.ComponentState().Empty());
  c.Loading();
  EXPECT_TRUE(c.ComponentState().Contains(csLoading));
  c.Loaded();
  EXPECT_FALSE(c.ComponentState().Contains(csLoading));

  // While an owner goes, its children see csDestroying.
  static bool sawDestroying = false;
  class TChecker : public TComponent {
   public:
    using TComponent::TComponent;
    ~TChecker() override { sawDestroying = ComponentState().Contains(csDestroying); }
  };
  auto* owner = new TComponent(nullptr);
  new TChecker(owner);
  delete owner;
  EXPECT_TRUE(sawDestroying);
}

TEST(Persistent, AssignFallsBackToAClearError) {
  TComponent a(nullptr), b(nullptr);
  try {
    a.Assign(&b);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a TComponent to a TComponent"));
  }
  try {
    a.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a nil to a TComponent"));
  }
}

RTL_CLASS_IMPL(TProbe)
RTL_CLASS_IMPL(TLinker)
RTL_CLASS_IMPL(TAbstractThing)
RTL_CLASS_IMPL(Twin::TProbe)
RTL_CLASS_IMPL(TSource)
