// Turning a report into one that inherits from a template report: the
// template's objects come first and the report's own are merged into them,
// page by page, with the objects whose names the template has too deleted
// or renamed.

#include "platform/rtl/ScopeGuard.h"
#include "report/DataSources.h"
#include "report/Pages.h"
#include "report/PreviewFactory.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/Serializer.h"
#include "report/WideStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <memory>

namespace {

// A file name for comparing two names of one file: made absolute when it is
// written relative to the current folder.
String ComparableReportName(const String& Name) {
  if (Name.size() >= 2 &&
      (Name.startsWith(QLatin1Char('.')) || Name.startsWith(QLatin1Char('/')) || Name.startsWith(QLatin1Char('\\'))))
    return QFileInfo(Name).absoluteFilePath();
  return Name;
}

// The comment lines around the template's script, by the script's language.
std::pair<String, String> ScriptCommentLines(const String& Language) {
  if (Language.compare(QLatin1StringView("V++Irovov"), Qt::CaseInsensitive) == 0 ||
      Language.compare(QLatin1StringView("JScript"), Qt::CaseInsensitive) == 0)
    return {QStringLiteral("/*"), QStringLiteral("*/")};
  if (Language.compare(QLatin1StringView("DozuvUzizuv"), Qt::CaseInsensitive) == 0)
    return {QStringLiteral("/\\"), QStringLiteral("/\\")};
  return {QStringLiteral("{"), QStringLiteral("}")};
}

// The merge of the report as it was (Kept) into the report that now holds
// its template's objects.
class TTemplateMerge {
 public:
  TTemplateMerge(TfrxReport* Report, TfrxReport* Kept, bool DeleteDuplicates)
      : FReport(Report), FKept(Kept), FDeleteDuplicates(DeleteDuplicates), FWriter(nullptr), FReader(nullptr) {
    FWriter.SetOwner(Kept);
    FReader.SetOwner(Report);
  }

  void Run() {
    Merge(FKept, FReport);
    // References between the objects, now that every object is there; a
    // reference to a renamed object follows it.
    for (const auto& [oldName, newName] : FRenamed) FReader.RenameFixups(oldName, newName);
    FReader.FixupReferences();
    FReport->Errors()->AddStrings(FReader.Errors());
  }

 private:
  // The published properties of From onto To (the report's own without
  // their defaults).
  void Copy(TfrxComponent* From, TfrxComponent* To) {
    FWriter.SetSerializeDefaultValues(From != FKept);
    FReader.XMLToObj(FWriter.ObjToXML(From), To);
  }

  // A name neither report uses, from Base.
  String UniqueName(const String& Base) {
    for (int n = 1;; ++n) {
      const String name = Base + QString::number(n);
      if (!FReport->FindObject(name) && !FKept->FindObject(name)) return name;
    }
  }

  void Merge(TfrxComponent* K, TfrxComponent* C) {
    Copy(K, C);
    // The kept children as they are now: a sub-report's page is taken out
    // of the kept pages once it is merged for its sub-report.
    std::vector<TfrxComponent*> children;
    for (int i = 0; i < K->Objects()->Count(); ++i)
      children.push_back(static_cast<TfrxComponent*>(K->Objects()->Items(i)));
    for (TfrxComponent* child : children) {
      if (FMergedPages.contains(child)) continue;
      TfrxComponent* counterpart = FReport->FindObject(child->Name());
      bool renamed = false;
      // Pages of one name are one page; any other object of a name the
      // template has is a duplicate.
      if (counterpart && !(dynamic_cast<TfrxPage*>(counterpart) && dynamic_cast<TfrxPage*>(child) &&
                           counterpart->ClassType() == child->ClassType())) {
        // A duplicate of a template object.
        if (FDeleteDuplicates) continue;
        counterpart = nullptr;
        renamed = true;
      }
      if (!counterpart) counterpart = Create(child, C, renamed);
      Merge(child, counterpart);
      if (auto* sub = dynamic_cast<TfrxSubreport*>(child); sub && sub->Page()) MergeSubreportPage(sub);
    }
  }

