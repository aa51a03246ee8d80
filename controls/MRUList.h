#pragma once
// TMRUListEh: the most recently entered texts of an edit control or a grid
// column, oldest first, newest last.
//
//   Add(Text)                 records an entry: a text already there (by the
//                             case rule) moves to the newest place keeping its
//                             own spelling; a new one is appended and the
//                             oldest entries go while more than Limit remain
//   FilterItemsTo(List, Mask) the entries that begin with Mask, oldest first;
//                             OnFilterItem may overrule each; gives up (false)
//                             when a key press waits in the message queue
//
// Whether entries are added and when the drop-down opens are the owner's
// decisions (AutoAdd, Active, DropDown, CloseUp); the list only keeps, orders
// and filters the texts. Limit is never below 0.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"

#include <functional>
#include <memory>

using TFilterMRUItemEventEh = std::function<void(TObject* Sender, bool& Accept)>;
using TSetCloseUpEventEh = std::function<void(TObject* Sender, bool Accept)>;
using TSetDropDownEventEh = std::function<void(TObject* Sender)>;

class TMRUListEh : public TPersistent {
  RTL_CLASS(TMRUListEh, TPersistent)
 public:
  explicit TMRUListEh(TPersistent* AOwner);

  RTL_PROPERTY(bool, AutoAdd, true, )
  // The owner offers the recent-entries drop-down.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  RTL_PUBLISH(Active, .Default(false))
  RTL_PROPERTY(bool, CaseSensitive, false, )
  // The entries, oldest first.
  TStrings* Items() const { return FItems.get(); }
  // Copies the texts in; the limit is not applied here.
  void SetItems(TStrings* Value);
  RTL_PUBLISH(Items)
  int Limit() const { return FLimit; }
  // A negative limit counts as 0; the oldest entries beyond it go at once.
  void SetLimit(int Value);
  RTL_PUBLISH(Limit, .Default(100))
  // Rows the drop-down shows at once.
  RTL_PROPERTY(int, Rows, 7, )

  // Run-time settings.
  RTL_PUBLIC_PROPERTY(int, Width, 0, )
  RTL_PUBLIC_PROPERTY(bool, CancelIfKeyInQueue, true, )
  RTL_PUBLIC_PROPERTY(bool, DroppedDown, false, )

  // Copies Active, Items, Limit, Rows and CaseSensitive of another list.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override { return FOwner; }

  void Add(const String& S);
  // False when abandoned because a key press waits.
  bool FilterItemsTo(TStrings* FilteredItems, const String& MaskText);
  // Tell the owner's handlers.
  virtual void DropDown();
  virtual void CloseUp(bool Accept);

  TNotifyEvent OnActiveChanged;
  TFilterMRUItemEventEh OnFilterItem;
  TSetCloseUpEventEh OnSetCloseUp;
  TSetDropDownEventEh OnSetDropDown;

 protected:
  void UpdateLimit();

 private:
  bool FActive = false;
  int FLimit = 100;
  TOwnedPtr<TStringList> FItems;
  TPersistent* FOwner;
};

// Whether a key press waits in the message queue (looked at, not removed).
// Replaceable for tests and for a queue the platform cannot see.
extern std::function<bool()> MRUKeyPressWaiting;
