// The built-in English texts of the report engine, as the resource document
// the table is started with.

#include "report/Resources.h"

#include "report/XMLDocument.h"
#include "script/ILParser.h"

#include <utility>

namespace {

// One entry of the built-in document. Text is UTF-8 and may hold XML character references, such as
// the &#34; in clDSNotExist, which are decoded before the document is written. A leading "!" goes
// into the document as it is and is dropped only when TfrxResources::Get reads the text.
struct BuiltIn {
  // Read as Latin-1. The table ignores case, so two entries whose keys differ only in case would
  // end up as one key with the later text.
  const char* Key;
  // For a key that starts with "S", nullptr stands for the script engine's own message instead.
  const char* Text;  // nullptr: the key is its own text
};

// In the order of the built-in document.
const BuiltIn Texts[] = {
    {"1", "OK"},
    {"2", "Cancel"},
    {"3", "All"},
    {"4", "Current page"},
    {"5", "Pages:"},
    {"6", nullptr},
    {"7", nullptr},
    {"8", nullptr},
    {"9", "Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12"},
    {"100", "Preview"},
    {"101", "Print"},
    {"102", "Print"},
    {"103", "Open"},
    {"104", "Open"},
    {"105", "Save"},
    {"106", "Save"},
    {"107", "Export"},
    {"108", "Export"},
    {"109", "Find"},
    {"110", "Find"},
    {"111", nullptr},
    {"112", nullptr},
    {"113", nullptr},
    {"114", nullptr},
    {"115", nullptr},
    {"116", nullptr},
    {"117", nullptr},
    {"118", nullptr},
    {"119", "Zoom"},
    {"120", "Page Settings"},
    {"121", "Page Settings"},
    {"122", "Outline"},
    {"123", "Outline"},
    {"124", "Zoom In"},
    {"125", "Zoom In"},
    {"126", "Zoom Out"},
    {"127", "Zoom Out"},
    {"128", "Outline"},
    {"129", "Report outline"},
    {"130", "Thumbnails"},
    {"131", "Thumbnails"},
    {"132", "Edit"},
    {"133", "Edit Page"},
    {"134", "First"},
    {"135", "First Page"},
    {"136", "Prior"},
    {"137", "Prior Page"},
    {"138", "Next"},
    {"139", "Next Page"},
    {"140", "Last"},
    {"141", "Last Page"},
    {"142", "Page Number"},
    {"150", "Full Screen"},
    {"151", "Export to PDF"},
    {"152", "Send by E-mail"},
    {"zmPageWidth", "Page width"},
    {"zmWholePage", "Whole page"},
    {"200", "Print"},
    {"201", "Printer"},
    {"202", "Pages"},
    {"203", "Number of copies"},
    {"204", "Collate"},
    {"205", "Copies"},
    {"206", "Print"},
    {"207", "!Other"},
    {"208", "Where:"},
    {"209", "Properties..."},
    {"210", "Print to file"},
    {"211", "!Order"},
    {"212", "Name:"},
    {"213", "Print mode"},
    {"214", "Print on sheet"},
    {"216", "Duplex"},
    {"ppAll", "All pages"},
    {"ppOdd", "Odd pages"},
    {"ppEven", "Even pages"},
    {"pgDefault", "Default"},
    {"pmDefault", "Default"},
    {"pmSplit", "Split big pages"},
    {"pmJoin", "Join small pages"},
    {"pmScale", "Scale"},
    {"poDirect", "!Direct (1-9)"},
    {"poReverse", "!Reverse (9-1)"},
    {"300", "Find Text"},
    {"301", "Text to find:"},
    {"302", "Search options"},
    {"303", "Replace with"},
    {"304", "Search from beginning"},
    {"305", "Case sensitive"},
    {"400", "Page Settings"},
    {"401", "Width"},
    {"402", "Height"},
    {"403", "Size"},
    {"404", "Orientation"},
    {"405", "Left"},
    {"406", "Top"},
    {"407", "Right"},
    {"408", "Bottom"},
    {"409", "Margins"},
    {"410", "Portrait"},
    {"411", "Landscape"},
    {"412", "Other"},
    {"413", "Apply to the current page"},
    {"414", "Apply to all pages"},
    {"500", nullptr},
    {"501", nullptr},
    {"502", nullptr},
    {"503", nullptr},
    {"504", nullptr},
    {"505", nullptr},
    {"506", nullptr},
    {"507", "Print to file"},
    {"508", nullptr},
    {"509", nullptr},
    {"510", "Printer file (*.prn)|*.prn"},
    {"mbConfirm", nullptr},
    {"mbError", "Error"},
    {"mbInfo", nullptr},
    {"xrCantFindClass", "Cannot find class"},
    {"prVirtual", "Virtual"},
    {"prDefault", "Default"},
    {"prCustom", "Custom"},
    {"enUnconnHeader", "Unconnected header/footer"},
    {"enUnconnGroup", "No data band for the group"},
    {"enUnconnGFooter", "No group header for"},
    {"enBandPos", "Incorrect band position:"},
    {"dbNotConn", "DataSet %s is not connected to data"},
    {"dbFldNotFound", "Field not found:"},
    {"clDSNotIncl", "(dataset is not included in Report.DataSets)"},
    {"clUnknownVar", "Unknown variable or datafield:"},
    {"clScrError", nullptr},
    {"clDSNotExist", "Dataset &#34;%s&#34; does not exist"},
    {"clErrors", "The following error(s) have occured:"},
    {"clExprError", "Error in expression"},
    {"clFP3files", "Prepared Report"},
    {"clSaving", "Saving file..."},
    {"clCancel", "Cancel"},
    {"clClose", "Close"},
    {"clPrinting", nullptr},
    {"clLoading", "Loading file..."},
    {"clPageOf", "Page %d of %d"},
    {"clFirstPass", "First pass: page "},
    {"clNoPrinters", "No printers installed on your system"},
    {"clDecompressError", "Stream decompress error"},
    {"crFillMx", nullptr},
    {"crBuildMx", nullptr},
    {"prRunningFirst", "First pass: page %d"},
    {"prRunning", "Preparing page %d"},
    {"prPrinting", "Printing page %d"},
    {"prExporting", "Exporting page %d"},
    {"uCm", "cm"},
    {"uInch", "in"},
    {"uPix", nullptr},
    {"uChar", nullptr},
    {"dupDefault", "Default"},
    {"dupVert", "Vertical"},
    {"dupHorz", "Horizontal"},
    {"dupSimpl", "Simplex"},
    // The script engine's messages (filled from its own texts below).
    {"SLangNotFound", nullptr},
    {"SInvalidLanguage", nullptr},
    {"SIdRedeclared", nullptr},
    {"SUnknownType", nullptr},
    {"SIncompatibleTypes", nullptr},
    {"SIdUndeclared", nullptr},
    {"SClassRequired", nullptr},
    {"SIndexRequired", nullptr},
    {"SStringError", "Strings do not have properties or methods"},
    {"SClassError", nullptr},
    {"SArrayRequired", nullptr},
    {"SVarRequired", nullptr},
    {"SNotEnoughParams", nullptr},
    {"STooManyParams", nullptr},
    {"SLeftCantAssigned", nullptr},
    {"SForError", nullptr},
    {"SEventError", nullptr},
    {"600", "Expand all"},
    {"601", "Collapse all"},
    {"clStrNotFound", "Text not found"},
};

// The texts of the engine's small windows, kept beside the document.
const std::pair<const char*, const char*> WindowTexts[] = {
    {"5000", "Password"},
    {"5001", "Enter the password:"},
    {"6000", "Error"},
    {"6001", "Base and inherited reports have duplicate objects. What should we do?"},
    {"6002", "Delete duplicates"},
    {"6003", "Rename duplicates"},
    // The preview's status bar after the user stopped a build.
    {"clBuildStopped", "Stopped: the report is not complete"},
};

// Gives the script engine's present text for a message key. TfrxResources::UpdateFSResources goes
// the other way, from the table to the engine, so a new message needs an entry in Texts and a row
// in both maps. SStringError has no row here because Texts words it itself; the engine receives
// that wording when the document is loaded.
String ScriptDefault(const String& Key) {
  // These are the live messages, not a saved set of defaults. frxResources builds the document
  // before the shared table loads anything, so it picks up the engine's texts as they stand at
  // that moment; a call after a language file was loaded would pick up that file's wording.
  const TfsCompilerMessages& m = fsMessages();
  const std::pair<const char*, const String*> map[] = {{"SLangNotFound", &m.SLangNotFound},
                                                       {"SInvalidLanguage", &m.SInvalidLanguage},
                                                       {"SIdRedeclared", &m.SIdRedeclared},
                                                       {"SUnknownType", &m.SUnknownType},
                                                       {"SIncompatibleTypes", &m.SIncompatibleTypes},
                                                       {"SIdUndeclared", &m.SIdUndeclared},
                                                       {"SClassRequired", &m.SClassRequired},
                                                       {"SIndexRequired", &m.SIndexRequired},
                                                       {"SClassError", &m.SClassError},
                                                       {"SArrayRequired", &m.SArrayRequired},
                                                       {"SVarRequired", &m.SVarRequired},
                                                       {"SNotEnoughParams", &m.SNotEnoughParams},
                                                       {"STooManyParams", &m.STooManyParams},
                                                       {"SLeftCantAssigned", &m.SLeftCantAssigned},
                                                       {"SForError", &m.SForError},
                                                       {"SEventError", &m.SEventError}};
  // Compares with case, unlike the table's own lookup, so the keys in Texts must be spelled
  // exactly as in the map.
  for (const auto& [key, text] : map)
    if (Key == QLatin1StringView(key)) return *text;
  // A key without a row becomes its own text, matching what TfrxResources::Get returns for an
  // unknown key.
  return Key;
}

}  // namespace

