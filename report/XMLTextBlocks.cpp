#include "report/XMLTextBlocks.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {

QString::DataPointer NewTextBlock(qsizetype Chars) {
  return QString::DataPointer(QTypedArrayData<char16_t>::allocate(Chars));
}

}  // namespace

TfrxXMLTextBlocks::~TfrxXMLTextBlocks() { JoinToucher(); }

void TfrxXMLTextBlocks::JoinToucher() {
  if (FToucher.joinable()) FToucher.join();
}

void TfrxXMLTextBlocks::Release() {
  JoinToucher();
  FBlock = QString::DataPointer();
  FNext = QString::DataPointer();
  FNextChars = FirstBlockChars;
}

void TfrxXMLTextBlocks::NextBlock() {
  JoinToucher();
  if (FNext.d_ptr()) {
    FBlock = std::move(FNext);
    FNext = QString::DataPointer();
  } else {
    FBlock = NewTextBlock(FNextChars);
  }
  FNextChars = std::min(2 * FNextChars, BlockChars);
  if (FNextChars < LargeBlockChars) return;
  // The block after this one, its pages written on a thread of its own: no
  // text goes into it before the thread is joined.
  FNext = NewTextBlock(FNextChars);
  char* start = reinterpret_cast<char*>(FNext.data());
  const std::size_t bytes = std::size_t(FNext.constAllocatedCapacity()) * sizeof(char16_t);
  try {
    FToucher = std::thread([start, bytes] {
      for (std::size_t i = 0; i < bytes; i += 4096) static_cast<volatile char*>(start)[i] = 0;
    });
  } catch (const std::system_error&) {
    // No thread to be had: the block's pages are written as texts fill it.
  }
}

String TfrxXMLTextBlocks::Keep(QStringView Text) {
  const qsizetype n = Text.size();
  if (n == 0) return String();
  if (n >= LongText) return Text.toString();
  // A text ends in a null as every string's characters do (utf16() hands
  // them out as they are).
  if (!FBlock.d_ptr() || FBlock.size + n + 1 > FBlock.constAllocatedCapacity()) NextBlock();
  char16_t* at = FBlock.data() + FBlock.size;
  std::memcpy(at, Text.utf16(), std::size_t(n) * sizeof(char16_t));
  at[n] = u'\0';
  FBlock.size += n + 1;
  // The text shares the block: one more reference to it.
  FBlock.ref();
  return String(QString::DataPointer(FBlock.d_ptr(), at, n));
}
