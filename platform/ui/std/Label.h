#pragma once
// TCustomLabel and TLabel: text drawn on the parent. With AutoSize the label
// takes the size of its text, keeping its right edge when right-aligned and
// its centre when centred. Alt and the caption's accelerator focus the
// FocusControl (unless ShowAccelChar is off).

#include "platform/ui/Controls.h"

class TCustomLabel : public TGraphicControl {
  RTL_CLASS(TCustomLabel, TGraphicControl)
 public:
  explicit TCustomLabel(TComponent* AOwner);

  RTL_PROPERTY(TAlignment, Alignment, taLeftJustify, Invalidate())
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  RTL_PUBLISH(FocusControl)
  RTL_PUBLIC_PROPERTY(TTextLayout, Layout, tlTop, Invalidate())
  RTL_PROPERTY(bool, ShowAccelChar, true, TextFormatChanged())
  RTL_PROPERTY(bool, Transparent, false, Invalidate())
  RTL_PROPERTY(bool, WordWrap, false, TextFormatChanged())
  void SetAutoSize(bool Value) override;
  // Sizes the label to its text (AutoSize), keeping the anchored side.
  virtual void AdjustBounds();
  // The caption as a message names the control the label stands for:
  // trimmed, without its accelerator mark and trailing colons.
  String NameForMessages() const;

 protected:
  void Paint() override;
  void SetTextValue(const String& Value) override;
  void CMFontChanged(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefaultHandler(TMessage& Message) override;
  // DT_* flags of the label's text.
  unsigned TextFlags() const;

 private:
  void TextFormatChanged();

  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  RTL_CLASS(TLabel, TCustomLabel)
 public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
  RTL_PUBLISH(Caption)
};
