/*
 * Holds the engine's texts in two lists, sorted names and plain values, where each name carries
 * the index of its value. Texts arrive as XML documents or key=text lines, are stored by AddW and
 * read back by Get; loading a document also passes the script messages on to the script engine.
 * Tool-bar pictures are cut from bitmap strips, and the preview strip is unpacked from its
 * embedded gzip form on demand. frxResources builds the shared table once, from the built-in
 * document and then the window texts, so files loaded later can override both.
 */
#include "report/Resources.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/ReportConsts.h"
#include "report/Utils.h"
#include "report/WideStrings.h"
#include "report/XMLDocument.h"
#include "script/ILParser.h"

#include <QDir>
#include <QFile>

#include <zlib.h>

// Both functions are defined in ResourcesBuiltIn.cpp. Resources.h does not declare them, so a
// change of signature there has to be repeated here.
QByteArray frxBuiltInResourceDocument();
void frxAddWindowTexts(TfrxResources* Resources);

std::function<void(const String& File, const String& Topic)> frxHelpViewer;

namespace {

// A gzip member holding a BMP; GetPreviewButtonImages unpacks it through frxDecompressStream.
const unsigned char PreviewStrip[] = {
#include "report/PreviewStrip.inc"
};

}  // namespace

TfrxResources::TfrxResources()
    : FNames(std::make_unique<TStringList>()),
      FValues(std::make_unique<TfrxWideStrings>()),
      FLanguages(std::make_unique<TStringList>()) {
  // Get and AddW look keys up with Find, so the order and the case rule have to be set before the
  // first key goes in.
  FNames->SetSorted(true);
  FNames->SetDuplicates(dupIgnore);
  FNames->SetCaseSensitive(false);
  BuildLanguagesList();
}

TfrxResources::~TfrxResources() = default;

// Reads the value's index from the name's object slot. The "!" is dropped here and not on storing,
// so "!Other" keeps its mark in the table and reads as "Other". Only one "!" goes.
String TfrxResources::Get(const String& StrName) const {
  int i = 0;
  String result = StrName;
  if (FNames->Find(StrName, i)) result = FValues->Get(int(reinterpret_cast<intptr_t>(FNames->Objects(i))));
  if (result.startsWith(QLatin1Char('!'))) result.remove(0, 1);
  return result;
}

// The object slot of a name holds an index into FValues, not an object. Values are appended and
// never removed singly, so an index stays right while the sorted names shift. The script engine is
// not told: after changing one of its messages this way, call UpdateFSResources.
void TfrxResources::AddW(const String& Ref, const String& Str) {
  int i = 0;
  if (FNames->Find(Ref, i)) {
    FValues->Put(int(reinterpret_cast<intptr_t>(FNames->Objects(i))), Str);
    return;
  }
  const int at = FValues->Add(Str);
  FNames->AddObject(Ref, reinterpret_cast<TObject*>(intptr_t(at)));
}

void TfrxResources::AddStrings(const String& Str) {
  TfrxWideStrings lines;
  lines.SetText(Str);
  for (int i = 0; i < lines.Count(); ++i) {
    const String line = lines.Get(i);
    const int eq = int(line.indexOf(QLatin1Char('=')));
    // Skips a line without "=", with an empty key or with an empty text. The first "=" splits, so
    // "a=b=c" gives the key "a" and the text "b=c".
    if (eq <= 0 || eq == line.size() - 1) continue;
    AddW(line.left(eq), line.mid(eq + 1));
  }
}

void TfrxResources::AddXML(const QByteArray& Str) {
  TMemoryStream stream(Str);
  LoadFromStream(&stream);
}

void TfrxResources::LoadFromFile(const String& FileName) {
  if (!QFile::exists(FileName)) return;
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

// Merges into the table without clearing it, so keys the document leaves out keep their earlier
// texts.
void TfrxResources::LoadFromStream(TStream* Stream) {
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream);
  TfrxXMLItem* root = doc.Root();
  if (root->Name() == QLatin1StringView("Resources")) {
    FCP = StrToInt(root->GetProp(QStringLiteral("CodePage")));
    for (int i = 0; i < root->Count(); ++i) {
      TfrxXMLItem* item = root->Items(i);
      if (item->Name() != QLatin1StringView("StrRes")) continue;
      // The text is unescaped once more than the name, which is why frxBuiltInResourceDocument
      // escapes texts twice and names once.
      String text = frxXMLToStr(item->GetProp(QStringLiteral("Text")));
      if (doc.OldVersion()) text = String::fromUtf8(UnicodeToAnsi(text));
      AddW(item->GetProp(QStringLiteral("Name")), text);
    }
  }
  UpdateFSResources();
}

