#pragma once
// The language front end as the script program sees it: an interface the
// grammar-driven parser implements (ILParser.h) and a process-wide factory
// the program takes it from, so that the program itself knows no grammar.

#include "platform/rtl/Types.h"

#include <functional>
#include <memory>

class TfsDesignator;
class TfsScript;
class TfsXMLDocument;
class TfsXMLItem;

// The language front end: the grammar-driven parser (source text to the
// intermediate script) and the program tree builder (intermediate script to
// items and statements). The script program reaches it through this
// interface; the front end registers its factory with fsSetFrontEnd.
class TfsFrontEnd {
 public:
  virtual ~TfsFrontEnd() = default;
  // Selects the language by its registered name. Raises
  // "Language '%s' not found" for an unknown name.
  virtual void SelectLanguage(const String& LanguageName) = 0;
  // Builds the intermediate script of Text into Doc. False on a syntax error
  // (the program's error fields are then set).
  virtual bool MakeILScript(const String& Text, TfsXMLDocument* Doc) = 0;
  // Builds the program tree of the intermediate script into the program.
  // Errors go into the program's error fields.
  virtual void ParseILScript(TfsXMLDocument* Doc) = 0;
  // Compiles Text into the program: the intermediate script and the program
  // tree built from it. False on a syntax error (the program's error fields
  // are then set); errors of the tree go into the error fields as for
  // ParseILScript. By default through the XML form (MakeILScript, then
  // ParseILScript); a front end may go directly.
  virtual bool CompileText(const String& Text);
  // Builds a designator from the intermediate-script element of a path
  // whose member was left unresolved at compile time, without emitting
  // code. nullptr on failure (the program's ErrorMsg tells why).
  virtual std::unique_ptr<TfsDesignator> BuildDesignator(TfsXMLItem* Xml) = 0;
};
using TfsFrontEndFactory = std::function<std::unique_ptr<TfsFrontEnd>(TfsScript* Prog)>;
// Installs the front end used by Compile, GetILCode, SetILCode and Evaluate.
void fsSetFrontEnd(TfsFrontEndFactory Factory);
TfsFrontEndFactory fsGetFrontEnd();
