#pragma once
// The XML tag and escape scanner under the script engine's and the report
// engine's XML documents. It reads the tags of a stream one at a time
// (comments and the text between tags skipped), splits a tag into its name
// and attribute text, and escapes and unescapes attribute values. Each
// document builds its own tree from the tags, decodes the bytes its own way
// and raises its own error for a malformed input.
//
//   TXmlScanner scan(&stream);                // from the stream's position
//   QByteArray tag;
//   while (scan.ReadTag(tag) == TXmlScanner::xsTag) {
//     const TXmlTagParts parts = SplitXmlTag(std::move(tag));
//     ...
//   }                                          // xsBroken: malformed
//
// Every step is linear in its input: a 100 MB attribute or a megabyte of
// "&#" costs one pass.

#include "platform/rtl/Types.h"

#include <QByteArray>

class TStream;

class TXmlScanner {
 public:
  enum TResult {
    xsEnd,    // no tag before the end of the data
    xsTag,    // a tag was read
    xsBroken  // a "<" inside a tag, the data ends inside a tag or comment,
              // or the tag is longer than MaxTagLength
  };

  explicit TXmlScanner(TStream* AStream);
  // Gives back to the stream what was read ahead: its position becomes
  // Position().
  ~TXmlScanner();
  TXmlScanner(const TXmlScanner&) = delete;
  TXmlScanner& operator=(const TXmlScanner&) = delete;

  // The bytes between the next "<" and its ">". A comment ("<!--" up to a
  // ">" after exactly two dashes) is skipped.
  TResult ReadTag(QByteArray& Tag);
  // The byte after the last byte consumed.
  Int64 Position() const { return FBufStart + FBufPos; }
  // Continues at byte Value of the stream.
  void SetPosition(Int64 Value);
  Int64 Size() const { return FSize; }
  // The longest tag read, in bytes (the name and attributes): reading stops
  // at the first byte beyond it and the tag is broken, so a damaged file
  // never has more than this gathered. 0 (the default): no limit.
  Int64 MaxTagLength() const { return FMaxTagLength; }
  void SetMaxTagLength(Int64 Value) { FMaxTagLength = Value; }
  // Whether the tag ReadTag last found broken was broken by its length.
  bool TagTooLong() const { return FTooLong; }

 private:
  bool Fill();
  bool SkipComment();

  TStream* FStream;
  QByteArray FBuffer;
  int FBufPos = 0;
  int FBufEnd = 0;
  Int64 FBufStart = 0;  // stream position of FBuffer[0]
  Int64 FSize = 0;
  Int64 FMaxTagLength = 0;
  bool FTooLong = false;
};

// A tag split at its first blank (one trailing blank dropped first): the
// name, and the attribute text after the blank (in the tag's own buffer: a
// 100 MB attribute is not copied). A "/" closing the name or
// the attribute text is taken off and makes the element empty; a name
// starting with "/" is a closing tag.
struct TXmlTagParts {
  QByteArray Name;
  QByteArray Attrs;
  bool Empty = false;
  bool Closing = false;
};
TXmlTagParts SplitXmlTag(QByteArray Tag);

// The escaped form of a text for an attribute value or element content: the
// double quote, "&", "<", ">", the control characters and a lone half of a
// surrogate pair become decimal character references ("&#34;").
String XmlEscape(const String& S);
// XmlEscape(S) appended to Out, without a copy of its own.
void XmlEscapeTo(String& Out, const String& S);
// The unescaped form: "&#n;" and the references "&quot;", "&amp;", "&lt;",
// "&gt;" become their characters; anything else stays as written. A "&#"
// reference whose number is no number stays as written too, unless
// StrictNumbers: then it raises EConvertError.
String XmlUnescape(const String& S, bool StrictNumbers = false);