// The lists must be emptied together, since the names hold indexes into the values. The code page
// and the messages already given to the script engine stay.
void TfrxResources::Clear() {
  FNames->Clear();
  FValues->Clear();
}

void TfrxResources::UpdateFSResources() {
  TfsCompilerMessages& m = fsMessages();
  const std::pair<const char*, String*> map[] = {{"SLangNotFound", &m.SLangNotFound},
                                                 {"SInvalidLanguage", &m.SInvalidLanguage},
                                                 {"SIdRedeclared", &m.SIdRedeclared},
                                                 {"SUnknownType", &m.SUnknownType},
                                                 {"SIncompatibleTypes", &m.SIncompatibleTypes},
                                                 {"SIdUndeclared", &m.SIdUndeclared},
                                                 {"SClassRequired", &m.SClassRequired},
                                                 {"SIndexRequired", &m.SIndexRequired},
                                                 {"SStringError", &m.SStringError},
                                                 {"SClassError", &m.SClassError},
                                                 {"SArrayRequired", &m.SArrayRequired},
                                                 {"SVarRequired", &m.SVarRequired},
                                                 {"SNotEnoughParams", &m.SNotEnoughParams},
                                                 {"STooManyParams", &m.STooManyParams},
                                                 {"SLeftCantAssigned", &m.SLeftCantAssigned},
                                                 {"SForError", &m.SForError},
                                                 {"SEventError", &m.SEventError}};
  for (const auto& [key, text] : map) {
    int i = 0;
    // The Find test matters: for a key not in the table Get returns the key itself, which would
    // overwrite the engine's message.
    if (FNames->Find(QLatin1StringView(key), i)) *text = Get(QLatin1StringView(key));
  }
}

// ---- pictures -------------------------------------------------------------------

namespace {

// Cuts row by row, left to right, dealing the cells out to the lists in turn; an edge too small
// for a full cell is dropped. A 400 × 16 strip with Size 16 gives 25 cells. Lists must not be
// empty, as its size is the divisor below.
void CutStrip(const QImage& Strip, int Size, std::vector<TfrxImageList*> Lists) {
  // The QRgb access to the scan lines below needs 32 bits a pixel.
  const QImage strip = Strip.convertToFormat(QImage::Format_ARGB32);
  size_t next = 0;
  for (int y = 0; y + Size <= strip.height(); y += Size) {
    for (int x = 0; x + Size <= strip.width(); x += Size) {
      QImage cell = strip.copy(x, y, Size, Size);
      // Taken before the loop, which clears this very pixel too.
      const QRgb transparent = cell.pixel(0, Size - 1);
      for (int cy = 0; cy < Size; ++cy) {
        auto* line = reinterpret_cast<QRgb*>(cell.scanLine(cy));
        for (int cx = 0; cx < Size; ++cx)
          if (line[cx] == transparent) line[cx] = 0;
      }
      Lists[next % Lists.size()]->push_back(cell);
      ++next;
    }
  }
}

[[noreturn]] void ResourceNotFound(const char* Name) {
  RaiseMsg<EResNotFound>("Resource %1 not found", QLatin1StringView(Name));
}

}  // namespace

// An empty list is the sign that nothing was decoded yet, so images set beforehand keep the
// built-in strip from being unpacked.
const TfrxImageList& TfrxResources::GetPreviewButtonImages() {
  if (FPreviewButtonImages.empty()) {
    TMemoryStream source(QByteArray(reinterpret_cast<const char*>(PreviewStrip), sizeof(PreviewStrip)));
    TMemoryStream bitmap;
    frxDecompressStream(&source, &bitmap);
    QImage strip;
    if (!strip.loadFromData(bitmap.Bytes(), "BMP")) RaiseMsg<EZDecompressionError>("Invalid bitmap");
    SetPreviewButtonImages(strip);
  }
  return FPreviewButtonImages;
}

const TfrxImageList& TfrxResources::GetMainButtonImages() {
  if (FMainButtonImages.empty()) ResourceNotFound("DesgnButtons");
  return FMainButtonImages;
}

