// Edit masks on mutated and hostile masks and texts: every mask parses (a
// mask has no errors, only literals), and a value shown through it, typed
// into it character by character, cleared and read back keeps one
// character per position of the mask.
//
//   rtl_mask_fuzz [INPUTS] [SEED]
//
// An input is a mask and a text, separated by the first byte 1.

#include "platform/rtl/Mask.h"
#include "tests/support/fuzz/Fuzz.h"

#include <stdexcept>
#include <utility>

namespace {

const char* const kSamples[] = {
    "!99/99/9999;1; \x01" "12.03.2024", "!90:00;1;_\x01" "9:15", "(999) 000-00-00;0;*\x01" "4951234567",
    ">LL<ll-999;1;_\x01" "abCD-123", "\\+7 000 000\\-00\\-00;1; \x01" "+7 916 123-45-67", "#####;0; \x01" "-12",
    "aaaa-AAAA;0;_\x01" "x1y2z3w4", "ccCC;1;\x01" "\xD1\x84\xD1\x8B", "!>L<llllllll;0; \x01" "иванов",
    "00/00/0000 90:00:00;1;_\x01" "31/12/1999 23:59:59", ";;\x01" "text", "_\\_<>\\;0\x01" "0",
};

constexpr char kSpecial[] = "09#LlAaCc<>\\_/:!;1 \x01";

TFormatSettings DotSettings() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DateSeparator = QLatin1Char('.');
  fs.TimeSeparator = QLatin1Char(':');
  return fs;
}

void Check(bool Holds, const char* What) {
  if (!Holds) throw std::runtime_error(What);
}

// Everything the masked edit does with a mask and a text, with the
// invariants of the edit text.
void Use(const String& MaskText, const String& Value) {
  for (const TFormatSettings& fs : {TFormatSettings::Invariant(), DotSettings()}) {
    const TEditMask mask(MaskText, fs);
    const int n = mask.Length();
    const String empty = mask.EmptyEditText();
    Check(empty.size() == n, "the empty edit text has another length");
    Check(mask.IsEmptyEditText(empty), "the empty edit text is not empty");
    const String shown = mask.EditTextFromText(Value);
    Check(!mask.IsMasked() || shown.size() == n, "the edit text of a value has another length");
    const String text = mask.TextFromEditText(shown);
    const int bad = mask.Validate(shown);
    Check(bad >= -1 && bad < std::max(n, 1), "a bad position outside the text");
    mask.EditTextFromText(text, QLatin1Char('#'));
    if (!mask.IsMasked()) continue;
    // Typed, character by character, from the first input position.
    String edit = empty;
    int pos = mask.FirstEditPos();
    for (QChar c : Value.left(4 * n + 16)) {
      mask.InputChar(edit, pos, c);
      Check(edit.size() == n && pos >= 0 && pos <= n, "typing left the edit text");
    }
    for (int p = 0; p <= n; p += std::max(1, n / 16)) {
      const int next = mask.NextEditPos(p), prev = mask.PrevEditPos(p);
      Check(next >= 0 && next <= n && prev >= 0 && prev <= n, "a cursor position outside the text");
      mask.IsCharValid(std::min(p, n - 1), QLatin1Char('5'));
    }
    mask.ClearRange(edit, n / 3, n);
    Check(edit.size() == n, "clearing changed the length");
    mask.TextFromEditText(edit);
  }
  FormatMaskText(MaskText, Value);
}

// The mask and the text of an input, decoded.
std::pair<String, String> Split(const QByteArray& Input) {
  const qsizetype split = Input.indexOf('\x01');
  if (split < 0) return {String::fromUtf8(Input), String()};
  return {String::fromUtf8(Input.constData(), split), String::fromUtf8(Input.constData() + split + 1, Input.size() - split - 1)};
}

void Read(const QByteArray& Input) {
  const auto [mask, value] = Split(Input);
  Use(mask, value);
}

// A structured case: decoded before its time starts.
void RunCase(fuzz::TFuzz& F, const std::string& Name, const QByteArray& Input) {
  const auto [mask, value] = Split(Input);
  F.Run(Name, [&] { Use(mask, value); });
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261214u);
  // The value as the mask, as the text, and both.
  const auto cases = fuzz::Hostile(
      "09#L\\<>_!;", [](const QByteArray& Value) { return Value + "\x01" + Value; },
      [](int Depth) { return fuzz::Nest(">", "0", "<", Depth) + "\x01" + QByteArray(Depth, '7'); });
  for (const fuzz::TCase& c : cases) RunCase(f, c.Name, c.Input);
  for (const char* n : fuzz::EdgeNumbers()) {
    const QByteArray v(n);
    RunCase(f, std::string("mask fields of ") + n, "!99/99;" + v + ";" + v + "\x01" + v);
  }
  if (fuzz::Full()) {
    // The longest mask read, of each kind of position, with a text of a
    // million characters; a mask of a million positions is refused.
    for (const QByteArray& unit : {QByteArray("0"), QByteArray("\\x"), QByteArray("c")})
      RunCase(f, "the longest mask of '" + unit.toStdString() + "' and a text of a million characters",
              unit.repeated(TEditMask::kMaxLength / unit.size()) + "\x01" + QByteArray(1000000, '5'));
    RunCase(f, "a short mask and a text of a million characters", "!99/99\x01" + QByteArray(1000000, '5'));
  }
  std::vector<QByteArray> seeds(std::begin(kSamples), std::end(kSamples));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    f.Run("mutated mask " + std::to_string(i), [&] { Read(input); }, input);
  }
  return f.Finish();
}