// The built-in document: one line, version 1.1, every text escaped once more
// (the table unescapes resource texts twice).
QByteArray frxBuiltInResourceDocument() {
  // The root must be named Resources, or LoadFromStream adds no texts. Its CodePage makes
  // TfrxResources::CodePage() return 1252 until another resource document is loaded.
  String doc = QStringLiteral(R"(<?xml version="1.1" encoding="utf-8"?><Resources CodePage="1252">)");
  for (const BuiltIn& entry : Texts) {
    const String key = QLatin1StringView(entry.Key);
    String text;
    // Three sources, tried in this order. Key "1" has the text "OK" and uses it; "SForError" has
    // none and takes the script engine's message; "mbConfirm" has none either and becomes
    // "mbConfirm". The "S" test respects case, so a new key without a text that starts with a
    // capital S is looked up among the script messages first.
    if (entry.Text)
      text = String::fromUtf8(entry.Text);
    else if (key.startsWith(QLatin1Char('S')))
      text = ScriptDefault(key);
    else
      text = key;
    // The text is decoded first, so that a reference already in it is not escaped as plain
    // characters: the &#34; in clDSNotExist becomes a quotation mark. It is then escaped twice,
    // because LoadFromStream calls frxXMLToStr on what the XML reader returns for Text. The name
    // is escaped once, as LoadFromStream uses it the way the reader returns it. Changing the
    // number of passes on one side alone would leave escapes visible in the texts or decode too
    // much.
    doc += QStringLiteral("<StrRes Name=\"") + frxStrToXML(key) + QStringLiteral("\" Text=\"") +
           frxStrToXML(frxStrToXML(frxXMLToStr(text))) + QStringLiteral("\"/>");
  }
  doc += QStringLiteral("</Resources>");
  // The bytes have to be UTF-8 to agree with the encoding named in the XML declaration above.
  return doc.toUtf8();
}

// Puts the window texts straight into the table, without the XML document and its escaping, so
// they are written in WindowTexts just as they should read. frxResources calls this after loading
// the built-in document, so a key present in both would take its text from here. A language file
// loaded later can still replace these texts through entries of the same name.
void frxAddWindowTexts(TfrxResources* Resources) {
  // AddW does not update the script engine, which is enough here because none of these keys is a
  // script message.
  for (const auto& [key, text] : WindowTexts) Resources->AddW(String::fromUtf8(key), String::fromUtf8(text));
}
