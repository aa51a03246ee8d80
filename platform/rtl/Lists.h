#pragma once
// Pointer lists and string lists.
//
// TList keeps untyped pointers, TObjectList objects (freed by the list when it
// owns them). TStrings is the abstract string list with the text forms
// (Text, CommaText, DelimitedText, Names/Values); TStringList stores strings
// with an associated object each, optionally sorted.
//
// Index errors raise EListError / EStringListError "List index out of bounds
// (%d)". String lists compare with AnsiCompareText, or AnsiCompareStr when a
// TStringList is CaseSensitive.
//
// Text forms:
//   Text            every line followed by LineBreak (CR LF); reading accepts
//                   CR LF, LF and CR.
//   CommaText       DelimitedText with ',' and '"', never strict.
//   DelimitedText   items joined by Delimiter; an item holding a blank or a
//                   control character (unless StrictDelimiter), the
//                   QuoteChar or the Delimiter is quoted, with QuoteChar
//                   doubled inside. A single empty item is written as two
//                   quotes. Reading splits at Delimiter and, unless
//                   StrictDelimiter, at blanks, and unquotes quoted items.

#include "platform/rtl/Classes.h"

#include <functional>
#include <vector>

class TStream;

// ---- TList ----------------------------------------------------------------

enum TListNotification { lnAdded, lnExtracted, lnDeleted };
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList : public TObject {
  RTL_CLASS(TList, TObject)
 public:
  TList() = default;
  ~TList() override;

  int Count() const { return int(FList.size()); }
  // Grows with nullptr items or shrinks (deleting the items past the end).
  void SetCount(int Value);
  int Capacity() const { return int(FList.capacity()); }
  void SetCapacity(int Value);

  void* Items(int Index) const;
  void SetItems(int Index, void* Item);
  void* operator[](int Index) const { return Items(Index); }

  int Add(void* Item);
  void Insert(int Index, void* Item);
  void Delete(int Index);
  // Deletes the first occurrence; returns its former index or -1.
  int Remove(void* Item);
  // Takes the item out without the deleting notification; returns it or nullptr.
  void* Extract(void* Item);
  int IndexOf(void* Item) const;
  void Clear();
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);
  void* First() const { return Items(0); }
  void* Last() const { return Items(Count() - 1); }
  // Removes the nullptr items.
  void Pack();
  void Sort(const TListSortCompare& Compare);
  void Assign(const TList& Source);
  const std::vector<void*>& List() const { return FList; }

 protected:
  virtual void Notify(void* Ptr, TListNotification Action) {}
  [[noreturn]] void Error(int Index) const;

 private:
  std::vector<void*> FList;
};

// A list of objects; with OwnsObjects (the default) deleting an item, clearing
// or destroying the list frees the objects.
class TObjectList : public TList {
  RTL_CLASS(TObjectList, TList)
 public:
  explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  ~TObjectList() override;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  TObject* Items(int Index) const { return static_cast<TObject*>(TList::Items(Index)); }
  void SetItems(int Index, TObject* Item) { TList::SetItems(Index, Item); }
  TObject* operator[](int Index) const { return Items(Index); }
  int Add(TObject* Item) { return TList::Add(Item); }
  void Insert(int Index, TObject* Item) { TList::Insert(Index, Item); }
  int Remove(TObject* Item) { return TList::Remove(Item); }
  TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
  int IndexOf(TObject* Item) const { return TList::IndexOf(Item); }
  TObject* First() const { return Items(0); }
  TObject* Last() const { return Items(Count() - 1); }
  // Index of the first object of class AClass (exactly, or a descendant when
  // AExact is false) at or after AStartAt; -1 if none.
  int FindInstanceOf(TClass AClass, bool AExact = true, int AStartAt = 0) const;

 protected:
  void Notify(void* Ptr, TListNotification Action) override;

 private:
  bool FOwnsObjects;
};