const TfrxImageList& TfrxResources::GetObjectImages() {
  if (FObjectImages.empty()) ResourceNotFound("ObjectButtons");
  return FObjectImages;
}

const TfrxImageList& TfrxResources::GetWizardImages() {
  if (FWizardImages.empty()) ResourceNotFound("WizardButtons");
  return FWizardImages;
}

// Without Clear the cells are appended: after a first strip of 25, a second one starts at index 25
// and indexes 0 to 24 still give the old pictures.
void TfrxResources::SetPreviewButtonImages(const QImage& Images, bool Clear) {
  if (Clear) FPreviewButtonImages.clear();
  CutStrip(Images, 16, {&FPreviewButtonImages});
}

void TfrxResources::SetObjectImages(const QImage& Images, bool Clear) {
  if (Clear) FObjectImages.clear();
  CutStrip(Images, 16, {&FObjectImages});
}

void TfrxResources::SetWizardImages(const QImage& Images, bool Clear) {
  if (Clear) FWizardImages.clear();
  CutStrip(Images, 32, {&FWizardImages});
}

void TfrxResources::SetButtonImages(const QImage& Images, bool Clear) {
  if (Clear) {
    FMainButtonImages.clear();
    FDisabledButtonImages.clear();
  }
  // On empty lists, strip cell 2n becomes main picture n and cell 2n + 1 disabled picture n.
  CutStrip(Images, 16, {&FMainButtonImages, &FDisabledButtonImages});
}

// ---- languages and help -------------------------------------------------------------

void TfrxResources::BuildLanguagesList() { BuildLanguagesList(GetAppPath()); }

void TfrxResources::BuildLanguagesList(const String& Folder) {
  FLanguages->Clear();
  const QStringList files = QDir(Folder).entryList({QStringLiteral("*.frc")}, QDir::Files);
  for (const String& file : files) {
    // Drops the four characters of ".frc" and evens out the case: "GERMAN.frc" becomes "German".
    String name = file.left(file.size() - 4).toLower();
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    FLanguages->Add(name);
  }
  FLanguages->Sort();
}

String TfrxResources::HelpTopic(const TObject* Sender) const {
  if (!Sender) return String();
  static const std::pair<const char*, const char*> pages[] = {
      {"TfrxDesignerForm", "Designer.htm"},
      {"TfrxOptionsEditor", "Designer_options.htm"},
      {"TfrxReportEditorForm", "Report_options.htm"},
      {"TfrxPageEditorForm", "Page_options.htm"},
      {"TfrxCrossEditorForm", "Cross_tab_reports.htm"},
      {"TfrxChartEditorForm", "Diagrams.htm"},
      {"TfrxSyntaxMemo", "Script.htm"},
      {"TfrxDialogPage", "Dialogue_forms.htm"},
      {"TfrxDialogComponent", "Data_access_components.htm"},
      {"TfrxVarEditorForm", "Variables.htm"},
      {"TfrxHighlightEditorForm", "Conditional_highlighting.htm"},
      {"TfrxSysMemoEditorForm", "Inserting_aggregate_function.htm"},
      {"TfrxFormatEditorForm", "Values_formatting.htm"},
      {"TfrxGroupEditorForm", "Report_with_groups.htm"},
      {"TfrxPictureEditorForm", "Picture_object.htm"},
      {"TfrxMemoEditorForm", "Text_object.htm"},
      {"TfrxSQLEditorForm", "TfrxADOQuery.htm"},
  };
  String topic;
  const String cls = Sender->ClassName();
  // The class name must match exactly apart from case; a class derived from a listed one gets no
  // topic. Each class is listed once, so at most one page is appended.
  for (const auto& [name, page] : pages)
    if (cls.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
      topic += QStringLiteral("::/") + QLatin1StringView(page);
  return topic;
}

void TfrxResources::Help(const TObject* Sender) { frxDisplayHHTopic(GetAppPath() + FHelpFile + HelpTopic(Sender)); }

// Splits at the first "::/": "User.chm::/Designer.htm" calls the viewer with "User.chm" and
// "Designer.htm". Without the mark the whole string is the file and the topic is empty.
void frxDisplayHHTopic(const String& Topic) {
  if (!frxHelpViewer) return;
  const int at = int(Topic.indexOf(QStringLiteral("::/")));
  frxHelpViewer(at < 0 ? Topic : Topic.left(at), at < 0 ? String() : Topic.mid(at + 3));
}

// ---- the one table ----------------------------------------------------------------------

TfrxResources* frxResources() {
  // The static initializer runs once, on the first call. Nothing called inside it may call
  // frxResources() itself, as the static is still being initialized then.
  static TfrxResources* instance = [] {
    static std::unique_ptr<TfrxResources> owned = std::make_unique<TfrxResources>();
    owned->AddXML(frxBuiltInResourceDocument());
    frxAddWindowTexts(owned.get());
    return owned.get();
  }();
  return instance;
}

String frxGet(int ID) { return frxResources()->Get(QString::number(ID)); }

// ---- decompression ----------------------------------------------------------------------

QByteArray ZDecompress(const QByteArray& In, int OutEstimate) {
  // The growth step is the input size rounded up to a multiple of 256, at least 256: 300 bytes in
  // give steps of 512. OutEstimate sets only the first buffer size.
  const int step = std::max(256, int((In.size() + 255) / 256 * 256));
  QByteArray out(OutEstimate > 0 ? OutEstimate : step, Qt::Uninitialized);
  z_stream z{};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.constData()));
  z.avail_in = uInt(In.size());
  auto check = [&](int Code) {
    if (Code < 0) {
      const String message = String::fromUtf8(z.msg ? z.msg : zError(Code));
      RaiseMsg<EZDecompressionError>("%1", message);
    }
    return Code;
  };
  check(inflateInit(&z));
  // Declared after inflateInit has succeeded, so inflateEnd runs on each way out from here,
  // exceptions included.
  struct End {
    z_stream* Z;
    ~End() { inflateEnd(Z); }
  } end{&z};
  int code = Z_OK;
  qsizetype produced = 0;
  while (code != Z_STREAM_END) {
    // Grows before the pointers are set, because resize may move the buffer; next_out is therefore
    // worked out anew on each round.
    if (produced == out.size()) out.resize(out.size() + step);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = uInt(out.size() - produced);
    code = check(inflate(&z, Z_NO_FLUSH));
    produced = out.size() - z.avail_out;
    // Out of input before the end: the stream was cut short.
    if (code == Z_BUF_ERROR || (code == Z_OK && z.avail_in == 0 && z.avail_out > 0))
      RaiseMsg<EZDecompressionError>("%1", String::fromUtf8(zError(Z_BUF_ERROR)));
  }
  out.resize(produced);
  return out;
}

