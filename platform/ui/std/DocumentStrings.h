#pragma once
// A text document's paragraphs as a TStrings (internal to the edit controls).

#include "platform/rtl/Lists.h"
#include "platform/rtl/RtlConsts.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

// The lines of a text document (a memo's, a rich edit's), read from and written to its document. An empty last
// paragraph (text ending with a line break) is no line.
class TDocumentStrings : public TStrings {
 public:
  TDocumentStrings(QTextDocument* Doc, std::function<void(const String&)> SetAll)
      : FDoc(Doc), FSetAll(std::move(SetAll)) {}

  int Count() const override {
    QTextDocument* d = FDoc;
    int n = d->blockCount();
    if (d->lastBlock().text().isEmpty()) --n;
    return n;
  }

  String Get(int Index) const override {
    Check(Index, Count() - 1);
    return FDoc->findBlockByNumber(Index).text();
  }

  void Put(int Index, const String& S) override {
    Check(Index, Count() - 1);
    QTextCursor c(FDoc->findBlockByNumber(Index));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(Clean(S));
  }

  void Insert(int Index, const String& S) override {
    const int n = Count();
    Check(Index, n);
    QTextDocument* d = FDoc;
    if (Index < n) {
      QTextCursor c(d->findBlockByNumber(Index));
      c.insertText(Clean(S) + QLatin1Char('\n'));
    } else {
      // At the end: into the empty last paragraph, then a new one after it.
      QTextCursor c(d);
      c.movePosition(QTextCursor::End);
      if (!d->lastBlock().text().isEmpty()) c.insertText(QStringLiteral("\n"));
      c.insertText(Clean(S) + QLatin1Char('\n'));
    }
  }

  void Delete(int Index) override {
    Check(Index, Count() - 1);
    QTextDocument* d = FDoc;
    QTextBlock b = d->findBlockByNumber(Index);
    QTextCursor c(b);
    if (b.next().isValid()) {
      c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
    } else {
      // The last line: take the break before it too.
      if (b.previous().isValid()) c.setPosition(b.previous().position() + b.previous().length() - 1);
      c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    }
    c.removeSelectedText();
  }

  void Clear() override { FDoc->setPlainText(String()); }

  void SetText(const String& Value) override { FSetAll(Value); }

 private:
  static void Check(int Index, int Max) {
    if (Index < 0 || Index > Max) ListIndexError<EStringListError>(Index);
  }
  // A line holds no line breaks of its own.
  static String Clean(String S) {
    S.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return S;
  }
  QTextDocument* FDoc;
  std::function<void(const String&)> FSetAll;
};
