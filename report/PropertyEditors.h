#pragma once
// The property editors of a report designer: each edits one property of the
// objects selected in the designer's inspector, through the text the
// inspector shows (GetValue / SetValue), a list of choices (GetValues), a
// dialog or a step to the next choice (Edit), and owner-drawn list items.
// The start-up registers one editor class for each kind of property
// (frxRegisterPropertyEditors) in the property-editor registry
// (frxPropertyEditors, Registries.h); this program links no designer, so
// nothing looks them up there, but each works on any published property:
//
//   TfrxColorProperty editor(nullptr);
//   editor.Add(memo, GetPropInfo(memo, "Color"));
//   editor.GetValue();                  // "clRed"
//   editor.SetValue("clBtnFace");       // every edited object's Color
//   editor.GetValues();                 // editor.Values(): the colour names
//
// The report's fonts (TfrxFont) take the place of the class library's
// fonts: the font, font-name and character-set editors are registered for
// them. The colour and font dialogs come from the preview factories
// (ColorDialog, FontDialog); without them Edit does nothing.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/TypInfo.h"

#include <vector>

class QPainter;
class QRect;
class TfrxComponent;
class TfrxCustomDesigner;

enum TfrxPropertyAttribute {
  paValueList,
  paSortList,
  paDialog,
  paMultiSelect,
  paSubProperties,
  paReadOnly,
  paOwnerDraw
};
RTL_ENUM_INFO(TfrxPropertyAttribute, "paValueList", "paSortList", "paDialog", "paMultiSelect", "paSubProperties",
              "paReadOnly", "paOwnerDraw")
// As stored, bit values 1 (paValueList) to 64 (paOwnerDraw).
using TfrxPropertyAttributes = TSet<TfrxPropertyAttribute>;

// The base editor: attributes paMultiSelect, the value "(Unknown)", setting
// does nothing. Its helpers read a value from the first edited object and
// write one to every edited object whose property has a setter.
class TfrxPropertyEditor : public TObject {
  RTL_CLASS(TfrxPropertyEditor, TObject)
 public:
  // Designer: the designer served (a TfrxCustomDesigner, or none).
  explicit TfrxPropertyEditor(TComponent* Designer);
  ~TfrxPropertyEditor() override;

  // A dialog, or the step to the choice after the current value (the first
  // after the last or after a value not among them); true when it changed.
  virtual bool Edit();
  virtual TfrxPropertyAttributes GetAttributes();
  // The property's name.
  virtual String GetName();
  // The width a drop-down list item needs besides its text.
  virtual int GetExtraLBSize();
  virtual String GetValue();
  // Fills Values with the choices (emptied first, sorted with paSortList).
  virtual void GetValues();
  virtual void SetValue(const String& Value);
  // Draws the choice Index as an item of the drop-down list, and the value
  // in the inspector's row (the editors with paOwnerDraw).
  virtual void OnDrawLBItem(QPainter* Canvas, int Index, const QRect& ARect);
  virtual void OnDrawItem(QPainter* Canvas, const QRect& ARect);

  // One more object to edit, with its property.
  void Add(TPersistent* Component, PPropInfo PropInfo);
  int Count() const { return int(FCompList.size()); }
  TfrxCustomDesigner* Designer() const { return FDesigner; }
  // The first edited object; the same when it is a report object, else none.
  TPersistent* GetComponent() const;
  TfrxComponent* GetfrComponent() const;
  // The first object's property.
  PPropInfo GetPropInfo() const;
  Int64 GetOrdValue() const;
  double GetFloatValue() const;
  String GetStrValue() const;
  void SetOrdValue(Int64 Value);
  void SetFloatValue(double Value);
  void SetStrValue(const String& Value);
  // Adds a choice (GetValues' helper).
  void GetStrProc(const String& S);
  TStringList* Values() const { return FValues.get(); }
  // The height of a list item in pixels.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }

 protected:
  // The Index-th edited object and its property.
  TPersistent* Components(int Index) const { return FCompList[size_t(Index)]; }
  PPropInfo PropInfos(int Index) const { return FPropList[size_t(Index)]; }

 private:
  TfrxCustomDesigner* FDesigner;
  std::vector<TPersistent*> FCompList;
  std::vector<PPropInfo> FPropList;
  int FItemHeight = 16;
  TOwnedPtr<TStringList> FValues;
};

