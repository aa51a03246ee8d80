#pragma once
// A compressor for tests of the compressor hook: it stores the text reversed
// behind the mark "REV:", passes a text without the mark by (Decompress
// answers false), fails on a text marked "BROKEN:" and counts the calls told
// they work on a report file (not a prepared one).
//
//   TValueRestorer<TClass> hook(frxCompressorClass, TReversingCompressor::StaticClass());

#include "report/FileHooks.h"

class TReversingCompressor : public TfrxCustomCompressor {
  RTL_CLASS(TReversingCompressor, TfrxCustomCompressor)
 public:
  bool Decompress(TStream* Source) override;
  void Compress(TStream* Dest) override;

  static inline int ReportFiles = 0;
};
