#pragma once
// TfrxReport: the root of a report object tree. It owns every object of the
// tree (their platform owner), collects the problems met while loading or
// building in Errors, and lends its serializer to the objects it reads.

#include "report/Component.h"
#include "report/Options.h"

#include <QHash>

class TfrxCustomEngine;
class TfrxCustomPreviewPages;
class TfrxDrawText;
class TfrxStyles;

class TfrxReport : public TfrxComponent {
  RTL_CLASS(TfrxReport, TfrxComponent)
 public:
  explicit TfrxReport(TComponent* AOwner);
  ~TfrxReport() override;

  // Problems of the last load or build, sorted, each once.
  TStringList* Errors() const { return FErrors.get(); }
  // The serializer reading into the report right now, or none.
  TfrxXMLSerializer* XMLSerializer() const { return FXMLSerializer; }
  void SetXMLSerializer(TfrxXMLSerializer* Value) { FXMLSerializer = Value; }
  // The component of the report named AName (any case), found through the
  // report's name index; nullptr when none.
  TComponent* FindNamed(const String& AName) const;

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The name of the object being built (error lines start with it).
  RTL_PUBLIC_PROPERTY(String, CurObject, String(), )

  // The value of an expression of the report's texts. Names and
  // expressions are resolved by the building engine's resolution step;
  // until a report has it, evaluation raises.
  virtual Variant Calc(const String& Expr);
  // The value of the object being built ("Value" in expressions).
  const Variant& LocalValue() const { return FLocalValue; }
  void SetLocalValue(const Variant& Value) { FLocalValue = Value; }

  TfrxEngineOptions* EngineOptions() const { return FEngineOptions.get(); }
  void SetEngineOptions(TfrxEngineOptions* Value);
  RTL_PUBLISH(EngineOptions)
  TfrxPreviewOptions* PreviewOptions() const { return FPreviewOptions.get(); }
  void SetPreviewOptions(TfrxPreviewOptions* Value);
  RTL_PUBLISH(PreviewOptions)
  TfrxPrintOptions* PrintOptions() const { return FPrintOptions.get(); }
  void SetPrintOptions(TfrxPrintOptions* Value);
  RTL_PUBLISH(PrintOptions)
  TfrxReportOptions* ReportOptions() const { return FReportOptions.get(); }
  void SetReportOptions(TfrxReportOptions* Value);
  RTL_PUBLISH(ReportOptions)
  // The data sources the report uses.
  TfrxReportDataSets* DataSets() const { return FDataSets.get(); }
  // The report's named text styles; none empties them, another collection
  // is copied and applied to the text objects.
  TfrxStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TfrxStyles* Value);
  // The report's own text layout object.
  TfrxDrawText* DrawText() const { return FDrawText.get(); }
  // The building engine and the store of prepared pages the report works
  // with (not owned here).
  TfrxCustomEngine* Engine() const { return FEngine; }
  void SetEngine(TfrxCustomEngine* Value) { FEngine = Value; }
  TfrxCustomPreviewPages* PreviewPages() const { return FPreviewPages; }
  void SetPreviewPages(TfrxCustomPreviewPages* Value) { FPreviewPages = Value; }
  // A build was asked to stop.
  RTL_PUBLIC_PROPERTY(bool, Terminated, false, )
  RTL_PUBLIC_PROPERTY(bool, Modified, false, )

 protected:
  // Names are checked and indexed in one hash lookup, so that loading a
  // report of many objects stays linear.
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) override;

 private:
  QHash<String, TComponent*> FNames;
  std::unique_ptr<TStringList> FErrors;
  std::unique_ptr<TfrxEngineOptions> FEngineOptions;
  std::unique_ptr<TfrxPreviewOptions> FPreviewOptions;
  std::unique_ptr<TfrxPrintOptions> FPrintOptions;
  std::unique_ptr<TfrxReportOptions> FReportOptions;
  std::unique_ptr<TfrxReportDataSets> FDataSets;
  std::unique_ptr<TfrxStyles> FStyles;
  std::unique_ptr<TfrxDrawText> FDrawText;
  Variant FLocalValue = Variant::Null();
  TfrxCustomEngine* FEngine = nullptr;
  TfrxCustomPreviewPages* FPreviewPages = nullptr;
  TfrxXMLSerializer* FXMLSerializer = nullptr;
};

// Makes the report's object classes known by name (reports create their
// objects from the class names in their files). Every report does it once.
void frxRegisterReportClasses();
