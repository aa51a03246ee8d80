// Pictures and the registered graphic formats.
#include "platform/ui/Picture.h"

#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/RasterImages.h"
#include "platform/ui/UIConsts.h"

#include <QFileInfo>

// ---- formats --------------------------------------------------------------

namespace {

struct FileFormat {
  String Extension;
  String Description;
  TGraphicClass Class;
};

// Built on the first call, not at program start. Order matters: GraphicExtension returns the first
// entry of a class, so "jpg" has to stay ahead of "jpeg".
std::vector<FileFormat>& Formats() {
  static std::vector<FileFormat> list = {
      {QStringLiteral("bmp"), QStringLiteral("Bitmaps"), TBitmap::StaticClass()},
      {QStringLiteral("png"), QStringLiteral("Portable Network Graphics"), TPngImage::StaticClass()},
      {QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), TJPEGImage::StaticClass()},
      {QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), TJPEGImage::StaticClass()},
      {QStringLiteral("gif"), QStringLiteral("GIF Image"), TGIFImage::StaticClass()},
      {QStringLiteral("ico"), QStringLiteral("Icons"), TIcon::StaticClass()},
  };
  return list;
}

}  // namespace

// The extension is stored in lower case without its dot, so ".PNG" and "png" are one entry.
// Registering a known extension replaces its description and class in place, which keeps its
// position in the filters.
void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass) {
  String ext = Extension.toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  auto& f = Formats();
  for (auto& e : f)
    if (e.Extension == ext) {
      e.Description = Description;
      e.Class = GraphicClass;
      return;
    }
  f.push_back({ext, Description, GraphicClass});
}

// Drops every extension registered for exactly this class, so TJPEGImage loses both "jpg" and
// "jpeg". Entries of descendant classes stay.
void TPicture::UnregisterGraphicClass(TGraphicClass GraphicClass) {
  auto& f = Formats();
  f.erase(std::remove_if(f.begin(), f.end(), [&](const FileFormat& e) { return e.Class == GraphicClass; }), f.end());
}

TGraphicClass TPicture::GraphicClassForExtension(const String& Extension) {
  String ext = Extension.toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  for (const auto& e : Formats())
    if (e.Extension == ext) return e.Class;
  return nullptr;
}

// Compares against fixed signatures and doesn't consult Formats(), so a class added by
// RegisterFileFormat is found by extension, not here. Lengths are passed explicitly because the
// icon signature contains zero bytes, and the size is tested first so that short data isn't read
// past its end.
TGraphicClass TPicture::GraphicClassForData(const QByteArray& Data) {
  auto starts = [&](const char* sig, int n) { return Data.size() >= n && memcmp(Data.constData(), sig, n) == 0; };
  if (starts("BM", 2)) return TBitmap::StaticClass();
  if (starts("\x89PNG\r\n\x1a\n", 8)) return TPngImage::StaticClass();
  if (starts("\xFF\xD8", 2)) return TJPEGImage::StaticClass();
  if (starts("GIF8", 4)) return TGIFImage::StaticClass();
  if (starts("\0\0\1\0", 4)) return TIcon::StaticClass();
  return nullptr;
}

// A null class takes every format; otherwise the class and its descendants are taken. With the
// initial list, TJPEGImage gives the mask "*.jpg;*.jpeg" and a filter starting "All
// (*.jpg;*.jpeg)|*.jpg;*.jpeg|JPEG Image File (*.jpg)|*.jpg".
static QString Filters(TGraphicClass GraphicClass, bool masksOnly) {
  QStringList masks, parts;
  for (const auto& e : Formats()) {
    if (GraphicClass && !e.Class->InheritsFrom(GraphicClass)) continue;
    const QString m = QStringLiteral("*.") + e.Extension;
    masks << m;
    parts << QStringLiteral("%1 (%2)|%2").arg(e.Description, m);
  }
  if (masksOnly) return masks.join(QLatin1Char(';'));
  const QString all = masks.join(QLatin1Char(';'));
  return QStringLiteral("All (%1)|%1").arg(all) +
         (parts.isEmpty() ? QString() : QLatin1Char('|') + parts.join(QLatin1Char('|')));
}

String GraphicFilter(TGraphicClass GraphicClass) { return Filters(GraphicClass, false); }
String GraphicFileMask(TGraphicClass GraphicClass) { return Filters(GraphicClass, true); }
// Needs an exact class match, unlike the filters; an unregistered class gives an empty string.
String GraphicExtension(TGraphicClass GraphicClass) {
  for (const auto& e : Formats())
    if (e.Class == GraphicClass) return e.Extension;
  return String();
}

// ---- TPicture -------------------------------------------------------------

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

