#pragma once
// The value lists of a grid column: the pick list (the texts its cells
// offer), the key list (the values stored for the pick list's texts), both
// made on first reading, and the image list whose pictures stand for the
// key list's values (watched for changes, which repaint the grid). The
// column owns it (TAxisBarEh::ValueLists): its list settings hand over to it
// (the part's code is in AxisBar.cpp).
#include "platform/rtl/OwnedPtr.h"

class TAxisBarEh;
class TChangeLink;
class TCustomImageList;
class TStringList;
class TStrings;

class TAxisBarListsEh {
 public:
  explicit TAxisBarListsEh(TAxisBarEh& ABar);
  ~TAxisBarListsEh();
  TAxisBarListsEh(const TAxisBarListsEh&) = delete;
  TAxisBarListsEh& operator=(const TAxisBarListsEh&) = delete;

  TAxisBarEh& Bar() const { return FBar; }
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
  TAxisBarEh& FBar;
  TOwnedPtr<TStringList> FPickList;
  TOwnedPtr<TStringList> FKeyList;
  TCustomImageList* FImageList = nullptr;
  TOwnedPtr<TChangeLink> FImageChangeLink;
};
