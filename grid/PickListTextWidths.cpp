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

// One drop-down's texts sorted by store part, shared by the calling thread
// and its helpers. A helper that starts after every part was taken touches
// nothing but the counters.
struct TPickListWidthRun {
  String FontKey;
  std::vector<TPickListTextKey> Keys;
  std::array<size_t, PickListStoreParts + 1> PartStart{};
  std::array<int, PickListStoreParts> PartWidest{};
  std::atomic<int> NextPart{0};
  std::atomic<int> PartsDone{0};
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
      TPickListStorePart& store = PickListStore()[size_t(part)];
      const size_t from = PartStart[size_t(part)], to = PartStart[size_t(part) + 1];
      if (store.FontKey != FontKey || store.Widths.size() + qsizetype(to - from) > PickListStorePartLimit) {
        store.Widths.clear();
        store.FontKey = FontKey;
      }
      store.Widths.reserve(store.Widths.size() + qsizetype(to - from));
      int widest = 0;
      for (size_t i = from; i < to; ++i) {
        int& width = store.Widths[Keys[i]].Width;
        if (width < 0) width = fm.horizontalAdvance(Keys[i].Text);
        widest = std::max(widest, width);
      }
      PartWidest[size_t(part)] = widest;
      if (PartsDone.fetch_add(1) + 1 == PickListStoreParts) {
        { const std::lock_guard<std::mutex> hold(Lock); }
        AllDone.notify_all();
      }
    }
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

}  // namespace

int PickListMeasureThreads() {
  static const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
  return threads;
}

TPickListWidthMeasure::TPickListWidthMeasure(const QFont& Font, const TStrings* Texts, int Count, int Threads)
    : FFont(Font) {
  if (!Texts) Count = 0;
  if (Count < 0 || (Texts && Count > Texts->Count())) Count = Texts->Count();
  if (Threads < 1) Threads = Count >= PickListParallelFrom ? PickListMeasureThreads() : 1;
  FRun = std::make_shared<TPickListWidthRun>();
  TPickListWidthRun& run = *FRun;
  run.FontKey = Font.key();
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
  run.PartStart = start;
  run.Keys.resize(keys.size());
  for (TPickListTextKey& key : keys) run.Keys[start[size_t(PickListStorePartOf(key.Hash))]++] = std::move(key);
  const int helpers = std::min(Threads, PickListStoreParts) - 1;
  for (int i = 0; i < helpers; ++i) run.Fonts.push_back(PickListUnsharedFont(Font));
  for (int i = 0; i < helpers; ++i) {
    QThreadPool::globalInstance()->start([run = FRun, i] {
      run->Measure(run->Fonts[size_t(i)]);
      // The font lets go of its engine on the thread that loaded it.
      run->Fonts[size_t(i)] = QFont();
    });
  }
}

TPickListWidthMeasure::~TPickListWidthMeasure() { Widest(); }

int TPickListWidthMeasure::Widest() {
  TPickListWidthRun& run = *FRun;
  run.Measure(FFont);
  std::unique_lock<std::mutex> hold(run.Lock);
  run.AllDone.wait(hold, [&] { return run.PartsDone.load() == PickListStoreParts; });
  return *std::max_element(run.PartWidest.begin(), run.PartWidest.end());
}

int PickListWidestTextWidth(const QFont& Font, const TStrings* Texts, int Threads) {
  return TPickListWidthMeasure(Font, Texts, -1, Threads).Widest();
}

bool PickListKnownTextWidth(const QFont& Font, const String& Text, int& Width) {
  TPickListTextKey key{Text, qHash(Text)};
  const TPickListStorePart& store = PickListStore()[size_t(PickListStorePartOf(key.Hash))];
  if (store.FontKey != Font.key()) return false;
  const auto it = store.Widths.constFind(key);
  if (it == store.Widths.constEnd() || it->Width < 0) return false;
  Width = it->Width;
  return true;
}

void ForgetPickListTextWidths() {
  for (TPickListStorePart& part : PickListStore()) {
    part.Widths.clear();
    part.FontKey.clear();
  }
}
