#pragma once
// Persistent objects, components and collections.
//
// Ownership: a component created with an owner is freed by that owner's
// destructor, last created first; each child leaves the owner's list (its
// siblings hear of it) before it is deleted. Deleting a component on its own
// removes it from its owner.
//
// Non-owning references between components are raw pointers. A component
// that keeps such a pointer to another calls `Other->FreeNotification(this)`;
// when Other is destroyed, `Notification(Other, opRemove)` is called on it so
// that it can clear the pointer. Components sharing an owner also hear of each
// other's removal through the owner (the base Notification forwards every
// notification to the owned components). Override Notification, test for
// opRemove and the pointer, and always call the inherited Notification.
//
// The component named in a removal notification is being destroyed: by the
// time the base destructor sends it, its derived parts are gone, so compare
// the pointer and do not dynamic_cast it. A class whose listeners need its
// real type while they hear of its removal calls BeforeDestruction() first
// thing in its destructor: the notifications then go out while the object is
// still whole.
//
// A component's Name is a valid identifier or empty, and unique (without
// regard to case) among its owner's components; a clash raises
// EComponentError "A component named X already exists".

#include "platform/rtl/Object.h"
#include "platform/rtl/Property.h"

#include <functional>
#include <vector>

// Horizontal alignment of text in a control, a field or a column.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
RTL_ENUM_INFO(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
// The two sides alone (taLeftJustify, taRightJustify): where a check box
// puts its caption.
using TLeftRight = TAlignment;

class TComponent;
class TFiler;
class TReader;

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,  // never set by this platform
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
using TComponentState = TSet<TComponentStateItem>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleItem>;

using TGetChildProc = std::function<void(TComponent* Child)>;

// An object that lives as long as something holds it through one of the
// interfaces it implements: it is made with std::make_shared and handed out
// as a std::shared_ptr of the interface, and goes with the last of them
// (never freed by an owner).
class TInterfacedObject : public TObject {
  RTL_CLASS(TInterfacedObject, TObject)
 public:
  TInterfacedObject() = default;
};

// ---- TPersistent ----------------------------------------------------------

class TPersistent : public TObject {
  RTL_CLASS(TPersistent, TObject)
 public:
  TPersistent() = default;

  // Copies Source's state into this object. When one of the two classes
  // descends from the other, the default copies the published properties
  // they share (AssignPublishedProperties): a class writes its own Assign only
  // for state that is not published, calling this one for the rest. Otherwise
  // Source is asked to AssignTo this object; when neither side knows the
  // other, raises EConvertError "Cannot assign a TFoo to a TBar".
  virtual void Assign(TPersistent* Source);
  // The object that owns this one for naming and streaming (nullptr here).
  virtual TPersistent* GetOwner() const { return nullptr; }
  // Dotted path used in messages and by designers ("Form1.Table1.Fields").
  virtual String GetNamePath() const;

  // Hook for properties stored beyond the published ones. The filer is the
  // component stream's reader or writer; the default defines nothing.
  virtual void DefineProperties(TFiler* Filer) {}

 protected:
  // Copies this object into Dest; the default raises the assign error.
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

// ---- TComponent -----------------------------------------------------------

// A component's name: an identifier, unique among its owner's components.
using TComponentName = String;

class TComponent : public TPersistent {
  RTL_CLASS(TComponent, TPersistent)
 public:
  explicit TComponent(TComponent* AOwner);
  // Notifies the components that asked for it, frees the owned components
  // and leaves the owner.
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }

  // Published, not stored: writers store the name apart.
  const TComponentName& Name() const { return FName; }
  // Raises EComponentError for an invalid identifier or a name already used
  // among the owner's components.
  virtual void SetName(const TComponentName& NewName);
  RTL_PUBLISH(Name, .Stored(false))

  RTL_PROPERTY(NativeInt, Tag, 0, )

  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }

  // Owned components, in creation (insertion) order.
  int ComponentCount() const { return int(FComponents.size()); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  TComponent* Components(int Index) const;
  // Index of this component in its owner's list; -1 without an owner.
  int ComponentIndex() const;
  void SetComponentIndex(int Value);
  // The owned component with that name (any case), or nullptr.
  TComponent* FindComponent(const String& AName) const;

  // Takes AComponent into this component's ownership (leaving its previous
  // owner first). Raises on a name clash, leaving everything unchanged.
  void InsertComponent(TComponent* AComponent);
  // Releases AComponent from this component's ownership without freeing it.
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component.
  void DestroyComponents();

  // Asks that AComponent be told (Notification(this, opRemove)) when this
  // component is destroyed. The link works both ways.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Marks the component (and its owned components) as being destroyed. The
  // destructor calls it; a derived destructor may call it first.
  void Destroying();
  // Marks the component as being destroyed, tells the components that asked
  // for it and leaves the owner (who hears of it in Notification). The base
  // destructor does the same; call it first in a derived destructor to send
  // the notifications while the object still has its full type.
  void BeforeDestruction();
  // Marks the component as being loaded; Loaded ends it.
  virtual void Loading();
  // Called once the component's properties have been read.
  virtual void Loaded();

  // Enumeration of the children a stream writes (nothing by default).
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root) {}
  // Reads the children a stream holds after the component's properties
  // (each with Reader->ReadComponent); a component that keeps children of
  // its own hands them to the reader (its OnCreateComponent) meanwhile.
  virtual void ReadState(TReader* Reader);
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  String GetNamePath() const override { return FName; }

  // Called when AComponent is inserted into or removed from the owner, or
  // when a component this one asked to hear of is destroyed.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 protected:
  virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
  virtual void ValidateInsert(TComponent* AComponent) {}
  void ChangeName(const String& NewName) { FName = NewName; }
  void SetComponentState(TComponentState Value) { FComponentState = Value; }
  void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
  void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }
  void SetComponentStyle(TComponentStyle Value) { FComponentStyle = Value; }

 private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void SendFreeNotifications();
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  String FName;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

