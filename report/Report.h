#pragma once
// TfrxReport: the root of a report object tree. It owns every object of the
// tree (their platform owner), collects the problems met while loading or
// building in Errors, and lends its serializer to the objects it reads.

#include "report/Component.h"

#include <QHash>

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

 protected:
  // Names are checked and indexed in one hash lookup, so that loading a
  // report of many objects stays linear.
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) override;

 private:
  QHash<String, TComponent*> FNames;
  std::unique_ptr<TStringList> FErrors;
  TfrxXMLSerializer* FXMLSerializer = nullptr;
};
