#pragma once
// The value lists of a grid column: the pick list (the texts its cells
// offer), the key list (the values stored for the pick list's texts), both
// made on first reading, and the image list whose pictures stand for the
// key list's values (watched for changes, which repaint the grid). The
// column owns it (TAxisBarEh::ValueLists): its list settings hand over to
// it, and it asks the column what it needs through IAxisBarListsHostEh.
#include "platform/rtl/OwnedPtr.h"

class TChangeLink;
class TComponent;
class TCustomImageList;
class TStringList;
class TStrings;

// What the value lists ask of their column.
class IAxisBarListsHostEh {
 public:
  // The image list's pictures changed: the column's cells show them again.
  virtual void ValueImagesChanged() = 0;
  // The component told when the image list is freed (the column's grid;
  // nullptr outside one).
  virtual TComponent* ImageListWatcher() const = 0;

 protected:
  ~IAxisBarListsHostEh() = default;
};

class TAxisBarListsEh {
 public:
  explicit TAxisBarListsEh(IAxisBarListsHostEh& AHost);
  ~TAxisBarListsEh();
  TAxisBarListsEh(const TAxisBarListsEh&) = delete;
  TAxisBarListsEh& operator=(const TAxisBarListsEh&) = delete;

  // The column's PickList and KeyList (the key list compares with case).
  TStrings* PickList();
  TStrings* KeyList();
  bool HasPickList() const;
  bool HasKeyList() const;
  // The lists go (nullptr set, or the column's defaults restored).
  void FreePickList();
  void FreeKeyList();
  TCustomImageList* ImageList() const { return FImageList; }
  // The column's SetImageList: the list's changes are watched, and the
  // grid hears when it is freed.
  void SetImageList(TCustomImageList* Value);

 private:
  IAxisBarListsHostEh& FHost;
  TOwnedPtr<TStringList> FPickList;
  TOwnedPtr<TStringList> FKeyList;
  TCustomImageList* FImageList = nullptr;
  TOwnedPtr<TChangeLink> FImageChangeLink;
};
