#pragma once
// The flat combo box of the preview's tool bar: an editable drop-down that
// draws a thin border and a small arrow button, both highlighted while the
// mouse is over it, it has the focus or its list is down. The dropped list
// is ListWidth wide (the box's width when 0) and shows DropDownCount items
// of ItemHeight.
//
//   auto* zoom = new TfrxComboBox(panel);
//   zoom->SetParent(panel);
//   zoom->SetBounds(4, 2, 49, 19);
//   zoom->SetListWidth(100);
//   zoom->Items()->Add("100%");
//
// Blend mixes two colours: A is the percentage of C1 below 100 and its
// per-mille from 100 on.

#include "platform/ui/std/ComboBox.h"

class QObject;

TColor Blend(TColor C1, TColor C2, int A);

class TfrxCustomComboBox : public TCustomComboBox {
  RTL_CLASS(TfrxCustomComboBox, TCustomComboBox)
 public:
  explicit TfrxCustomComboBox(TComponent* AOwner);
  ~TfrxCustomComboBox() override;

  RTL_PROPERTY(int, ListWidth, 0, )
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // The height of a list item: the font's height.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }
  int ButtonWidth() const { return FButtonWidth; }
  // Room kept left of the text for an image (0 here).
  int EditOffset() const { return FEditOffset; }

  // The dropped list: its height (ItemHeight x the items shown, + 2) and width.
  int GetListHeight() const;
  int GetListWidth() const { return FListWidth ? FListWidth : Width(); }
  // Whether the border and button show highlighted now.
  bool SolidBorder() const;
  // Draws the box (border, button) on a canvas of its size.
  void PaintFace(TCanvas* Canvas);

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  // Fills the image room left of the text (descendants draw there).
  virtual void DrawImage(TCanvas* Canvas, int Index, const TRect& R);

 private:
  friend class TfrxComboBoxFilter;
  void PaintBorder(TCanvas* Canvas, bool Solid);
  void PaintButton(TCanvas* Canvas, int State);
  void PaintButtonGlyph(TCanvas* Canvas, TColor Color);
  void PaintDisabled(TCanvas* Canvas);
  int GetFontHeight() const;
  // The dropped list takes its size.
  void PlaceList();

  int FButtonWidth = 11;
  bool FReadOnly = false;
  int FEditOffset = 0;
  int FItemHeight = 0;
  QObject* FFilter = nullptr;
};

class TfrxComboBox : public TfrxCustomComboBox {
  RTL_CLASS(TfrxComboBox, TfrxCustomComboBox)
 public:
  explicit TfrxComboBox(TComponent* AOwner) : TfrxCustomComboBox(AOwner) {}
  RTL_PUBLISH(Text)
};