// ---- TStrings -------------------------------------------------------------

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
  RTL_CLASS(TStrings, TPersistent)
 public:
  TStrings() = default;

  // ---- the storage a descendant provides
  virtual int Count() const = 0;
  virtual String Get(int Index) const = 0;
  virtual void Put(int Index, const String& S);
  virtual TObject* GetObject(int Index) const { return nullptr; }
  virtual void PutObject(int Index, TObject* AObject) {}
  virtual void Insert(int Index, const String& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual int Capacity() const { return Count(); }
  virtual void SetCapacity(int Value) {}

  // ---- items
  String Strings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const String& S) { Put(Index, S); }
  String operator[](int Index) const { return Get(Index); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }
  virtual int Add(const String& S);
  virtual int AddObject(const String& S, TObject* AObject);
  void Append(const String& S) { Add(S); }
  virtual void InsertObject(int Index, const String& S, TObject* AObject);
  virtual void AddStrings(const TStrings* Strings);
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  // Index of S (compared by CompareStrings), or -1.
  virtual int IndexOf(const String& S) const;
  int IndexOfName(const String& Name) const;
  int IndexOfObject(TObject* AObject) const;
  bool Equals(const TStrings* Strings) const;
  // Copies the strings, objects and text settings of another TStrings.
  void Assign(TPersistent* Source) override;
  // Compares two strings the way this list does (AnsiCompareText here).
  virtual int CompareStrings(const String& S1, const String& S2) const;

  // ---- name=value pairs
  // The part before the first NameValueSeparator ("" when there is none).
  String Names(int Index) const;
  // The value of the first line whose name is Name; "" when absent.
  String Values(const String& Name) const;
  // Sets the value of Name, adding a line when absent; "" deletes the line.
  void SetValues(const String& Name, const String& Value);
  String ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const String& Value);
  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }

  // ---- text forms
  virtual String Text() const;
  virtual void SetText(const String& Value);
  const String& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const String& Value) { FLineBreak = Value; }
  String CommaText() const;
  void SetCommaText(const String& Value);
  String DelimitedText() const;
  void SetDelimitedText(const String& Value);
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar Value) { FDelimiter = Value; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

  // ---- files and streams
  // Reading recognises a UTF-8 or UTF-16 byte order mark, then takes UTF-8
  // when the bytes are valid UTF-8 and the 8-bit code page otherwise.
  // Writing produces UTF-8 without a byte order mark. Failures raise
  // EFOpenError / EFCreateError / EReadError / EWriteError.
  virtual void LoadFromFile(const String& FileName);
  virtual void SaveToFile(const String& FileName) const;
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream) const;

  // Streams the lines as the defined property "Strings" (a list of texts).
  void DefineProperties(TFiler* Filer) override;

  // ---- update state
  // OnChanging/OnChange of a TStringList fire once, at the outermost
  // BeginUpdate and EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

 protected:
  virtual void SetUpdateState(bool Updating) {}
  [[noreturn]] void Error(const String& Msg, int Data) const;
  [[noreturn]] void IndexError(int Index) const;
  String DelimitedTextWith(QChar Delim, QChar Quote, bool Strict) const;
  void SetDelimitedTextWith(const String& Value, QChar Delim, QChar Quote, bool Strict);

 private:
  int FUpdateCount = 0;
  QChar FDelimiter = QLatin1Char(',');
  QChar FQuoteChar = QLatin1Char('"');
  QChar FNameValueSeparator = QLatin1Char('=');
  bool FStrictDelimiter = false;
  String FLineBreak = QStringLiteral("\r\n");
};

// ---- TStringList ----------------------------------------------------------

class TStringList;
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
  RTL_CLASS(TStringList, TStrings)
 public:
  TStringList() = default;
  explicit TStringList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  ~TStringList() override;

  int Count() const override { return int(FList.size()); }
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  // On a sorted list Add finds the place; Duplicates decides about equal
  // strings (dupIgnore returns the existing index, dupError raises).
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  // Raises EStringListError on a sorted list.
  void Insert(int Index, const String& S) override;
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  // Moves the string and its object (raises on a sorted list, changing nothing).
  void Move(int CurIndex, int NewIndex) override;
  int IndexOf(const String& S) const override;
  int Capacity() const override { return int(FList.capacity()); }
  void SetCapacity(int Value) override;
  int CompareStrings(const String& S1, const String& S2) const override;

  // Binary search of a sorted list: true when found; Index is the position
  // of an equal string (with dupAccept the first of them, so that a new
  // duplicate goes before the ones already there) or the place to insert S.
  virtual bool Find(const String& S, int& Index) const;
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  // Re-sorts a sorted list under the new rule.
  void SetCaseSensitive(bool Value);
  // The list frees its objects when it deletes them.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  virtual void Changed();
  virtual void Changing();
  void SetUpdateState(bool Updating) override;
  void InsertItem(int Index, const String& S, TObject* AObject);

 private:
  struct Item {
    String S;
    TObject* O = nullptr;
  };
  std::vector<Item> FList;
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TDuplicates FDuplicates = dupIgnore;
};

// The original kept separate wide-string lists; String is UTF-16 already.
using TWideStrings = TStrings;
using TWideStringList = TStringList;
