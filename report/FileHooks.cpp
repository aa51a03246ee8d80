#include "report/FileHooks.h"

#include "platform/rtl/Streams.h"
#include "report/Options.h"
#include "report/Report.h"
#include "report/Utils.h"

#include <QFile>

TClass frxCompressorClass = nullptr;
TClass frxCrypterClass = nullptr;

TfrxCustomCompressor::TfrxCustomCompressor() = default;

TfrxCustomCompressor::~TfrxCustomCompressor() {
  FStream.reset();
  if (!FTempFile.isEmpty()) QFile::remove(FTempFile);
}

void TfrxCustomCompressor::CreateStream() {
  if (FIsFR3File || !FReport || !FReport->EngineOptions()->UseFileCache()) {
    FStream = std::make_unique<TMemoryStream>();
    return;
  }
  FTempFile = frxCreateTempFile(FReport->EngineOptions()->TempDir());
  FStream = std::make_unique<TFileStream>(FTempFile, fmCreate);
}

TfrxCustomCrypter::TfrxCustomCrypter() = default;
TfrxCustomCrypter::~TfrxCustomCrypter() = default;

void TfrxCustomCrypter::CreateStream() { FStream = std::make_unique<TMemoryStream>(); }

RTL_CLASS_IMPL(TfrxCustomCompressor)
RTL_CLASS_IMPL(TfrxCustomCrypter)
