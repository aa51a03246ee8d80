// The front end grows in step with the text: in every language a program
// ten times as long takes at most twelve times the work (or half as much
// growth again as a peer's work over the same heap, where the machine's
// caches make that more) and the memory to compile, and the memory stays within fifty times the text (bytes per
// character of the source). Work is counted in instructions where the
// system lets a program count its own (a figure the machine's load does not
// move), else in processor time: the least of a few runs of each size, in
// alternating rounds, on a heap that keeps the memory it was given (what the
// system charges for fresh pages is counted in the memory, not twice), and
// measured again while a busy spell of the shared machine may have spoilt
// it, the check holding as soon as one attempt does (a front end that is
// not linear fails every attempt); memory is the peak
// of the heap in use while compiling (this program counts every block
// malloc hands out).

#include "heap_meter_fixture.h"
#include "program_shapes_fixture.h"

#include "script/ILParser.h"
#include "script/Script.h"
#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace {

using growth::TWorkCounter;

struct TCost {
  double Work = 1e300;  // the least of the runs
  long long Heap = 0;   // the peak of the heap in use, above what it was before
};

// One compile of Text in the language (a script prepared as a report
// prepares one, its text in its lines before the count starts), added to
// Cost.
void Measure(TWorkCounter& Counter, const char* Lang, const String& Text, TCost& Cost) {
  TfsScript s(nullptr);
  s.UseSharedRTTI();
  s.SetSyntaxType(QString::fromLatin1(Lang));
  s.Lines()->SetText(Text);
  HeapMeter::ResetPeak();
  const long long before = HeapMeter::InUse();
  Counter.Start();
  const bool ok = s.Compile();
  const double work = Counter.Stop();
  EXPECT_TRUE(ok) << Lang << ": " << s.ErrorPos().toStdString() << " " << s.ErrorMsg().toStdString();
  Cost.Work = std::min(Cost.Work, work);
  Cost.Heap = std::max(Cost.Heap, HeapMeter::Peak() - before);
}

// The peer: as much memory as a compile left on the heap, taken in blocks
// of the size of the compiler's nodes, written and given back. What the
// machine's caches make of work over that much memory (more when another
// program shares them) is what the peer grows by; a front end may grow as
// much, times 1.5.
void Peer(TWorkCounter& Counter, long long Bytes, TCost& Cost) {
  constexpr size_t kBlock = 64;
  std::vector<char*> blocks(size_t(std::max<long long>(1, Bytes / static_cast<long long>(kBlock))));
  Counter.Start();
  for (char*& b : blocks) {
    b = static_cast<char*>(std::malloc(kBlock));
    std::memset(b, 1, kBlock);
  }
  for (char* b : blocks) std::free(b);
  Cost.Work = std::min(Cost.Work, Counter.Stop());
}

struct TShape {
  const char* Name;
  int Size;  // of the smaller program
  std::function<String(const ScriptShapes::TLanguage&, int)> Make;
};

}  // namespace

