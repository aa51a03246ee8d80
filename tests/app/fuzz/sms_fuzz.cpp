// The SMS notice on mutated and hostile input: every gateway reply, under
// any content type, reads as a text and is judged (one beyond the reply
// limit is refused); every text (a model, a shop's address) is form-encoded
// into the allowed characters only and decodes back to itself (one beyond
// the text limit is refused).
//
//   app_sms_fuzz [INPUTS] [SEED]

#include "app/SmsText.h"
#include "tests/support/fuzz/Fuzz.h"

#include <stdexcept>

namespace {

const char kSample[] = "100\r\nid-73a9f0\r\nbalance=12.5 ₽; Сообщение принято";
constexpr char kSpecial[] = "\r\n100%+;=\"charset utf-8ЖЪ\xd0\xff";

const QByteArray kTypes[] = {"",
                             "text/plain",
                             "text/plain; charset=utf-8",
                             "text/plain; charset=\"windows-1251\"",
                             "text/html;charset=KOI8-R;q=1",
                             "text/plain; charset=no-such-set"};

// The form encoding decoded: "+" a blank, "%XX" a byte.
QByteArray FormDecode(const QByteArray& Encoded) {
  QByteArray out;
  for (qsizetype i = 0; i < Encoded.size(); ++i) {
    const char c = Encoded[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < Encoded.size()) {
      out += char(QByteArray::fromHex(Encoded.mid(i + 1, 2))[0]);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

void Check(bool Condition, const char* What) {
  // A broken promise is a failure of the input (an exception without the
  // program's error type).
  if (!Condition) throw std::logic_error(What);
}

void Read(const QByteArray& Input) {
  // The limits refuse first; what passes them is read whole below.
  if (Input.size() > SmsMaxReplyBytes) {
    SmsReplyText(Input, QByteArray());
    throw std::logic_error("a reply beyond the limit was read");
  }
  for (const QByteArray& type : kTypes) {
    const String text = SmsReplyText(Input, type);
    SmsReplySucceeded(text);
  }
  // The input as a content type of its own.
  SmsReplySucceeded(SmsReplyText(QByteArrayLiteral("100"), "text/plain; charset=" + Input));

  const String source = QString::fromUtf8(Input);
  const QByteArray encoded = SmsFormEncode(source);
  for (const char c : encoded)
    Check((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
              c == '.' || c == '_' || c == '+' || c == '%',
          "a character outside the form encoding");
  Check(FormDecode(encoded) == source.toUtf8(), "the encoding does not decode to the text");
  Check(SmsDigits(source).size() <= source.size(), "more digits than characters");
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::TFuzz f(argc, argv, 20261213u);
  const auto cases = fuzz::Hostile(
      "\r\n%+", [](const QByteArray& Value) { return "100\r\n" + Value; },
      [](int Depth) { return fuzz::Nest("100\r\n", "x", "\r\n", Depth); });
  for (const fuzz::TCase& c : cases) f.Run(c.Name, [&] { Read(c.Input); });
  const QByteArray sample(kSample);
  for (long i = 0; i < f.Inputs(); ++i) {
    const QByteArray input = fuzz::Mutate(sample, f.Rng(), kSpecial);
    f.Run(
        "mutated reply " + std::to_string(i), [&] { Read(input); }, input);
  }
  return f.Finish();
}