// A program's container of non-visual components (its connection, tables
// and queries), made once and living as long as the program; scripts take
// it for a form-like component whose components they reach by name.
class TDataModule : public TComponent {
  RTL_CLASS(TDataModule, TComponent)
 public:
  explicit TDataModule(TComponent* AOwner) : TComponent(AOwner) {}
};

// ---- global component lookup ----------------------------------------------

// Finds a top-level component (a form, a data module) by name; the UI layer
// registers one for its screen. Procedures are asked in registration order.
using TFindGlobalComponent = std::function<TComponent*(const String& Name)>;
// Returns a handle for UnregisterFindGlobalComponentProc.
int RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(int Handle);
// The first component a registered procedure finds, or nullptr.
TComponent* FindGlobalComponent(const String& Name);

// ---- TCollection ----------------------------------------------------------

class TCollectionItem;

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// A list of TCollectionItem of one item class. Items are owned by the
// collection. Changes are reported through the virtual Update(Item) (nullptr:
// the whole collection), held back between BeginUpdate and EndUpdate and
// reported once at the outermost EndUpdate.
class TCollection : public TPersistent {
  RTL_CLASS(TCollection, TPersistent)
 public:
  // AItemClass must derive from TCollectionItem.
  explicit TCollection(TClass AItemClass = nullptr);
  ~TCollection() override;

  TClass ItemClass() const { return FItemClass; }
  int Count() const { return int(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  TCollectionItem* Items(int Index) const;
  // Assigns Value to the item at Index.
  void SetItems(int Index, TCollectionItem* Value);

  // Creates an item of ItemClass at the end. Notify(cnAdded) and the change
  // report come after the item is fully constructed.
  TCollectionItem* Add();
  // Creates an item of ItemClass at Index.
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  // The item with that ID, or nullptr.
  TCollectionItem* FindItemID(int ID) const;
  int NextID() const { return FNextID; }

  // Copies another collection: the same number of items, each assigned.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override { return nullptr; }
  // Same as GetOwner (the original's Owner property).
  TPersistent* Owner() const { return GetOwner(); }
  String GetNamePath() const override;
  // Name of the collection property in its owner, for GetNamePath.
  void SetPropName(const String& Value) { FPropName = Value; }
  const String& PropName() const { return FPropName; }

 protected:
  // Reports a change: Item changed, or the whole collection when nullptr.
  virtual void Update(TCollectionItem* Item) {}
  // Reports a change of the whole collection unless updates are held.
  void Changed();
  // Called once an item has joined (cnAdded, after its construction when made
  // by Add/Insert) and before it leaves (cnExtracting) or is freed by Delete
  // (cnDeleting, then cnExtracting).
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action) {}

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);
  void MoveItem(int CurIndex, int NewIndex);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
  bool FAdding = false;
  String FPropName;
};

// A collection whose owner is a persistent object (the original's
// TOwnedCollection).
class TOwnedCollection : public TCollection {
  RTL_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* AOwner, TClass AItemClass) : TCollection(AItemClass), FOwner(AOwner) {}
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

class TCollectionItem : public TPersistent {
  RTL_CLASS(TCollectionItem, TPersistent)
 public:
  // Joins ACollection at its end when given.
  explicit TCollectionItem(TCollection* ACollection);
  // Leaves the collection. An item freed on its own is reported to Notify
  // (cnExtracting) from here, when its derived parts are already gone:
  // compare the pointer only, or call SetCollection(nullptr) first thing in
  // the derived destructor. Delete and Clear take items out before freeing.
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  // Moves the item to another collection (nullptr: none).
  virtual void SetCollection(TCollection* Value);
  int ID() const { return FID; }
  // Position in the collection; -1 when in none.
  int Index() const;
  // Moves the item inside its collection; raises EListError for an index
  // outside 0..Count-1.
  virtual void SetIndex(int Value);
  virtual String DisplayName() const;
  virtual void SetDisplayName(const String& Value) { Changed(false); }
  TPersistent* GetOwner() const override { return FCollection; }
  String GetNamePath() const override;

 protected:
  // Reports a change of this item (AllItems: of the whole collection).
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};
