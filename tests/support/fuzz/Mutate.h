// The mutation loop of the file-reader fuzzers: one to four random edits of a
// sample (a byte changed, a special character inserted or written over, a run
// removed, copied or swapped, the tail cut off), repeatable from the seed.
#pragma once

#include "platform/rtl/Exception.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <random>

namespace fuzz {

// Special: the characters that matter to the format. DigitsAfterQuotes adds
// an edit that changes the first character after a quote to a digit, where
// numbers and indexes of attribute values stand.
inline QByteArray Mutate(QByteArray Data, std::mt19937& Rng, const char* Special, bool DigitsAfterQuotes = false) {
  const qsizetype specials = qsizetype(std::char_traits<char>::length(Special));
  const int n = 1 + int(Rng() % 4);
  for (int k = 0; k < n; ++k) {
    const qsizetype size = Data.size();
    const qsizetype at = size > 0 ? qsizetype(Rng() % size) : 0;
    const unsigned kind = Rng() % (DigitsAfterQuotes ? 8 : 7);
    switch (kind) {
      case 0:
        if (size) Data[at] = char(Rng() & 0xFF);
        break;
      case 1: Data.insert(at, Special[Rng() % specials]); break;
      case 2: Data.remove(at, qsizetype(Rng() % 16)); break;
      case 3: Data.insert(at, Data.mid(qsizetype(Rng() % std::max<qsizetype>(size, 1)), qsizetype(Rng() % 64))); break;
      case 4: Data.truncate(at); break;
      case 5:
        if (size) Data[at] = Special[Rng() % specials];
        break;
      default:
        if (kind == 6 && DigitsAfterQuotes) {
          const qsizetype quote = Data.indexOf('"', at);
          if (quote >= 0 && quote + 1 < size) Data[quote + 1] = char('0' + Rng() % 10);
        } else {
          // Swap two chunks.
          const qsizetype other = size > 0 ? qsizetype(Rng() % size) : 0;
          const QByteArray a = Data.mid(at, 8), b = Data.mid(other, 8);
          Data.replace(at, a.size(), b);
        }
        break;
    }
  }
  return Data;
}

// Every refusal must say why: false (with a line on stderr) for an exception
// without a message.
inline bool HasMessage(const Exception& E) {
  if (!E.Message().isEmpty()) return true;
  std::fprintf(stderr, "an exception without a message: %s\n", E.ClassName().toUtf8().constData());
  return false;
}

}  // namespace fuzz
