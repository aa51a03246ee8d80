// The date-time edit's formats and texts on mutated and hostile input: an
// edit format makes a mask or is refused with a message; a text pasted or
// set, or typed character by character, reads into a value (completed and
// corrected as the edit does on leaving it) or into none; every element
// steps up and down; a value shown reads back into a value. Without a
// format the text is read with the format settings.
//
//   dbcontrols_datetime_fuzz [INPUTS] [SEED]
//
// An input is an edit format and a text, separated by the first byte 1.

#include "dbcontrols/DateTimeEditFormats.h"
#include "platform/rtl/Mask.h"
#include "tests/support/fuzz/Fuzz.h"

#include <stdexcept>
#include <utility>

namespace {

const char* const kSamples[] = {
    "DD/MM/YYYY\x01" "12.03.2024", "DD/MM/YYYY HH:NN:SS\x01" "31/04/2024 25:61:61", "HH:NN\x01" "9:5",
    "YYYY-MM-DD\x01" "0025-02-29", "DD/MM/YY\x01" "01.01.99", "MM/DD/YYYY HH:NN\x01" "13/32/2024 24:00",
    "DD\\.MM\\.YYYY\x01" "07.11.1917", "\x01" "12.03.2024 14:15:16", "\x01" "2.3.24", "YYYY\x01" "9999",
    "DD MM YYYY NN SS HH\x01" "  .  .    ",
};

constexpr char kSpecial[] = "DMYHNS/:\\. 0123456789\x01";

TFormatSettings RussianSettings() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DateSeparator = QLatin1Char('.');
  fs.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  fs.TimeSeparator = QLatin1Char(':');
  return fs;
}

// The value of an edit text, as the edit reads it while typing and on
// leaving it.
void ReadValue(const String& EditText, const TDateTimeElementsMaskPosEh& Pos, const Variant& Old) {
  TDateTimeStampEh stamp;
  DateTimeStrToDate(EditText, Pos, stamp);
  for (bool correct : {false, true}) {
    Variant v = Old;
    DateTimeStampToVarValue(stamp, Pos, v, correct);
  }
}

// The format and the text of an input, decoded.
std::pair<String, String> Split(const QByteArray& Input) {
  const qsizetype split = Input.indexOf('\x01');
  if (split < 0) return {String::fromUtf8(Input), String()};
  return {String::fromUtf8(Input.constData(), split), String::fromUtf8(Input.constData() + split + 1, Input.size() - split - 1)};
}

void Use(const String& format, const String& text) {
  if (format.isEmpty()) {
    // An edit without a format reads the text with the format settings.
    TDateTime d = 0;
    TryStrToDateTime(text, d);
    try {
      StrToDateTime(text);
    } catch (const EConvertError& e) {
      if (e.Message().isEmpty()) throw;
    }
    return;
  }
  TDateTimeElementsMaskPosEh pos;
  String maskText;
  try {
    maskText = EditFormatToEditMask(format, pos);
  } catch (const Exception& e) {
    if (e.Message().isEmpty()) throw;
    return;
  }
  const TEditMask mask(maskText);
  const Variant old = VarFromDateTime(EncodeDateTime(2024, 3, 12, 14, 15, 16, 0));
  // Pasted or set.
  const String pasted = mask.EditTextFromText(text);
  ReadValue(pasted, pos, old);
  ReadValue(pasted, pos, Variant::Null());
  // Typed.
  String typed = mask.EmptyEditText();
  int at = mask.FirstEditPos();
  for (QChar c : text.left(4 * mask.Length() + 16)) mask.InputChar(typed, at, c);
  ReadValue(typed, pos, old);
  // Each element stepped both ways.
  const String blanked = RemoveNonFormatDateTimeText(format);
  for (int p = 1; p <= pasted.size() && p <= 64; ++p)
    for (bool up : {true, false}) {
      int place = p, len = 0;
      String result;
      if (IncrementStrDateAtPos(pasted, blanked, up, place, len, result)) {
        if (result.size() != pasted.size()) throw std::runtime_error("stepping changed the length of the text");
        ReadValue(result, pos, old);
      }
    }
  // A value shown reads back.
  const String display = DateTimeEditFormatToDisplayFormat(format);
  for (const Variant& v : {old, VarFromDateTime(EncodeDateTime(9999, 12, 31, 23, 59, 59, 0)),
                           VarFromDateTime(EncodeDateTime(1, 1, 1, 0, 0, 0, 0))}) {
    const String shown = FormatDateTime(display, v.AsDateTime());
    ReadValue(mask.EditTextFromText(shown), pos, Variant::Null());
  }
}

void Read(const QByteArray& Input) {
  const auto [format, text] = Split(Input);
  Use(format, text);
}

// A structured case: decoded before its time starts.
void RunCase(fuzz::TFuzz& F, const std::string& Name, const QByteArray& Input) {
  const auto [format, text] = Split(Input);
  F.Run(Name, [&] { Use(format, text); });
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261220u);
  FormatSettings = RussianSettings();
  const auto cases = fuzz::Hostile(
      "DMYHNS/:\\ 9", [](const QByteArray& Value) { return "DD/MM/YYYY HH:NN:SS\x01" + Value; },
      [](int Depth) { return QByteArray("\\").repeated(Depth) + "DD\x01" "12"; });
  for (const fuzz::TCase& c : cases) RunCase(f, c.Name, c.Input);
  for (const fuzz::TCase& c : fuzz::Hostile("DMYHNS/:\\ ", [](const QByteArray& Value) { return Value + "\x01" + Value; },
                                            [](int Depth) { return QByteArray("D/").repeated(Depth) + "\x01"; }))
    RunCase(f, c.Name + " as the format", c.Input);
  for (const char* n : fuzz::EdgeNumbers()) {
    const QByteArray v(n);
    RunCase(f, std::string("the elements ") + n, "DD/MM/YYYY HH:NN:SS\x01" + v + "." + v + "." + v + " " + v + ":" + v);
    RunCase(f, std::string("the text ") + n + " without a format", "\x01" + v + "." + v + "." + v);
  }
  std::vector<QByteArray> seeds;
  for (const char* s : kSamples) seeds.push_back(QByteArray(s));
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(seeds[size_t(i) % seeds.size()], f.Rng(), kSpecial);
    f.Run("mutated input " + std::to_string(i), [&] { Read(input); }, input);
  }
  return f.Finish();
}
