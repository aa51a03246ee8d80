#pragma once
// The clipboard: text, Unicode text, pictures and named binary formats.
//
// What this program puts is kept byte for byte for its own readers
// (GetAsBytes gives back exactly what SetAsBytes was given, terminators
// included, and Formats lists the formats in the order they were put),
// and is offered to other programs under their real types: CF_TEXT and
// CF_UNICODETEXT as text/plain (UTF-8, up to the first zero character; the
// Unicode text wins when both are put), a named format under the MIME
// types it was registered with (without trailing zero bytes), else under
// "application/x-quorvel-<name>".
//
//   const unsigned csv = RegisterClipboardFormat("Csv", {"text/csv"});

#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class QMimeData;

enum : unsigned { CF_TEXT = 1, CF_BITMAP = 2, CF_DIB = 8, CF_UNICODETEXT = 13, CF_HDROP = 15 };

// The number of a named format (the same name gives the same number, from $C000 on).
unsigned RegisterClipboardFormat(const String& Name);
// The same, offered to other programs under MimeTypes (the first
// registration that names types sets them).
unsigned RegisterClipboardFormat(const String& Name, const QStringList& MimeTypes);
// The MIME types a format is offered under.
QStringList ClipboardFormatMimeTypes(unsigned Format);
// The name of a registered format ("" for the standard ones).
String ClipboardFormatName(unsigned Format);

class TClipboard : public TPersistent {
  RTL_CLASS(TClipboard, TPersistent)
 public:
  TClipboard();
  ~TClipboard() override;

  // Between Open and Close the formats set go onto the clipboard together.
  void Open();
  void Close();
  void Clear();
  bool HasFormat(unsigned Format) const;
  int FormatCount() const;
  unsigned Formats(int Index) const;

  String AsText() const;
  void SetAsText(const String& Value);
  // The bytes of a format: CF_TEXT as 8-bit text in the ANSI code page,
  // CF_UNICODETEXT as UTF-16 with a closing zero, pictures as PNG, named
  // formats as given.
  QByteArray GetAsBytes(unsigned Format) const;
  void SetAsBytes(unsigned Format, const QByteArray& Data);
  // The same, taking over the block (a large payload is not copied).
  void SetAsBytes(unsigned Format, QByteArray&& Data);

  // Puts a graphic or picture on the clipboard.
  void Assign(TPersistent* Source) override;

 protected:
  // Copies the clipboard's picture into a TPicture or TGraphic.
  void AssignTo(TPersistent* Dest) override;

 private:
  // The formats set while open; what the clipboard holds otherwise.
  QMimeData* Writable();
  const QMimeData* Readable() const;
  void Commit();
  int FOpenCount = 0;
  TOwnedPtr<QMimeData> FPending;
};

TClipboard* Clipboard();
