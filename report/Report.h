#pragma once
// TfrxReport: the root of a report object tree. It owns every object of the
// tree (their platform owner), collects the problems met while loading or
// building in Errors, and lends its serializer to the objects it reads.

#include "report/Component.h"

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

 private:
  std::unique_ptr<TStringList> FErrors;
  TfrxXMLSerializer* FXMLSerializer = nullptr;
};