// Every change of graphic ends up here. The new graphic's OnChange is tied to this picture, so
// later edits to the graphic reach the picture's own OnChange, with the picture as sender.
// Pointers obtained earlier from Graphic() or Bitmap() must not be used afterwards.
void TPicture::ReplaceGraphic(std::unique_ptr<TGraphic> NewGraphic) {
  FGraphic = std::move(NewGraphic);
  if (FGraphic) FGraphic->OnChange = [this](TObject* s) { Changed(s); };
  Changed(this);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    ReplaceGraphic(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->Graphic());
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
    return;
  }
  TPersistent::Assign(Source);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic.get()) return;
  if (!Value) {
    ReplaceGraphic(nullptr);
    return;
  }
  // The copy has the run-time class of Value and is filled before the old graphic is let go, so an
  // Assign that raises leaves the picture as it was.
  std::unique_ptr<TGraphic> copy(Value->ClassType()->CreateAs<TGraphic>());
  copy->Assign(Value);
  ReplaceGraphic(std::move(copy));
}

// The pointer still belongs to the picture. When the graphic isn't a bitmap, the replacement also
// fires OnChange.
TBitmap* TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic.get())) return b;
  ReplaceGraphic(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromBytes(const QByteArray& Data) {
  if (Data.isEmpty()) {
    ReplaceGraphic(nullptr);
    return;
  }
  TGraphicClass cls = GraphicClassForData(Data);
  if (!cls) {
    // Any other format Qt decodes is kept as a bitmap.
    QImage probe;
    // The probe image is thrown away; it just establishes that Qt can read the data before a
    // TBitmap is made for it.
    if (!probe.loadFromData(Data)) RaiseMsg<EInvalidGraphic>(SUnknownPictureFormat);
    cls = TBitmap::StaticClass();
  }
  std::unique_ptr<TGraphic> g(cls->CreateAs<TGraphic>());
  // Decoding happens in a separate object, so a failure here keeps the current graphic.
  g->LoadFromBytes(Data);
  ReplaceGraphic(std::move(g));
}

QByteArray TPicture::SaveToBytes() const { return FGraphic ? FGraphic->SaveToBytes() : QByteArray(); }

void TPicture::DefineProperties(TFiler* Filer) {
  // The last argument tells the filer whether there is data to write, so an empty picture stores
  // none.
  Filer->DefineBinaryProperty(
      QStringLiteral("Data"), [this](TStream* S) { LoadFromBytes(S->ReadAll()); },
      [this](TStream* S) {
        const QByteArray bytes = SaveToBytes();
        S->WriteBuffer(bytes.constData(), bytes.size());
      },
      FGraphic && !FGraphic->Empty());
}

void TPicture::LoadFromFile(const String& FileName) {
  const QByteArray data = TFileStream(FileName, fmOpenRead).ReadAll();
  TGraphicClass cls = GraphicClassForExtension(QFileInfo(FileName).suffix());
  if (!cls) {
    // With an unregistered extension the header must name a format. The wider attempt with Qt's
    // other decoders, made in LoadFromBytes, isn't reached from here for an unrecognised header.
    if (!GraphicClassForData(data)) RaiseMsg<EInvalidGraphic>(SUnknownPictureExtension, QFileInfo(FileName).suffix());
    LoadFromBytes(data);
    return;
  }
  std::unique_ptr<TGraphic> g(cls->CreateAs<TGraphic>());
  try {
    // Just EInvalidGraphic leads to the second try; other exceptions pass straight through. If a
    // PNG file is named "a.jpg" and the JPEG class refuses it, the header picks TPngImage.
    g->LoadFromBytes(data);
  } catch (const EInvalidGraphic&) {
    // A file whose extension lies about its content: trust the header.
    if (!GraphicClassForData(data)) throw;
    LoadFromBytes(data);
    return;
  }
  ReplaceGraphic(std::move(g));
}

void TPicture::SaveToFile(const String& FileName) const {
  if (!FGraphic) return;
  TGraphicClass want = GraphicClassForExtension(QFileInfo(FileName).suffix());
  // An unregistered extension converts nothing: the file gets the graphic's own format. The
  // conversion works on a temporary, so the picture keeps its class.
  if (want && want != FGraphic->ClassType()) {
    // Save in the format the extension names.
    std::unique_ptr<TGraphic> g(want->CreateAs<TGraphic>());
    g->Assign(FGraphic.get());
    g->SaveToFile(FileName);
    return;
  }
  FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromStream(TStream* Stream) {
  if (!Stream) RaiseMsg<EInvalidGraphicOperation>(SNoStreamToReadPicture);
  // A stream that holds no picture is left where it was.
  auto rewind = ScopeExit([Stream, start = Stream->Position()] { Stream->SetPosition(start); });
  // If reading or decoding raises, the guard puts the position back on the way out. Release() is
  // reached after success and leaves the stream where reading ended.
  LoadFromBytes(Stream->ReadAll());
  rewind.Release();
}

void TPicture::SaveToStream(TStream* Stream) const {
  if (!Stream) RaiseMsg<EInvalidGraphicOperation>(SNoStreamToWritePicture);
  Stream->WriteBuffer(SaveToBytes());
}

RTL_CLASS_IMPL(TPicture)
