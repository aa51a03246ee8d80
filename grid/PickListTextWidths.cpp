#include "grid/PickListTextWidths.h"

#include "platform/rtl/Lists.h"

#include <QFontMetrics>
#include <QHash>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The store is split by the texts' hashes into parts that threads take one
// at a time: a part is only ever touched by the thread that took it, and the
// caller waits until every part taken is done. Each part holds the widths of
// one font, the one it was last used with.
constexpr int PickListStoreParts = 32;
// Texts a part keeps at most; beyond, it starts afresh.
constexpr qsizetype PickListStorePartLimit = 200'000 / PickListStoreParts;
// Below this many texts a list is measured on the calling thread alone:
// waking other threads costs more than it saves.
constexpr int PickListParallelFrom = 1'000;

// The part by the hash's top bits: a part's table spreads its texts by the
// low ones.
int PickListStorePartOf(size_t Hash) { return int((Hash >> (sizeof(size_t) * 8 - 5)) % PickListStoreParts); }

}  // namespace

// A text with its hash: probing the store compares hashes before texts, and
// texts of a list often share long beginnings.
struct TPickListTextKey {
  String Text;
  size_t Hash = 0;
  bool operator==(const TPickListTextKey& Other) const { return Hash == Other.Hash && Text == Other.Text; }
};

size_t qHash(const TPickListTextKey& Key, size_t Seed) { return Key.Hash ^ Seed; }

// A width the store holds; a text just met has none yet.
struct TPickListWidth {
  int Width = -1;
};

struct TPickListStorePart {
  String FontKey;
  QHash<TPickListTextKey, TPickListWidth> Widths;
};

namespace {

std::array<TPickListStorePart, PickListStoreParts>& PickListStore() {
  static std::array<TPickListStorePart, PickListStoreParts> store;
  return store;
}

}  // namespace

// One run of looking up and measuring texts, sorted by store part, shared
// by the threads that take its parts. A thread that comes after every part
// was taken touches nothing but the counters. A cancelled run's parts are
// still taken, and left as they were.
struct TPickListWidthRun {
  String FontKey;
  std::vector<TPickListTextKey> Keys;
  std::array<size_t, PickListStoreParts + 1> PartStart{};
  std::array<int, PickListStoreParts> PartWidest{};
  std::atomic<int> NextPart{0};
  std::atomic<int> PartsDone{0};
  std::atomic<bool> Cancelled{false};
  std::mutex Lock;
  std::condition_variable AllDone;
  // One font per helper, none shared with another thread: a font keeps the
  // engine it last used, and an engine belongs to the thread that loaded it.
  std::vector<QFont> Fonts;

  // Takes parts until none is left: looks each text up in the part and
  // measures those the part does not know.
  void Measure(const QFont& Font) {
    const QFontMetrics fm(Font);
    for (;;) {
      const int part = NextPart.fetch_add(1);
      if (part >= PickListStoreParts) return;
      if (!Cancelled.load(std::memory_order_relaxed)) PartWidest[size_t(part)] = MeasurePart(part, fm);
      if (PartsDone.fetch_add(1) + 1 == PickListStoreParts) {
        { const std::lock_guard<std::mutex> hold(Lock); }
        AllDone.notify_all();
      }
    }
  }

  int MeasurePart(int Part, const QFontMetrics& Fm) {
    TPickListStorePart& store = PickListStore()[size_t(Part)];
    const size_t from = PartStart[size_t(Part)], to = PartStart[size_t(Part) + 1];
    if (store.FontKey != FontKey || store.Widths.size() + qsizetype(to - from) > PickListStorePartLimit) {
      store.Widths.clear();
      store.FontKey = FontKey;
    }
    store.Widths.reserve(store.Widths.size() + qsizetype(to - from));
    int widest = 0;
    for (size_t i = from; i < to; ++i) {
      int& width = store.Widths[Keys[i]].Width;
      if (width < 0) width = Fm.horizontalAdvance(Keys[i].Text);
      widest = std::max(widest, width);
    }
    return widest;
  }

  // Takes what is left (with Font, on the calling thread) and waits for the
  // parts others took.
  void Finish(const QFont& Font) {
    Measure(Font);
    std::unique_lock<std::mutex> hold(Lock);
    AllDone.wait(hold, [&] { return PartsDone.load() == PickListStoreParts; });
  }
};

