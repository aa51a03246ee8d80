#pragma once
// TfrxXMLTextBlocks: the attribute texts of a large tree of elements laid end
// to end in shared blocks. A prepared report keeps a text for every object of
// every page, a million for a long report; each in an allocation of its own
// they would lie scattered among the engine's short-lived strings, and every
// later allocation would search among them. A text kept here is an ordinary
// String that shares its block: copying it, changing it (a copy of its own
// is made), freeing it in any order behave as for any other text, and a
// block is freed with the last text in it.
//
//   TfrxXMLTextBlocks blocks;
//   item->SetText(blocks.Keep(diff));  // the characters of diff, in a block
//
// Blocks start small (a one-page act takes one) and double up to
// BlockChars. Memory written for the first time costs on this kind of
// machine many times what it costs again: from LargeBlockChars on, the next
// block is taken and its pages written once on a thread of its own while
// the current one fills.

#include "platform/rtl/Types.h"

#include <QStringView>

#include <thread>

class TfrxXMLTextBlocks {
 public:
  TfrxXMLTextBlocks() = default;
  // Lets go of the blocks being filled and prepared; the texts keep theirs.
  ~TfrxXMLTextBlocks();
  TfrxXMLTextBlocks(const TfrxXMLTextBlocks&) = delete;
  TfrxXMLTextBlocks& operator=(const TfrxXMLTextBlocks&) = delete;

  // A text of the characters of Text: in the block being filled (a new one
  // when it has no room left), a long text in an allocation of its own.
  String Keep(QStringView Text);
  // The next text starts a new block, of the first size again.
  void Release();

  // Characters of the first block and of the largest; each text is followed
  // by a terminating null.
  static constexpr qsizetype FirstBlockChars = 4096;
  static constexpr qsizetype BlockChars = 131072;
  // Blocks from this size on are prepared ahead.
  static constexpr qsizetype LargeBlockChars = 65536;
  // Texts this long or longer get an allocation of their own.
  static constexpr qsizetype LongText = 2048;

 private:
  // The next block in place of the full one.
  void NextBlock();
  // Waits for the next block's pages to be written.
  void JoinToucher();

  QString::DataPointer FBlock;  // the block being filled; size is the part used
  QString::DataPointer FNext;   // prepared while FBlock fills
  std::thread FToucher;         // writing FNext's pages
  qsizetype FNextChars = FirstBlockChars;
};