TEST(ScriptGrowth, TenTimesTheTextTakesAtMostTwelveTimesTheWorkAndMemory) {
  const growth::TMachineLock machine;
  fsInstallDefaultFrontEnd();
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  TWorkCounter counter;
  // Timed runs alternate between the two sizes, so that a change in the
  // machine's load falls on both alike; a busy spell of the shared machine
  // can last seconds, so the comparison is made again while it does not
  // hold (the least of each size over the attempts counts too).
  const int rounds = counter.CountsInstructions() ? 1 : 3;
  const TShape shapes[] = {
      {"routines", 1500, ScriptShapes::Routines},
      {"short statements", 15000, ScriptShapes::ShortStatements},
      {"declarations", 4000, ScriptShapes::Declarations},
      {"one declaration of many names", 3000, ScriptShapes::ManyNames},
  };
  for (const ScriptShapes::TLanguage& lang : ScriptShapes::kLanguages) {
    for (const TShape& shape : shapes) {
      SCOPED_TRACE(std::string(lang.Name) + ", " + shape.Name);
      const String small = shape.Make(lang, shape.Size);
      const String large = shape.Make(lang, shape.Size * 10);
      // the first compile of a language makes its grammar; the heap grows
      // to what the larger program takes
      TCost warm, a, b, peerA, peerB;  // the least of each over the attempts
      Measure(counter, lang.Name, large, warm);
      growth::TAttempts attempts(counter.CountsInstructions() ? 1 : 12);
      double judgedA = 0, judgedB = 0;  // the works of the figures judged
      const auto judge = [&](const TCost& A, const TCost& B, const TCost& PeerA, const TCost& PeerB, bool Attempt) {
        const double allowed = std::max(12.0, 1.5 * PeerB.Work / PeerA.Work);
        if (Attempt ? attempts.Take(B.Work / A.Work, allowed) : attempts.Offer(B.Work / A.Work, allowed)) {
          judgedA = A.Work;
          judgedB = B.Work;
        }
      };
      while (attempts.More()) {
        TCost oneA, oneB, onePeerA, onePeerB;
        for (int round = 0; round < rounds; ++round) {
          Measure(counter, lang.Name, small, oneA);
          Measure(counter, lang.Name, large, oneB);
          Peer(counter, oneA.Heap, onePeerA);
          Peer(counter, oneB.Heap, onePeerB);
        }
        const std::pair<const TCost*, TCost*> each[] = {{&oneA, &a}, {&oneB, &b}, {&onePeerA, &peerA}, {&onePeerB, &peerB}};
        for (auto [one, least] : each) {
          least->Work = std::min(least->Work, one->Work);
          least->Heap = std::max(least->Heap, one->Heap);
        }
        judge(oneA, oneB, onePeerA, onePeerB, true);
        judge(a, b, peerA, peerB, false);
      }
      std::printf(
          "%s, %s: %lld and %lld characters, %s %.3g and %.3g (x%.2f, the nearest of %d attempts), heap %.1f and "
          "%.1f MB (x%.2f, %.1f bytes a character; allowed x%.1f by the heap's peer)\n",
          lang.Name, shape.Name, (long long)small.size(), (long long)large.size(),
          counter.CountsInstructions() ? "instructions" : "seconds", judgedA, judgedB, judgedB / judgedA,
          attempts.Made(), double(a.Heap) / 1048576, double(b.Heap) / 1048576, double(b.Heap) / double(a.Heap),
          double(b.Heap) / double(large.size()), attempts.Allowed());
      EXPECT_TRUE(attempts.Held()) << "x" << judgedB / judgedA << " against an allowed x" << attempts.Allowed();
      EXPECT_LE(double(b.Heap) / double(a.Heap), 12.0);
      EXPECT_LE(double(b.Heap), 50.0 * double(large.size()));
    }
  }
}

// A text built by appending to it in a loop ("s := s + x", and each
// language's own way of writing it) grows in place while its variable holds
// the only reference: ten times the appends take at most twelve times the
// work, where copying the whole text on each append took a hundred.
TEST(ScriptGrowth, AppendingToATextIsLinearInEveryLanguage) {
  const struct {
    const char* Lang;
    const char* Text;  // %1: the count of appends
  } loops[] = {
      {"RovaduDadudo", "var s: String; i: Integer; begin s := ''; for i := 1 to %1 do s := s + 'abcdefghij' end."},
      {"V++Irovov", "{ string s; int i; s = \"\"; for (i = 1; i <= %1; i++) s += \"abcdefghij\"; }"},
      {"JScript", "var s = \"\"; for (var i = 1; i <= %1; i++) s = s + \"abcdefghij\";"},
      {"DozuvUzizuv", "Dim s, i\r\ns = \"\"\r\nFor i = 1 To %1\r\n  s = s & \"abcdefghij\"\r\nNext\r\n"},
  };
  fsInstallDefaultFrontEnd();
  for (const auto& l : loops) {
    SCOPED_TRACE(l.Lang);
    const auto program = [&l](int Count) {
      auto s = std::make_shared<TfsScript>(nullptr);
      s->UseSharedRTTI();
      s->SetSyntaxType(QString::fromLatin1(l.Lang));
      s->Lines()->SetText(QString::fromLatin1(l.Text).arg(Count));
      EXPECT_TRUE(s->Compile()) << s->ErrorMsg().toStdString();
      return [s] { s->Execute(); };
    };
    EXPECT_TRUE(growth::Linear(program(10000), program(100000)));
  }
}
