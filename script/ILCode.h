#pragma once
// The intermediate script as the front end keeps it in memory: the
// elements the grammar's node and add outputs make, in document order,
// each a record of sixteen bytes (its name, where its text and position
// are, the size of its subtree). Texts are slices of the source where they
// can be, positions are offsets into the source of the unit the element
// came from; both become the "text" and "pos" attributes of the XML form
// (TfsXMLDocument, the form GetILCode writes and SetILCode reads) only when
// that form is asked for.
//
//   TfsILCode il;                       // filled by the grammar runner
//   for (int c = il.First(0); c < il.End(0); c = il.Next(c))
//     if (il.Kind(c) == ilaAssignStmt) ...
//
// Element names are atoms: process-wide numbers of interned names. The
// names the tree builder looks for have fixed numbers (TfsILAtom); Kind
// gives an element's name in lower case, as the builder compares names.

#include "script/SourcePos.h"

#include "platform/rtl/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TfsXMLItem;

// The names the tree builder knows, in lower case, with fixed atom numbers.
enum TfsILAtom : uint16_t {
  ilaProgram,
  ilaUses,
  ilaFile,
  ilaDsgn,
  ilaNode,
  ilaExpr,
  ilaString,
  ilaNumber,
  ilaOp,
  ilaIdent,
  ilaType,
  ilaName,
  ilaVar,
  ilaConst,
  ilaArray,
  ilaDim,
  ilaInit,
  ilaProcedure,
  ilaFunction,
  ilaParameters,
  ilaVarParams,
  ilaVarParam,
  ilaAssignStmt,
  ilaCallStmt,
  ilaModificator,
  ilaCompoundStmt,
  ilaIfStmt,
  ilaThenStmt,
  ilaElseStmt,
  ilaCaseStmt,
  ilaCaseSelector,
  ilaForStmt,
  ilaDownto,
  ilaVbForStmt,
  ilaCppForStmt,
  ilaWhileStmt,
  ilaRepeatStmt,
  ilaInverse,
  ilaTryStmt,
  ilaFinallyStmt,
  ilaExceptStmt,
  ilaWith,
  ilaBreak,
  ilaContinue,
  ilaExit,
  ilaReturn,
  ilaDelete,
  ilaEmpty,
  ilaAddr,
  ilaSet,
  ilaRange,
  ilaNew,
  ilaTypes,
  ilaGetName,  // "Get", the function a report data field calls
  ilaWellKnownCount
};

// The atom of a name (interned on first use); its text; the atom of its
// lower-case form.
uint16_t fsILAtom(QStringView Name);
const String& fsILAtomText(uint16_t Atom);
uint16_t fsILAtomKind(uint16_t Atom);

// Where an element's text is.
enum TfsILTextKind : uint8_t {
  itNone,    // no text attribute
  itSource,  // the Aux characters of its unit's source before Pos
  itQuoted,  // a quoted piece of the source (Aux characters before Pos, the
             // quotes included) written with apostrophes
  itPool,    // the pool's text Aux
  itAtom,    // the text of atom Aux
  itRaw      // read from XML: the pool's text Aux is its whole attribute text
};

enum TfsILFlag : uint8_t {
  ilfHasPos = 1,   // Pos is a position (source elements)
  ilfHasPos1 = 2,  // Aux is the position just after an expression
  ilfUses = 4      // an included unit: Pos is its unit, Aux its name in the pool
};

struct TfsILNode {
  uint16_t Name;
  uint8_t Text;
  uint8_t Flags;
  int32_t Pos;
  int32_t Aux;
  int32_t Size;  // the records of its subtree, itself included
};
static_assert(sizeof(TfsILNode) == 16);

// The records, in blocks: appending never copies what is there, and the
// blocks the tree builder has passed can be given back (Release).
class TfsILNodes {
 public:
  // Sanitized builds give blocks back after a few records, so that a read
  // of a record given back shows in every test and fuzz input.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr int kBlockBits = 8;
#else
  static constexpr int kBlockBits = 10;
#endif
  static constexpr int kBlockSize = 1 << kBlockBits;

