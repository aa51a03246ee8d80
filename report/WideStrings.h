#pragma once
// TfrxWideStrings: the UTF-16 line list that holds the lines of every text
// object, each line with an object reference (not owned).
//
//   TfrxWideStrings lines;
//   lines.SetText("a\r\nb");          // breaks: CR LF, CR, LF or U+2028
//   lines.Insert(0, "first");        // the others move down
//   lines.SaveToFile(name);          // UTF-16 little-endian with a byte-order mark
//
// Indexes outside 0..Count raise "Wide String Out of Bounds" in Insert and
// Put; Get gives "" for them.

#include "platform/rtl/Lists.h"
#include "report/ObjectPool.h"

class TfrxWideStrings : public TWideStrings {
  RTL_CLASS(TfrxWideStrings, TWideStrings)
  FRX_POOLED_OBJECT
 public:
  TfrxWideStrings() = default;

  int Count() const override { return int(FList.size()); }
  String Get(int Index) const override;
  // Replaces the line at Index (Index == Count appends).
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  // Inserts before the line at Index, moving it and the following lines down
  // (Index == Count appends).
  void Insert(int Index, const String& S) override;
  // Raises the list index error outside 0..Count-1.
  void Delete(int Index) override;
  void Clear() override;
  // First line equal to S (case-sensitive), -1 when none.
  int IndexOf(const String& S) const override;

  // Every line followed by CR LF.
  String Text() const override;
  // Splits at CR LF, CR, LF or U+2028, up to a NUL; a final break adds no line.
  void SetText(const String& Value) override;
  // The same, taking the text: a text of one line becomes that line itself.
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

  // A line and its object.
  struct Entry {
    String S;
    TObject* O = nullptr;
  };
  // The lines as they are, to be put back later with SwapLines as they
  // were (a text object's design text across one printing: neither joined
  // into one text nor split again).
  const std::vector<Entry>& Lines() const { return FList; }
  // Puts Lines in place of the lines and gives back the lines that were
  // there (neither list copied).
  void SwapLines(std::vector<Entry>& Lines) { FList.swap(Lines); }
  // Whether the lines' texts are those of Lines.
  bool SameLines(const std::vector<Entry>& Lines) const;

 private:
  void CheckInsertIndex(int Index) const;
  std::vector<Entry> FList;
};

// The lines of a list as one attribute text: joined by CR LF, without the
// final break unless the last line is empty (so that SetText gives back the
// same lines, a trailing empty line included).
String frxLinesToText(const TStrings* Lines);
