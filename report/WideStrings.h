#pragma once
// TfrxWideStrings: the UTF-16 line list that holds the lines of every text
// object, each line with an object reference (not owned).
//
//   TfrxWideStrings lines;
//   lines.SetText("a\r\nb");          // breaks: CR LF, CR, LF or U+2028
//   lines.Insert(0, "first");        // the others move down
//   lines.Line(1)                    // "a", read in place
//   lines.SaveToFile(name);          // UTF-16 little-endian with a byte-order mark
//
// Indexes outside 0..Count raise "Wide String Out of Bounds" in Insert and
// Put; Get gives "" for them.
//
// A line is its text, not an object: the lines' characters are kept one
// after the other in one text, with where each line starts (four bytes a
// line), and the objects only once a line has one. A text of a million line
// breaks takes a few megabytes, and a copy of the lines (Lines, Assign from
// another list) shares them until one of the two changes.
//
// A list may be given a most of lines and of characters (SetLimits): what
// passes them is left out, and Cut tells how much was given, for the owner
// to say so.

#include "platform/rtl/Lists.h"
#include "report/ObjectPool.h"

#include <QList>
#include <QStringView>

class TfrxWideStrings : public TWideStrings {
  RTL_CLASS(TfrxWideStrings, TWideStrings)
  FRX_POOLED_OBJECT
 public:
  TfrxWideStrings() = default;

  int Count() const override { return int(FLines.Starts.size()); }
  String Get(int Index) const override;
  // The line at Index read in place (valid until the list changes).
  QStringView Line(int Index) const;
  // Replaces the line at Index (Index == Count appends).
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void AddStrings(const TStrings* Strings) override;
  // Inserts before the line at Index, moving it and the following lines down
  // (Index == Count appends).
  void Insert(int Index, const String& S) override;
  // Raises the list index error outside 0..Count-1.
  void Delete(int Index) override;
  void Clear() override;
  // First line equal to S (case-sensitive), -1 when none.
  int IndexOf(const String& S) const override;
  // Another wide list's lines are shared, not copied.
  void Assign(TPersistent* Source) override;

  // Every line followed by CR LF.
  String Text() const override;
  // The lines joined by CR LF, without a break after the last one: the kept
  // text itself for one line.
  String JoinedText() const;
  // Splits at CR LF, CR, LF or U+2028, up to a NUL; a final break adds no line.
  void SetText(const String& Value) override;
  // The same, taking the text: a text of one line is kept as it is.
  void SetText(String&& Value);

  // UTF-16 little-endian with a byte-order mark.
  void SaveToStream(TStream* Stream) const override;
  void SaveToFile(const String& FileName) const override;
  // UTF-16 when the data starts with the byte-order mark, else 8-bit text in
  // the configured code page.
  void LoadFromStream(TStream* Stream) override;
  void LoadFromFile(const String& FileName) override;
  // Everything from the position on as UTF-16, without a byte-order mark.
  void LoadFromWStream(TStream* Stream);

  // Streams the lines as "UTF8W" (a list of texts); also reads the older
  // "Strings" and "UTF8" forms.
  void DefineProperties(TFiler* Filer) override;

  // The lines as they are kept.
  struct TLines {
    String Text;              // the lines' characters, one line after the other
    QList<quint32> Starts;    // where each line starts in Text
    QList<TObject*> Objects;  // each line's object; empty while every one is none
  };
  // The lines as they are, to be put back later with SwapLines as they
  // were (a text object's design text across one printing: neither joined
  // into one text nor split again). A copy shares them.
  const TLines& Lines() const { return FLines; }
  // Puts Lines in place of the lines and gives back the lines that were
  // there (neither copied).
  void SwapLines(TLines& Lines) { std::swap(FLines, Lines); }
  // Whether the lines are those of Lines.
  bool SameLines(const TLines& Lines) const;

  // The most lines and characters the list keeps (0: no bound); a text or a
  // line that passes them is cut there. The bounds do not apply to lines
  // the list holds already.
  void SetLimits(int MaxLines, qsizetype MaxLength);
  // Since the last TakeCut: the most lines and characters a text given to
  // the list had (0 and 0 when nothing was cut).
  struct TCut {
    qint64 Lines = 0;
    qint64 Length = 0;
  };
  TCut TakeCut();

 private:
  void CheckInsertIndex(int Index) const;
  // The end of the line at Index in the text.
  qsizetype EndOf(int Index) const;
  // Appends a line (its characters from Chars) when the limits allow.
  void Append(QStringView S, TObject* AObject);
  // The lines rebuilt with Index replaced by S, or S inserted before Index.
  void Rebuild(int Index, QStringView S, bool InsertLine);
  // Notes a text of Lines lines and Length characters that was cut.
  void NoteCut(qint64 Lines, qint64 Length);
  TLines FLines;
  int FMaxLines = 0;
  qsizetype FMaxLength = 0;
  TCut FCut;
};

// The lines of a list as one attribute text: joined by CR LF, without the
// final break unless the last line is empty (so that SetText gives back the
// same lines, a trailing empty line included).
String frxLinesToText(const TStrings* Lines);
