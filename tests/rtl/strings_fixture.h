// Text helpers of the runtime library's tests: S("…") is a String from a
// UTF-8 literal (the sources are UTF-8, String is UTF-16); Items(list) is a
// string list's lines, for comparing a whole list at once.
#pragma once

#include "platform/rtl/Lists.h"
#include "platform/rtl/Types.h"

#include <vector>

inline String S(const char* s) { return String::fromUtf8(s); }

inline std::vector<String> Items(const TStrings& l) {
  std::vector<String> r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]);
  return r;
}
