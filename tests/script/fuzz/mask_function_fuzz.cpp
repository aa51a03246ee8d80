// The script function FormatMaskText on mutated and hostile masks and
// texts, called as a compiled call calls it: every mask and text give a
// text, or are refused with a message.
//
//   script_mask_function_fuzz [INPUTS] [SEED]
//
// An input is a mask and a text, separated by the first byte 1.

#include "platform/rtl/Mask.h"
#include "script/Script.h"
#include "script/ClassMembers.h"
#include "tests/support/fuzz/Fuzz.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace {

const char* const kSamples[] = {
    "(000) 000-00-00;0;_\x01" "9161234567", "!99/99/9999;1; \x01" "12.03.2024", ">LL<ll-999;1;_\x01" "abCD-123",
    "\\+7 000 000\\-00\\-00;1; \x01" "+7 916 123-45-67", "#####;0; \x01" "-12", ";;\x01" "text", "\x01" "",
};

constexpr char kSpecial[] = "09#LlAaCc<>\\_/:!;1 \x01";

std::pair<String, String> Split(const QByteArray& Input) {
  const qsizetype split = Input.indexOf('\x01');
  if (split < 0) return {String::fromUtf8(Input), String()};
  return {String::fromUtf8(Input.constData(), split), String::fromUtf8(Input.constData() + split + 1, Input.size() - split - 1)};
}

// The function as the script's compiled call reaches it.
class TMaskCall {
 public:
  TMaskCall() : FScript(std::make_unique<TfsScript>(nullptr)) {
    FScript->AddRTTI();
    FMethod = dynamic_cast<TfsMethodHelper*>(FScript->Find(QStringLiteral("FormatMaskText")));
    if (!FMethod || FMethod->Count() != 2) throw std::logic_error("FormatMaskText is not a function of two parameters");
  }
  void Call(const String& Mask, const String& Value) {
    FMethod->Params(0)->SetValue(Variant(Mask));
    FMethod->Params(1)->SetValue(Variant(Value));
    const Variant r = FMethod->GetValue();
    if (!r.IsText()) throw std::runtime_error("FormatMaskText gave no text");
    // The text shows the value through the mask: one character per
    // position (a mask without positions shows the value as it is).
    const TEditMask mask(Mask);
    if (mask.IsMasked() && r.AsString().size() != mask.Length())
      throw std::runtime_error("FormatMaskText gave a text of another length than the mask's");
  }

 private:
  std::unique_ptr<TfsScript> FScript;
  TfsMethodHelper* FMethod = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261223u);
  TMaskCall call;
  const auto run = [&](const std::string& Name, const QByteArray& Input, bool Structured) {
    const auto [mask, value] = Split(Input);
    if (Structured)
      f.Run(Name, [&] { call.Call(mask, value); });
    else
      f.Run(Name, [&] { call.Call(mask, value); }, Input);
  };
  const auto cases = fuzz::Hostile(
      "09#L\\<>_!;", [](const QByteArray& Value) { return Value + "\x01" + Value; },
      [](int Depth) { return fuzz::Nest(">", "0", "<", Depth) + "\x01" + QByteArray(Depth, '7'); });
  for (const fuzz::TCase& c : cases) run(c.Name, c.Input, true);
  for (const char* n : fuzz::EdgeNumbers()) run(std::string("mask fields of ") + n, "!99/99;" + QByteArray(n) + ";" + n + "\x01" + n, true);
  if (fuzz::Full())
    run("the longest mask and a text of a million characters",
        QByteArray(TEditMask::kMaxLength, '9') + "\x01" + QByteArray(1000000, '5'), true);
  std::vector<QByteArray> seeds;
  for (const char* s : kSamples) seeds.push_back(QByteArray(s));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    run("mutated call " + std::to_string(i), input, false);
  }
  return f.Finish();
}
