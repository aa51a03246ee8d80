#pragma once
// TBooleanField: a true/false value shown and read as the texts of
// DisplayValues ("Yes;No"; "True;False" when empty).

#include "platform/data/Field.h"

#include <algorithm>

class TBooleanField : public TField {
  RTL_CLASS(TBooleanField, TField)
 public:
  explicit TBooleanField(TComponent* AOwner) : TField(AOwner, ftBoolean, 10) {}
  // "True;False" style pair used for Text and for parsing.
  const String& DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const String& v);
  RTL_PUBLISH(DisplayValues)
  Variant ConvertToStorage(const Variant& v) const override;

 protected:
  int DefaultDisplayWidth() const override { return int(std::max(FTrueText.size(), FFalseText.size())); }
  String GetAsString() const override;
  void GetText(String& text, bool displayText) const override;

 private:
  String FDisplayValues;
  String FTrueText = QStringLiteral("True");
  String FFalseText = QStringLiteral("False");
};
