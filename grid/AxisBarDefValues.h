#pragma once
// Grid-wide column defaults: the values a column, its title and its footer
// show while they have none of their own (the grid's ColumnDefValues, made
// by its CreateAxisBarDefValues). The title part falls back to the grid for
// its colour and alignment until they are set.
//
//   TAxisBarDefValuesEh        the axis grid's defaults; Title made by
//                              CreateAxisBarCaptionDefValues
//   TAxisBarCaptionDefValuesEh the title defaults
//   TCustomColumnDefValuesEh   the type a drop-down box hands its grid's out as
//   TColumnDefValuesEh         the data grid's: Title as TColumnTitleDefValuesEh,
//                              and Footer
//
// Their Assign copies only part of the settings (see each Assign), as the
// grids that copy them rely on.

#include "platform/rtl/AssignedValue.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <memory>

class TCustomDBAxisGridEh;
class TAxisBarDefValuesEh;

enum TTextOrientationEh { tohHorizontal, tohVertical };
RTL_ENUM_INFO(TTextOrientationEh, "tohHorizontal", "tohVertical")

enum TAxisBarCaptionDefValuesEhValue { cvdpTitleColorEh, cvdpTitleAlignmentEh };
using TAxisBarCaptionDefValuesEhValues = TSet<TAxisBarCaptionDefValuesEhValue>;

// ---- title defaults ----------------------------------------------------------

class TAxisBarCaptionDefValuesEh : public TPersistent {
  RTL_CLASS(TAxisBarCaptionDefValuesEh, TPersistent)
 public:
  explicit TAxisBarCaptionDefValuesEh(TAxisBarDefValuesEh* AColumnDefValues = nullptr);

  // Follow the grid's DefaultTitleAlignment and DefaultTitleColor until set;
  // a set alignment lays the grid out again, a set colour repaints it.
  RTL_ASSIGNED_PROPERTY(TAlignment, Alignment, cvdpTitleAlignmentEh, GridLayoutChanged())
  RTL_ASSIGNED_PROPERTY(TColor, Color, cvdpTitleColorEh, GridInvalidate())
  RTL_PROPERTY(bool, EndEllipsis, false, GridInvalidate())
  TTextOrientationEh Orientation() const { return FOrientation; }
  void SetOrientation(TTextOrientationEh Value);
  RTL_PUBLISH(Orientation, .Default(tohHorizontal))
  RTL_PROPERTY(bool, TitleButton, false, )
  RTL_PROPERTY(bool, ToolTips, false, )

  TAxisBarCaptionDefValuesEhValues AssignedValues() const { return FAssignedValues; }
  TAxisBarDefValuesEh* ColumnDefValues() const { return FColumnDefValues; }
  TCustomDBAxisGridEh* Grid() const;
  TPersistent* GetOwner() const override;

  virtual TAlignment DefaultAlignment() const;
  virtual TColor DefaultColor() const;

  // From another title-defaults object: Alignment and Color only where this
  // object holds its own (so a fresh one keeps following its grid);
  // EndEllipsis and Orientation through their setters; TitleButton and
  // ToolTips as they are.
  void Assign(TPersistent* Source) override;

 protected:
  void GridInvalidate();
  void GridLayoutChanged();

 private:
  TAxisBarCaptionDefValuesEhValues FAssignedValues;
  TAxisBarDefValuesEh* FColumnDefValues;
  TTextOrientationEh FOrientation = tohHorizontal;
};

// The data grid's title defaults.
class TColumnTitleDefValuesEh : public TAxisBarCaptionDefValuesEh {
  RTL_CLASS(TColumnTitleDefValuesEh, TAxisBarCaptionDefValuesEh)
 public:
  explicit TColumnTitleDefValuesEh(TAxisBarDefValuesEh* AColumnDefValues = nullptr)
      : TAxisBarCaptionDefValuesEh(AColumnDefValues) {}
  RTL_PROPERTY(bool, ShowImageAndText, false, GridInvalidate())
};

