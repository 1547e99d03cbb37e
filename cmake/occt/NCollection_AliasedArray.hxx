// Debian 12's Open CASCADE package leaves out this header, which its own mesh headers include.
// Its layout is the library's own: the mesh code reads nodes through the inline calls below.
#ifndef _NCollection_AliasedArray_HeaderFile
#define _NCollection_AliasedArray_HeaderFile

#include <Standard.hxx>
#include <Standard_OutOfMemory.hxx>
#include <Standard_TypeDef.hxx>

#include <utility>

// Holds a run of bytes in which element i starts at i times the stride; the element type is named
// at each Value or ChangeValue call, not by the class. myDeletable alone records ownership: the
// allocating constructor sets it, a borrowed buffer leaves it false, and a move hands it over, so
// that one array frees the block. Callers keep the index within Lower() and Upper() and the type
// in keeping with the stride.
template <int MyAlignSize = 16>
class NCollection_AliasedArray {
 public:
  DEFINE_STANDARD_ALLOC

  explicit NCollection_AliasedArray(Standard_Integer theStride)
      : myData(NULL), myStride(theStride), mySize(0), myDeletable(false) {}

  NCollection_AliasedArray(Standard_Integer theStride, Standard_Integer theLength)
      : myData(NULL), myStride(theStride), mySize(theLength), myDeletable(true) {
    if (theLength > 0) {
      // Raw bytes: no element is constructed or zeroed here.
      myData = static_cast<Standard_Byte*>(
          Standard::AllocateAligned(SizeBytes(), MyAlignSize));
      if (myData == NULL) throw Standard_OutOfMemory("NCollection_AliasedArray");
    }
  }

  // Borrows the caller's elements, which must be contiguous and outlive this array.
  template <typename Type>
  NCollection_AliasedArray(const Type& theBegin, Standard_Integer theLength)
      : myData((Standard_Byte*)&theBegin),
        myStride((Standard_Integer)sizeof(Type)),
        mySize(theLength),
        myDeletable(false) {}

  NCollection_AliasedArray(NCollection_AliasedArray&& theOther)
      : myData(theOther.myData),
        myStride(theOther.myStride),
        mySize(theOther.mySize),
        myDeletable(theOther.myDeletable) {
    // The source still points at the block, but no longer frees it.
    theOther.myDeletable = false;
  }

  ~NCollection_AliasedArray() {
    if (myDeletable) Standard::FreeAligned(myData);
  }

  Standard_Integer Stride() const { return myStride; }
  Standard_Integer Size() const { return mySize; }
  Standard_Integer Length() const { return mySize; }
  Standard_Boolean IsEmpty() const { return mySize == 0; }
  Standard_Integer Lower() const { return 0; }
  Standard_Integer Upper() const { return mySize - 1; }
  // Widened before multiplying: 100 million elements of 24 bytes overflow a 32-bit integer.
  Standard_Size SizeBytes() const { return size_t(myStride) * size_t(mySize); }

  NCollection_AliasedArray& Move(NCollection_AliasedArray& theOther) {
    // Otherwise the block would be freed and then kept.
    if (&theOther == this) return *this;
    if (myDeletable) Standard::FreeAligned(myData);
    myStride = theOther.myStride;
    mySize = theOther.mySize;
    myDeletable = theOther.myDeletable;
    myData = theOther.myData;
    theOther.myDeletable = false;
    return *this;
  }

  template <typename Type>
  const Type& Value(Standard_Integer theIndex) const {
    return *reinterpret_cast<const Type*>(myData + size_t(myStride) * size_t(theIndex));
  }

  template <typename Type>
  Type& ChangeValue(Standard_Integer theIndex) {
    return *reinterpret_cast<Type*>(myData + size_t(myStride) * size_t(theIndex));
  }

 protected:
  Standard_Byte* myData;
  Standard_Integer myStride;
  Standard_Integer mySize;
  Standard_Boolean myDeletable;
};

#endif
