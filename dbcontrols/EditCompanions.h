#pragma once
// Two small companions of the edit box, each owned by it:
//
//   TControlEmptyDataInfoEh  a hint painted inside the edit while it is empty
//                            and unfocused ("Введите имя клиента"), in a font
//                            of its own: the edit's font in silver italic
//                            until the hint's font is changed
//   TEditImageEh             an image from an image list at the left of the
//                            text; the edit makes room for it (and grows to
//                            its height when UseImageHeight) and its index may
//                            follow the edit's value
//
// The edit implements IEditCompanionOwnerEh; the companions tell it of their
// changes through it.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"

#include <memory>

class TFreeNotifierEh;

// What the companions need of their edit.
class IEditCompanionOwnerEh {
 public:
  virtual ~IEditCompanionOwnerEh() = default;
  // The edit's text alignment (its own or its field's).
  virtual TAlignment CompanionAlignment() const = 0;
  // The edit holds no value.
  virtual bool IsEmpty() = 0;
  // The edit image's list, visibility or width changed: the edit lays
  // itself out again (height, text rectangle, image width).
  virtual void EditImageChanged() = 0;
};

class TControlEmptyDataInfoEh : public TPersistent {
  RTL_CLASS(TControlEmptyDataInfoEh, TPersistent)
 public:
  explicit TControlEmptyDataInfoEh(TWinControl* AControl);
  ~TControlEmptyDataInfoEh() override;

  RTL_PROPERTY(String, Text, String(), ControlInvalidate())
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  RTL_PUBLISH(Font, .Stored(&TControlEmptyDataInfoEh::IsFontStored))
  bool ParentFont() const { return FParentFont; }
  // True: the font takes the edit's size, name and character set again.
  void SetParentFont(bool Value);
  RTL_PUBLISH(ParentFont, .Default(true))
  // The hint's own alignment once set, else the edit's.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  RTL_PUBLISH(Alignment, .Stored(&TControlEmptyDataInfoEh::AlignmentIsStored))
  bool AlignmentIsStored() const { return FAlignmentIsStored; }
  // True copies the edit's current alignment; false follows the edit again.
  void SetAlignmentIsStored(bool Value);
  RTL_PUBLISH(AlignmentIsStored, .Stored(false))

  bool IsFontStored() const { return !FParentFont; }
  // The hint shows: it has a text, the edit is not focused and is empty.
  bool Showing() const;
  // The edit's font changed: while ParentFont, its size, name and character
  // set are taken (colour and style stay).
  void ControlFontChanged();
  TWinControl* Control() const { return FControl; }

 private:
  void FontChanged();
  void RefreshParentFont();
  void ControlInvalidate();

  TAlignment FAlignment = taLeftJustify;
  bool FAlignmentIsStored = false;
  TWinControl* FControl;
  TOwnedPtr<TFont> FFont;
  bool FParentFont = true;
  bool FUpdatingFont = false;
};

class TEditImageEh : public TPersistent {
  RTL_CLASS(TEditImageEh, TPersistent)
 public:
  explicit TEditImageEh(TWinControl* AEditControl);
  ~TEditImageEh() override;

  RTL_PROPERTY(int, ImageIndex, -1, ControlInvalidate())
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  RTL_PUBLISH(Images)
  RTL_PROPERTY(bool, UseImageHeight, true, Changed())
  RTL_PROPERTY(bool, Visible, false, Changed())
  // 0: the image list's width.
  RTL_PROPERTY(int, Width, 0, Changed())

  // Images, ImageIndex, Visible and Width of another edit image.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override { return FEditControl; }
  TWinControl* EditControl() const { return FEditControl; }
  // Visible with images: the edit keeps a strip for it.
  bool Shows() const { return FVisible && FImages; }

 private:
  void Changed();
  void ControlInvalidate();

  TWinControl* FEditControl;
  TCustomImageList* FImages = nullptr;
  TOwnedPtr<TFreeNotifierEh> FNotifier;
};