// The data grid's footer defaults.
class TColumnFooterDefValuesEh : public TPersistent {
  RTL_CLASS(TColumnFooterDefValuesEh, TPersistent)
 public:
  TColumnFooterDefValuesEh() = default;
  RTL_PROPERTY(bool, ToolTips, false, )
  // ToolTips of another footer-defaults object; other sources as TPersistent.
  void Assign(TPersistent* Source) override;
};

// ---- column defaults ------------------------------------------------------------

class TAxisBarDefValuesEh : public TPersistent {
  RTL_CLASS(TAxisBarDefValuesEh, TPersistent)
 public:
  explicit TAxisBarDefValuesEh(TCustomDBAxisGridEh* AGrid = nullptr);
  ~TAxisBarDefValuesEh() override;

  RTL_PROPERTY(bool, AlwaysShowEditButton, false, GridInvalidate())
  RTL_PROPERTY(bool, AutoDropDown, false, )
  RTL_PROPERTY(bool, DblClickNextVal, false, )
  RTL_PROPERTY(bool, DropDownShowTitles, false, )
  RTL_PROPERTY(bool, DropDownSizing, false, )
  RTL_PROPERTY(bool, EndEllipsis, false, GridInvalidate())
  RTL_PROPERTY(TTextLayout, Layout, tlTop, GridInvalidate())
  RTL_PROPERTY(bool, HighlightRequired, false, GridInvalidate())
  RTL_PROPERTY(bool, ToolTips, false, )
  // The title defaults (made on first use by CreateAxisBarCaptionDefValues);
  // setting copies Value in.
  TAxisBarCaptionDefValuesEh* Title() const;
  void SetTitle(TAxisBarCaptionDefValuesEh* Value) { Title()->Assign(Value); }
  RTL_PUBLISH(Title)

  TCustomDBAxisGridEh* Grid() const { return FGrid; }
  TPersistent* GetOwner() const override;

  // From other column defaults: the title defaults, AlwaysShowEditButton and
  // EndEllipsis through their setters, AutoDropDown, DblClickNextVal,
  // ToolTips, DropDownSizing and DropDownShowTitles as they are. Layout,
  // HighlightRequired and the footer defaults are not copied.
  void Assign(TPersistent* Source) override;

 protected:
  virtual std::unique_ptr<TAxisBarCaptionDefValuesEh> CreateAxisBarCaptionDefValues();
  void GridInvalidate();

 private:
  TCustomDBAxisGridEh* FGrid;
  mutable TOwnedPtr<TAxisBarCaptionDefValuesEh> FTitle;
};

class TCustomColumnDefValuesEh : public TAxisBarDefValuesEh {
  RTL_CLASS(TCustomColumnDefValuesEh, TAxisBarDefValuesEh)
 public:
  explicit TCustomColumnDefValuesEh(TCustomDBAxisGridEh* AGrid = nullptr) : TAxisBarDefValuesEh(AGrid) {}
};

// The data grid's column defaults: its title defaults are
// TColumnTitleDefValuesEh, and it has footer defaults.
class TColumnDefValuesEh : public TCustomColumnDefValuesEh {
  RTL_CLASS(TColumnDefValuesEh, TCustomColumnDefValuesEh)
 public:
  explicit TColumnDefValuesEh(TCustomDBAxisGridEh* AGrid = nullptr);
  ~TColumnDefValuesEh() override;

  TColumnTitleDefValuesEh* Title() const { return static_cast<TColumnTitleDefValuesEh*>(TAxisBarDefValuesEh::Title()); }
  RTL_OWNED_PROPERTY(TColumnFooterDefValuesEh, Footer, )

 protected:
  std::unique_ptr<TAxisBarCaptionDefValuesEh> CreateAxisBarCaptionDefValues() override;
};