namespace {

// A copy of Font with a private part of its own (a plain copy shares it).
QFont PickListUnsharedFont(const QFont& Font) {
  QFont copy = Font;
  const bool kerning = copy.kerning();
  copy.setKerning(!kerning);
  copy.setKerning(kerning);
  return copy;
}

// The run started ahead of a drop-down, until a caller finishes it.
std::shared_ptr<TPickListWidthRun>& PickListRunAhead() {
  static std::shared_ptr<TPickListWidthRun> run;
  return run;
}

// Lets the run started ahead end before the store is used again: a caller
// measuring in the same font (Font) helps it finish, any other cancels what
// is left of it.
void PickListSettleRunAhead(const QFont* Font) {
  std::shared_ptr<TPickListWidthRun> run = std::move(PickListRunAhead());
  PickListRunAhead().reset();
  if (!run) return;
  const bool help = Font && Font->key() == run->FontKey;
  if (!help) run->Cancelled = true;
  run->Finish(help ? *Font : QFont());
}

// Sorts the first Count of Texts by store part and hands the run to Helpers
// threads of the pool.
std::shared_ptr<TPickListWidthRun> PickListStartRun(const QFont& Font, const TStrings* Texts, int Count, int Helpers) {
  auto run = std::make_shared<TPickListWidthRun>();
  run->FontKey = Font.key();
  // The texts sorted by part (a counting sort).
  std::vector<TPickListTextKey> keys(static_cast<size_t>(Count));
  std::array<size_t, PickListStoreParts + 1> start{};
  for (int i = 0; i < Count; ++i) {
    TPickListTextKey& key = keys[size_t(i)];
    key.Text = Texts->Strings(i);
    key.Hash = qHash(key.Text);
    ++start[size_t(PickListStorePartOf(key.Hash)) + 1];
  }
  for (int p = 0; p < PickListStoreParts; ++p) start[size_t(p) + 1] += start[size_t(p)];
  run->PartStart = start;
  run->Keys.resize(keys.size());
  for (TPickListTextKey& key : keys) run->Keys[start[size_t(PickListStorePartOf(key.Hash))]++] = std::move(key);
  Helpers = std::clamp(Helpers, 0, PickListStoreParts);
  for (int i = 0; i < Helpers; ++i) run->Fonts.push_back(PickListUnsharedFont(Font));
  for (int i = 0; i < Helpers; ++i) {
    QThreadPool::globalInstance()->start([run, i] {
      run->Measure(run->Fonts[size_t(i)]);
      // The font lets go of its engine on the thread that loaded it.
      run->Fonts[size_t(i)] = QFont();
    });
  }
  return run;
}

int PickListCountOf(const TStrings* Texts, int Count) {
  if (!Texts) return 0;
  return Count < 0 || Count > Texts->Count() ? Texts->Count() : Count;
}

}  // namespace

int PickListMeasureThreads() {
  static const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
  return threads;
}

namespace {

// The measuring a caller has started and not finished yet: nothing else may
// use the store meanwhile.
TPickListWidthMeasure*& PickListMeasureInHand() {
  static TPickListWidthMeasure* measure = nullptr;
  return measure;
}

}  // namespace

TPickListWidthMeasure::TPickListWidthMeasure(const QFont& Font, const TStrings* Texts, int Count, int Threads)
    : FFont(Font) {
  if (TPickListWidthMeasure* earlier = PickListMeasureInHand()) earlier->Widest();
  PickListSettleRunAhead(&Font);
  Count = PickListCountOf(Texts, Count);
  if (Threads < 1) Threads = Count >= PickListParallelFrom ? PickListMeasureThreads() : 1;
  FRun = PickListStartRun(Font, Texts, Count, Threads - 1);
  PickListMeasureInHand() = this;
}

TPickListWidthMeasure::~TPickListWidthMeasure() { Widest(); }

int TPickListWidthMeasure::Widest() {
  FRun->Finish(FFont);
  if (PickListMeasureInHand() == this) PickListMeasureInHand() = nullptr;
  return *std::max_element(FRun->PartWidest.begin(), FRun->PartWidest.end());
}

namespace {

// What the last run ahead was given: the same list again (by its first and
// last texts) in the same font is not measured again; a list changed in
// between is measured by its drop-down, all the same.
struct TPickListAheadSign {
  const TStrings* Texts = nullptr;
  int Count = 0;
  String FontKey, First, Last;
  bool operator==(const TPickListAheadSign&) const = default;
};

TPickListAheadSign& PickListLastAhead() {
  static TPickListAheadSign sign;
  return sign;
}

}  // namespace

void MeasurePickListTextsAhead(const QFont& Font, const TStrings* Texts, int Count) {
  Count = PickListCountOf(Texts, Count);
  if (Count < PickListParallelFrom || PickListMeasureInHand()) return;
  const TPickListAheadSign sign{Texts, Count, Font.key(), Texts->Strings(0), Texts->Strings(Count - 1)};
  if (sign == PickListLastAhead()) return;
  PickListSettleRunAhead(nullptr);
  PickListLastAhead() = sign;
  PickListRunAhead() = PickListStartRun(Font, Texts, Count, PickListMeasureThreads());
}

void CancelPickListMeasureAhead() {
  if (TPickListWidthMeasure* measure = PickListMeasureInHand()) measure->Widest();
  PickListSettleRunAhead(nullptr);
  PickListLastAhead() = TPickListAheadSign();
}

int PickListWidestTextWidth(const QFont& Font, const TStrings* Texts, int Threads) {
  return TPickListWidthMeasure(Font, Texts, -1, Threads).Widest();
}

bool PickListKnownTextWidth(const QFont& Font, const String& Text, int& Width) {
  if (TPickListWidthMeasure* measure = PickListMeasureInHand()) measure->Widest();
  PickListSettleRunAhead(&Font);
  TPickListTextKey key{Text, qHash(Text)};
  const TPickListStorePart& store = PickListStore()[size_t(PickListStorePartOf(key.Hash))];
  if (store.FontKey != Font.key()) return false;
  const auto it = store.Widths.constFind(key);
  if (it == store.Widths.constEnd() || it->Width < 0) return false;
  Width = it->Width;
  return true;
}

void ForgetPickListTextWidths() {
  CancelPickListMeasureAhead();
  for (TPickListStorePart& part : PickListStore()) {
    part.Widths.clear();
    part.FontKey.clear();
  }
}
