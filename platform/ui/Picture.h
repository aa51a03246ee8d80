#pragma once
// TPicture: a graphic of any registered format, chosen by file extension or by
// the data's header; the registry of formats and the file dialog filters made
// from it.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/Bitmap.h"

// A graphic of any registered format, chosen by file extension or by the
// data's header.
class TPicture : public TPersistent {
  RTL_CLASS(TPicture, TPersistent)
 public:
  TPicture();
  ~TPicture() override;

  void Assign(TPersistent* Source) override;
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of Value (nullptr clears the picture).
  void SetGraphic(TGraphic* Value);
  // The picture as a bitmap; a picture of another format is replaced by an
  // empty bitmap, as callers that draw on it expect.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // Picks the class by the extension; falls back to the file's header.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;
  // Picks the class by the data's header; raises EInvalidGraphic for data no
  // registered format reads.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  void LoadFromBytes(const QByteArray& Data);
  QByteArray SaveToBytes() const;
  // In a form stream the picture is its file's bytes ("Data"), read back
  // by their header.
  void DefineProperties(TFiler* Filer) override;

  // Registered formats: extension without dot ("png"), description, class.
  static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass);
  static void UnregisterGraphicClass(TGraphicClass GraphicClass);
  // The class registered for an extension (any case, with or without dot).
  static TGraphicClass GraphicClassForExtension(const String& Extension);
  // The class whose format the data's header names, nullptr when unknown.
  static TGraphicClass GraphicClassForData(const QByteArray& Data);

  TNotifyEvent OnChange;

 protected:
  void Changed(TObject* Sender);

 private:
  void ReplaceGraphic(std::unique_ptr<TGraphic> NewGraphic);
  TOwnedPtr<TGraphic> FGraphic;
};

// Open/save dialog filter of every registered format ("All (*.bmp;*.png)|...|").
String GraphicFilter(TGraphicClass GraphicClass);
String GraphicExtension(TGraphicClass GraphicClass);
String GraphicFileMask(TGraphicClass GraphicClass);