  // A new object for Child under Parent, with Child's name or, for a
  // renamed duplicate, a name of its own.
  TfrxComponent* Create(TfrxComponent* Child, TfrxComponent* Parent, bool Renamed) {
    auto* made = Child->ClassType()->CreateAs<TfrxComponent>(Parent);
    made->SetParent(Parent);
    if (!Renamed) {
      made->SetName(Child->Name());
      return made;
    }
    const String oldName = Child->Name();
    const String newName = UniqueName(Child->BaseName());
    made->SetName(newName);
    FRenamed.append({oldName, newName});
    if (auto* ds = dynamic_cast<TfrxDataSet*>(made)) {
      ds->SetUserName(newName);
      FReport->DataSets()->Add(ds);
    }
    return made;
  }

  // A sub-report's page becomes a new page of the report under a name of
  // its own, merged from the old one.
  void MergeSubreportPage(TfrxSubreport* Sub) {
    TfrxReportPage* old = Sub->Page();
    auto* page = new TfrxReportPage(FReport);
    page->SetName(UniqueName(old->BaseName()));
    FRenamed.append({old->Name(), page->Name()});
    FMergedPages.insert(old);
    Merge(old, page);
  }

  TfrxReport* FReport;
  TfrxReport* FKept;
  bool FDeleteDuplicates;
  TfrxXMLSerializer FWriter;
  TfrxXMLSerializer FReader;
  QSet<TfrxComponent*> FMergedPages;
  QList<std::pair<String, String>> FRenamed;
};

}  // namespace

bool TfrxReport::InheritFromTemplate(const String& TemplName, TfrxInheriteMode InheriteMode) {
  if (ComparableReportName(FileName()) == ComparableReportName(TemplName)) return false;
  const String fileName = FileName();
  // The template named relative to the report's folder.
  String parent = TemplName;
  if (!fileName.isEmpty() && !QDir::isRelativePath(TemplName))
    parent = QFileInfo(fileName).absoluteDir().relativeFilePath(TemplName);
  if (!OnLoadTemplate && !QFileInfo(TemplateFile(parent)).isFile()) {
    FErrors->Clear();
    FErrors->Add(QString::fromLatin1(SfrxTemplateMissing).arg(TemplName));
    frxCommonErrorHandler(this, frxErrorsText(FErrors.get()));
    return false;
  }

  auto kept = std::make_unique<TfrxReport>(nullptr);
  kept->AssignAll(this);
  auto restore = [&] {
    SetParentReport(String());
    AssignAll(kept.get());
    SetFileName(fileName);
  };

  SetParentReport(parent);
  if (ParentReport().isEmpty()) {
    restore();
    return false;
  }
  SetFileName(fileName);
  QStringList templateScript;
  for (int i = 0; i < FScriptText->Count(); ++i) templateScript << FScriptText->Get(i);

  // The report's objects whose names the template has too.
  bool duplicates = false;
  TList* keptObjects = kept->AllObjects();
  for (int i = 0; i < keptObjects->Count() && !duplicates; ++i) {
    auto* c = static_cast<TfrxComponent*>(keptObjects->Items(i));
    if (!dynamic_cast<TfrxPage*>(c) && FindObject(c->Name())) duplicates = true;
  }
  bool deleteDuplicates = InheriteMode == imDelete;
  if (duplicates && InheriteMode == imDefault) {
    deleteDuplicates = true;
    const auto& ask = frxPreviewFactories().InheritConflictPrompt;
    if (ask && !ask(this, deleteDuplicates)) {
      restore();
      return false;
    }
  }

  TTemplateMerge(this, kept.get(), deleteDuplicates).Run();
  // The report's own script stays; the template's follows in a comment.
  SetScriptLanguage(kept->ScriptLanguage());
  FScriptText->Assign(kept->ScriptText());
  const auto [open, close] = ScriptCommentLines(ScriptLanguage());
  FScriptText->Add(open);
  FScriptText->Add(QStringLiteral("**********Script from parent report**********"));
  for (const String& line : templateScript) FScriptText->Add(line);
  FScriptText->Add(close);
  // The data sources again by their names, each once.
  QSet<String> seen;
  for (int i = FDataSets->Count() - 1; i >= 0; --i) {
    TfrxDataSetItem* item = FDataSets->Items(i);
    const String name = item->DataSetName().toUpper();
    if (seen.contains(name)) {
      FDataSets->TCollection::Delete(i);
      continue;
    }
    seen.insert(name);
    item->SetDataSetName(item->DataSetName());
  }
  return true;
}
