#pragma once
// The data grid's clipboard and delete actions, which its keys (Ctrl+C,
// Ctrl+V, Ctrl+X, Ctrl+Delete and their Insert/Delete twins), its edit
// menu and the standard edit actions reach through the procedure pointers
// of grid/DBGridEhGlobals.h. InstallDBGridEhClipboardActions() registers the
// clipboard formats and installs the four actions; the program runs it at
// start.
//
// Copy puts the selection (or the whole grid) in five formats at once, in
// this order: text + 00 (CF_TEXT), Unicode text + 00 00 (CF_UNICODETEXT),
// CSV + 00 ("Csv", text/csv), RTF + 00 ("Rich Text Format", text/rtf and
// application/rtf), the interchange format without a terminator
// ("VCLDBIF", application/x-vcldbif). Paste reads the first present of the
// interchange format, the Unicode text and the text; CSV and RTF are never
// read back. Delete removes the selected records or clears the selected
// cells or columns, after a question with dgConfirmDelete.

#include "platform/rtl/Classes.h"

#include <memory>

class TCustomDBGridEh;
class TStream;

// The clipboard formats the grid registers (0 until installed).
extern unsigned CF_VCLDBIF;
extern unsigned CF_CSV;
extern unsigned CF_RICH_TEXT_FORMAT;

// The clipboard the actions use: the system's (through Clipboard()) unless
// a test installs another. Open and Close nest; the formats put while it is
// held open stand side by side.
class TDBGridEhClipboardEh {
 public:
  virtual ~TDBGridEhClipboardEh() = default;
  virtual void Open();
  virtual void Close();
  virtual bool HasFormat(unsigned Format);
  virtual void Put(unsigned Format, QByteArray Data);
  virtual QByteArray Get(unsigned Format);
};
TDBGridEhClipboardEh* DBGridEhClipboard();
// Installs a clipboard (nullptr: the system's again); returns the old one.
std::shared_ptr<TDBGridEhClipboardEh> SetDBGridEhClipboard(std::shared_ptr<TDBGridEhClipboardEh> Value);

// Puts the whole of the memory stream on the clipboard under Format.
void Clipboard_PutFromStream(unsigned Format, TStream* ms);
// Appends the clipboard's data of Format to the stream.
void Clipboard_GetToStream(unsigned Format, TStream* ms);

void DBGridEh_DoCopyAction(TCustomDBGridEh* DBGridEh, bool ForWholeGrid);
void DBGridEh_DoPasteAction(TCustomDBGridEh* DBGridEh, bool ForWholeGrid);
void DBGridEh_DoCutAction(TCustomDBGridEh* DBGridEh, bool ForWholeGrid);
void DBGridEh_DoDeleteAction(TCustomDBGridEh* DBGridEh, bool ForWholeGrid);

void InstallDBGridEhClipboardActions();