// A whole number as decimal text.
class TfrxIntegerProperty : public TfrxPropertyEditor {
  RTL_CLASS(TfrxIntegerProperty, TfrxPropertyEditor)
 public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

class TfrxStringProperty : public TfrxPropertyEditor {
  RTL_CLASS(TfrxStringProperty, TfrxPropertyEditor)
 public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

// An object: "(" + its class name + ")", edited through its own properties.
class TfrxClassProperty : public TfrxPropertyEditor {
  RTL_CLASS(TfrxClassProperty, TfrxPropertyEditor)
 public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
};

// A component's name: one object at a time.
class TfrxNameProperty : public TfrxStringProperty {
  RTL_CLASS(TfrxNameProperty, TfrxStringProperty)
 public:
  using TfrxStringProperty::TfrxStringProperty;
  TfrxPropertyAttributes GetAttributes() override;
};

// A colour: its name ("clRed") or "$" and its hexadecimal value; a name or
// a number back; the colour names to choose from, or the colour dialog;
// items and the value drawn with a swatch of the colour.
class TfrxColorProperty : public TfrxIntegerProperty {
  RTL_CLASS(TfrxColorProperty, TfrxIntegerProperty)
 public:
  using TfrxIntegerProperty::TfrxIntegerProperty;
  bool Edit() override;
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
  void OnDrawLBItem(QPainter* Canvas, int Index, const QRect& ARect) override;
  void OnDrawItem(QPainter* Canvas, const QRect& ARect) override;
};

// A report font: the font dialog; the chosen font goes to every object.
class TfrxFontProperty : public TfrxClassProperty {
  RTL_CLASS(TfrxFontProperty, TfrxClassProperty)
 public:
  using TfrxClassProperty::TfrxClassProperty;
  bool Edit() override;
  TfrxPropertyAttributes GetAttributes() override;
};

// A font's name, chosen among the system's font families.
class TfrxFontNameProperty : public TfrxStringProperty {
  RTL_CLASS(TfrxFontNameProperty, TfrxStringProperty)
 public:
  using TfrxStringProperty::TfrxStringProperty;
  TfrxPropertyAttributes GetAttributes() override;
  void GetValues() override;
};

// A font's character set: its name ("RUSSIAN_CHARSET") or its number.
class TfrxFontCharsetProperty : public TfrxIntegerProperty {
  RTL_CLASS(TfrxFontCharsetProperty, TfrxIntegerProperty)
 public:
  using TfrxIntegerProperty::TfrxIntegerProperty;
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
};

// A window's modal result: "mrNone" ... "mrYesToAll" for 0 to 14, else the
// number; a name (any case; empty for "0") or a number back.
class TfrxModalResultProperty : public TfrxIntegerProperty {
  RTL_CLASS(TfrxModalResultProperty, TfrxIntegerProperty)
 public:
  using TfrxIntegerProperty::TfrxIntegerProperty;
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
};

// A keyboard shortcut: its text ("Ctrl+S"), "(None)" for none; the common
// shortcuts to choose from.
class TfrxShortCutProperty : public TfrxPropertyEditor {
  RTL_CLASS(TfrxShortCutProperty, TfrxPropertyEditor)
 public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
};

// A cursor: its name ("crHandPoint") or its number.
class TfrxCursorProperty : public TfrxIntegerProperty {
  RTL_CLASS(TfrxCursorProperty, TfrxIntegerProperty)
 public:
  using TfrxIntegerProperty::TfrxIntegerProperty;
  TfrxPropertyAttributes GetAttributes() override;
  String GetValue() override;
  void GetValues() override;
  void SetValue(const String& Value) override;
};

// A date and time, a date or a time as the format settings write them;
// empty for 0, and an empty text sets 0.
class TfrxDateTimeProperty : public TfrxPropertyEditor {
  RTL_CLASS(TfrxDateTimeProperty, TfrxPropertyEditor)
 public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

class TfrxDateProperty : public TfrxPropertyEditor {
  RTL_CLASS(TfrxDateProperty, TfrxPropertyEditor)
 public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

class TfrxTimeProperty : public TfrxPropertyEditor {
  RTL_CLASS(TfrxTimeProperty, TfrxPropertyEditor)
 public:
  using TfrxPropertyEditor::TfrxPropertyEditor;
  String GetValue() override;
  void SetValue(const String& Value) override;
};

// The type descriptions the editors are registered for (the types' names:
// "TColor", "TCursor", "TModalResult", "TShortCut", "TComponentName",
// "TDate", "TTime").
PTypeInfo frxColorTypeInfo();
PTypeInfo frxCursorTypeInfo();
PTypeInfo frxModalResultTypeInfo();
PTypeInfo frxShortCutTypeInfo();
PTypeInfo frxComponentNameTypeInfo();
PTypeInfo frxDateTypeInfo();
PTypeInfo frxTimeTypeInfo();

// Registers the editors in the property-editor registry, in this order:
// component names, colours, fonts, font names, character sets, modal
// results, shortcuts, cursors, dates and times, dates, times (once; the
// report classes' start-up does it).
void frxRegisterPropertyEditors();