// Rebuilds a zlib stream from the gzip member, so that inflate itself checks the data against the
// Adler-32 in the time field. Dest is written only after the whole stream has unpacked, so a
// failure adds nothing to it.
QByteArray frxDecompressStream(TStream* Source, TStream* Dest) {
  const QByteArray all = Source->ReadAll();
  // Signature, method, flags, time (the checksum), extra flags, system.
  if (all.size() < 10 + 8) RaiseMsg<EZDecompressionError>(SfrxShortStream);
  const auto* b = reinterpret_cast<const unsigned char*>(all.constData());
  if (b[0] != 0x1F || b[1] != 0x8B || b[2] != 0x08)
    RaiseMsg<EZDecompressionError>("%1", frxResources()->Get(QStringLiteral("clDecompressError")));
  const unsigned char flags = b[3];
  const QByteArray checksum = all.mid(4, 4);
  qsizetype pos = 10;
  QByteArray name;
  // The flag says that a zero-terminated file name follows the 10-byte header; without it the
  // returned name is empty.
  if (flags & 0x08) {
    const qsizetype zero = all.indexOf('\0', pos);
    if (zero < 0) RaiseMsg<EZDecompressionError>(SfrxShortStream);
    name = all.mid(pos, zero - pos);
    pos = zero + 1;
  }
  // The deflate data runs up to the 8-byte trailer.
  if (all.size() - pos < 8) RaiseMsg<EZDecompressionError>(SfrxShortStream);
  QByteArray zlibStream;
  // Leaves out the 8-byte gzip trailer and adds 6 bytes: two of zlib header and four of checksum.
  zlibStream.reserve(all.size() - pos - 8 + 6);
  zlibStream.append(char(0x78));
  zlibStream.append(char(0xDA));
  zlibStream.append(all.constData() + pos, all.size() - pos - 8);
  // Appended as stored, so the time field has to hold the checksum high byte first, the order zlib
  // uses.
  zlibStream.append(checksum);
  Dest->WriteBuffer(ZDecompress(zlibStream));
  return name;
}

RTL_CLASS_IMPL(TfrxResources)
