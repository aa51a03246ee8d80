/*
 * Gives each compressor a work stream, in memory or in a temporary file, and offers it a source to
 * unpack. TakeFrom rewinds that stream, so CreateStream must have run first; frxCreateCompressor
 * sees to that. Crypters work in memory only.
 */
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
  // Closes the file before deleting it, since some platforms refuse to remove an open one.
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

bool TfrxCustomCompressor::TakeFrom(TStream* Source) {
  const Int64 start = Source->Position();
  if (!Decompress(Source)) {
    // Decompress may have read ahead to decide, so a refused source returns to its starting
    // position, which need not be zero.
    Source->SetPosition(start);
    return false;
  }
  FStream->SetPosition(0);
  return true;
}

std::unique_ptr<TfrxCustomCompressor> frxCreateCompressor(TfrxReport* Report, bool IsFR3File) {
  if (!frxCompressorClass) return nullptr;
  std::unique_ptr<TfrxCustomCompressor> compressor(frxCompressorClass->CreateAs<TfrxCustomCompressor>());
  compressor->SetReport(Report);
  compressor->SetIsFR3File(IsFR3File);
  // Comes last because it reads both settings above.
  compressor->CreateStream();
  return compressor;
}

TfrxCustomCrypter::TfrxCustomCrypter() = default;
TfrxCustomCrypter::~TfrxCustomCrypter() = default;

void TfrxCustomCrypter::CreateStream() { FStream = std::make_unique<TMemoryStream>(); }

RTL_CLASS_IMPL(TfrxCustomCompressor)
RTL_CLASS_IMPL(TfrxCustomCrypter)
