#pragma once
// The zip container of the grid export: a provider writes files into a zip
// archive (Deflate), in a file or in memory. The registered provider class
// (TSystemZipFileProviderEh, over the runtime's TZipFile, unless another is
// registered) makes the providers.
//
//   std::unique_ptr<TCustomFileZipingProviderEh> zip(CreateZipFileProviderEh());
//   zip->InitZipFile("orders.zip");       // or "" for an archive in memory
//   zip->AddFile(&csvStream, "orders/list.csv");
//   zip->FinalizeZipFile();               // or FinalizeZipFile(target)
#include "platform/rtl/Object.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/SysUtils.h"

class TStream;
class TZipFile;

class TCustomFileZipingProviderEh : public TObject {
  RTL_CLASS(TCustomFileZipingProviderEh, TObject)
 public:
  // A provider of this class (none: nullptr).
  static TCustomFileZipingProviderEh* CreateInstance() { return nullptr; }
  // Starts an archive written to the file FileName (made anew), or in memory
  // for an empty name; returns the stream the archive goes to.
  virtual TStream* InitZipFile(const String& FileName) = 0;
  // Adds the whole of Data (from its beginning) as the archive's file
  // FilePathAndName ("folder/name.ext"; a backslash is taken for "/", empty and
  // "." folders are dropped). A name that is empty, holds a control
  // character or half a surrogate pair, leaves the archive's folder ("..",
  // "/" or a drive first) or is already in the archive is refused with an
  // Exception naming it, and the archive stays as it was.
  virtual void AddFile(TStream* Data, const String& FilePathAndName) = 0;
  // Writes the archive out and lets the archive and its stream go.
  virtual void FinalizeZipFile() = 0;
  // The same, the archive's bytes copied into AStream first.
  virtual void FinalizeZipFile(TStream* AStream) = 0;
};

// The provider over the runtime's zip archive (platform/rtl/ZipFile.h): the
// archive is made in memory and written to its stream (the file, or a
// memory stream) when it is finished. Errors raise Exception with libzip's
// message.
class TSystemZipFileProviderEh : public TCustomFileZipingProviderEh {
  RTL_CLASS(TSystemZipFileProviderEh, TCustomFileZipingProviderEh)
 public:
  TSystemZipFileProviderEh();
  ~TSystemZipFileProviderEh() override;
  static TCustomFileZipingProviderEh* CreateInstance() { return new TSystemZipFileProviderEh(); }
  TStream* InitZipFile(const String& FileName) override;
  void AddFile(TStream* Data, const String& FilePathAndName) override;
  void FinalizeZipFile() override;
  void FinalizeZipFile(TStream* AStream) override;

 private:
  void Release();
  TOwnedPtr<TStream> FStream;
  TOwnedPtr<TZipFile> FZipFile;
};

// Registers the provider class the grid export uses (nullptr: none) and
// returns the one registered before. Until a class is registered the
// provider is TSystemZipFileProviderEh.
TClass RegisterZipFileProviderClass(TClass AZipFileProviderClass);
TClass ZipFileProviderClass();
// A provider of the registered class; nullptr when none is registered.
TCustomFileZipingProviderEh* CreateZipFileProviderEh();
