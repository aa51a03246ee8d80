// Variant arrays: creation, bounds, redimensioning and element access.

#include "platform/rtl/VariantInternal.h"

using namespace VariantErrors;

// Turns one index per dimension into a position in Items, with the first index varying fastest.
// With lows {0, 1} and counts {2, 3}, indices {1, 3} give 1 * 1 + 2 * 2 = 5, the last of six
// slots. A dimension with count 0 rejects every index.
size_t VarArrayData::Offset(const int* indices, size_t n) const {
  if (n != Low.size()) BadIndex();
  size_t offset = 0;
  size_t stride = 1;
  for (size_t i = 0; i < n; ++i) {
    // Widened before subtracting, since an int difference could overflow with a far negative low
    // bound.
    const Int64 k = Int64(indices[i]) - Low[i];
    if (k < 0 || k >= Count[i]) BadIndex();
    offset += size_t(k) * stride;
    stride *= size_t(Count[i]);
  }
  return offset;
}

// Gives v an array it alone holds, so writes don't show in other variants sharing the block. It
// reads FData.Arr unchecked, so callers must first make sure v is an array.
VarArrayData* VariantAccess::MutableArr(Variant& v) {
  VarArrayData* d = v.FData.Arr;
  if (d->Ref.loadRelaxed() == 1) return d;
  auto* copy = new VarArrayData;
  copy->ElemType = d->ElemType;
  copy->Low = d->Low;
  copy->Count = d->Count;
  copy->Items = d->Items;
  // Another holder may have let go since the check above, which makes this the last reference and
  // the delete ours.
  if (!d->Ref.deref()) delete d;
  v.FData.Arr = copy;
  return copy;
}

// Takes over the caller's reference without adding one. ElemType must be set beforehand because
// the variant's type is built from it here.
Variant VariantAccess::FromArr(VarArrayData* d) {
  Variant r;
  r.FType = varArray | d->ElemType;
  r.FStore = Variant::sArr;
  r.FData.Arr = d;
  return r;
}

namespace {

// The initial value of an element of a typed array.
Variant DefaultElement(TVarType t) {
  switch (t) {
    case varVariant: return Variant();
    case varOleStr:
    case varString:
    case varUString: return Variant::FromText(String(), t);
    case varBoolean: return Variant(false);
    default: return VarAsType(Variant(0), t);
  }
}

// Keeps out kinds such as varNull and varObject, for which DefaultElement could not produce a
// starting value.
bool ValidElementType(TVarType t) {
  if (VarTypeIsInteger(t)) return true;
  switch (t) {
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varBoolean:
    case varVariant:
    case varString:
    case varUString: return true;
    default: return false;
  }
}

// Takes low/high pairs: {0, 4, 1, 3} makes a 5 by 3 array of 15 elements.
Variant CreateArray(const int* bounds, size_t n, TVarType elementType) {
  if (n == 0 || n % 2 != 0 || !ValidElementType(elementType)) ArrayCreateError();
  auto* d = new VarArrayData;
  d->ElemType = elementType;
  Variant result = VariantAccess::FromArr(d);  // owns d from here on
  size_t total = 1;
  for (size_t i = 0; i < n; i += 2) {
    const Int64 count = Int64(bounds[i + 1]) - bounds[i] + 1;
    // A high bound one below the low bound gives count 0, which is accepted as an empty dimension.
    if (count < 0 || count > std::numeric_limits<int>::max()) ArrayCreateError();
    d->Low.push_back(bounds[i]);
    d->Count.push_back(int(count));
    total *= size_t(count);
    // Checked after each factor, so the product stays far below the size_t limit on 64-bit
    // platforms before the next multiplication.
    if (total > (size_t(1) << 28)) ArrayCreateError();
  }
  d->Items.assign(total, DefaultElement(elementType));
  return result;
}

const VarArrayData& ArrayOf(const Variant& a) {
  if (!a.IsArray()) NotAnArray();
  return *VariantAccess::Arr(a);
}

}  // namespace

Variant VarArrayCreate(std::initializer_list<int> bounds, TVarType elementType) {
  return CreateArray(bounds.begin(), bounds.size(), elementType);
}

Variant VarArrayCreate(const std::vector<int>& bounds, TVarType elementType) {
  return CreateArray(bounds.data(), bounds.size(), elementType);
}

// Builds a zero-based, one-dimensional array whose elements keep their own kinds. An empty vector
// gives bounds 0 to -1.
Variant VarArrayOf(const std::vector<Variant>& values) {
  auto* d = new VarArrayData;
  d->ElemType = varVariant;
  d->Low.push_back(0);
  d->Count.push_back(int(values.size()));
  d->Items = values;
  return VariantAccess::FromArr(d);
}

Variant VarArrayOf(std::initializer_list<Variant> values) { return VarArrayOf(std::vector<Variant>(values)); }

// Answers 0 for a non-array, where the bound functions raise.
int VarArrayDimCount(const Variant& a) { return a.IsArray() ? int(VariantAccess::Arr(a)->Low.size()) : 0; }

int VarArrayLowBound(const Variant& a, int dim) {
  const VarArrayData& d = ArrayOf(a);
  // Dimensions are numbered from 1.
  if (dim < 1 || size_t(dim) > d.Low.size()) BadIndex();
  return d.Low[dim - 1];
}

int VarArrayHighBound(const Variant& a, int dim) {
  const VarArrayData& d = ArrayOf(a);
  if (dim < 1 || size_t(dim) > d.Low.size()) BadIndex();
  return d.Low[dim - 1] + d.Count[dim - 1] - 1;
}

void VarArrayRedim(Variant& a, int highBound) {
  ArrayOf(a);
  VarArrayData* d = VariantAccess::MutableArr(a);
  const Int64 count = Int64(highBound) - d->Low.back() + 1;
  if (count < 0) ArrayCreateError();
  size_t slice = 1;  // elements per step of the last index
  for (size_t i = 0; i + 1 < d->Count.size(); ++i) slice *= size_t(d->Count[i]);
  if (slice * size_t(count) > (size_t(1) << 28)) ArrayCreateError();
  // Only the last bound can change: its index has the largest stride, so growing or cutting the
  // end of Items leaves the remaining elements at their offsets. Going from counts {2, 3} to {2,
  // 4} adds slots 6 and 7.
  d->Items.resize(slice * size_t(count), DefaultElement(d->ElemType));
  d->Count.back() = int(count);
}

Variant VarArrayGet(const Variant& a, std::initializer_list<int> indices) {
  const VarArrayData& d = ArrayOf(a);
  return d.Items[d.Offset(indices.begin(), indices.size())];
}

void VarArrayPut(Variant& a, const Variant& value, std::initializer_list<int> indices) {
  ArrayOf(a);
  // Check the index and convert before detaching, so that a failed write
  // leaves the array (and its other copies) untouched.
  const VarArrayData& before = *VariantAccess::Arr(a);
  const size_t offset = before.Offset(indices.begin(), indices.size());
  Variant stored = before.ElemType == varVariant ? value : VarAsType(value, before.ElemType);
  // The offset stays valid because a detached copy has the same bounds and element order.
  VarArrayData* d = VariantAccess::MutableArr(a);
  d->Items[offset] = std::move(stored);
}

Variant Variant::GetElement(std::initializer_list<int> indices) const { return VarArrayGet(*this, indices); }

void Variant::PutElement(std::initializer_list<int> indices, const Variant& value) {
  VarArrayPut(*this, value, indices);
}