  int Size() const { return FSize; }
  TfsILNode& operator[](int Index) { return FBlocks[size_t(Index >> kBlockBits)][Index & (kBlockSize - 1)]; }
  const TfsILNode& operator[](int Index) const {
    return FBlocks[size_t(Index >> kBlockBits)][Index & (kBlockSize - 1)];
  }
  void Append(const TfsILNode& Node) {
    if ((FSize & (kBlockSize - 1)) == 0 && size_t(FSize >> kBlockBits) == FBlocks.size()) Grow();
    (*this)[FSize++] = Node;
  }
  void AppendRange(const TfsILNode* From, int Count) {
    for (int i = 0; i < Count; ++i) Append(From[i]);
  }
  // Copies the records From..Size()-1 out.
  void CopyTail(int From, std::vector<TfsILNode>& Out) const;
  void Truncate(int Count);
  // Frees the blocks that hold only records below Index (never read again).
  void Release(int Index);
  // The memory the blocks take.
  size_t Bytes() const { return size_t(FLive) * kBlockSize * sizeof(TfsILNode); }

 private:
  void Grow();
  std::vector<std::unique_ptr<TfsILNode[]>> FBlocks;
  int FSize = 0;
  int FReleased = 0;  // blocks given back, from the first
  int FLive = 0;
};

// A source text the elements' positions refer to (the main text is the
// first; each included unit follows).
struct TfsILUnit {
  String Name;
  String Text;
  // Entry k (k >= 1): the position of the character that ends line k (the
  // LF of CR LF, a lone LF or CR); made when first needed.
  mutable std::vector<int> LineEnds;
  mutable int Cursor = 0;  // the line found last
};

class TfsILCode {
 public:
  TfsILCode();
  ~TfsILCode();
  TfsILCode(const TfsILCode&) = delete;
  TfsILCode& operator=(const TfsILCode&) = delete;

  TfsILNodes Nodes;
  std::vector<String> Pool;
  std::vector<TfsILUnit> Units;

  // ---- the tree
  int Count() const { return Nodes.Size(); }
  int End(int Index) const { return Index + Nodes[Index].Size; }
  int First(int Index) const { return Index + 1; }
  int Next(int Index) const { return Index + Nodes[Index].Size; }
  bool HasChildren(int Index) const { return Nodes[Index].Size > 1; }
  // The number of children, and child K (-1 when there is none).
  int ChildCount(int Index) const;
  int Child(int Index, int K) const;
  int LastChild(int Index) const;
  // The first child of that kind, -1 when none.
  int FindChild(int Index, uint16_t Kind) const;
  uint16_t Name(int Index) const { return Nodes[Index].Name; }
  uint16_t Kind(int Index) const { return fsILAtomKind(Nodes[Index].Name); }

  // ---- attributes (Unit: the unit whose source the element came from)
  bool HasText(int Index) const;
  String Text(int Index, int Unit) const;
  // The text without a copy where it lies in the source or an atom, else
  // made in Scratch.
  QStringView TextView(int Index, int Unit, String& Scratch) const;
  // An attribute of the element by name, as the XML form has it.
  String Prop(int Index, int Unit, const char* Attr) const;
  // The element's "pos" and "pos1" as positions and as texts.
  TfsSourcePos Pos(int Index, int Unit) const;
  String PosText(int Index, int Unit) const;
  String Pos1Text(int Index, int Unit) const;
  // The unit an included unit's element ("uses") names, -1 for one read
  // from XML; its name.
  int UsesUnit(int Index) const;
  String UsesName(int Index) const;

  // The position of the 1-based offset Plain in the unit's source.
  TfsSourcePos LineCol(int Unit, int Plain) const;

  // ---- the XML form
  // The whole code as the root element (named "program") and its subtree.
  void SaveTo(TfsXMLItem* Root) const;
  // An element and its subtree, with texts and positions written out.
  std::unique_ptr<TfsXMLItem> Element(int Index, int Unit) const;
  // Replaces the code by the element tree of Root (its root and children).
  void LoadFrom(const TfsXMLItem* Root);

 private:
  void AppendAttrs(int Index, int Unit, String& Out) const;
};
