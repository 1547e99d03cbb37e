// sound_faces.h: Open CASCADE's model healer, spared the faces whose boundaries plainly need none.
#pragma once
#include <IMeshTools_ModelAlgo.hxx>

namespace quilmora::kernel {

// The healer looks for crossings between every pair of a face's wires, which costs the square of
// its holes. A face whose boundary polygons are closed and meet only where they follow one another
// would come out of it as it went in, and is left out of it; the others are healed as before.
class SoundFacesHealer : public IMeshTools_ModelAlgo {
 public:
  DEFINE_STANDARD_RTTI_INLINE(SoundFacesHealer, IMeshTools_ModelAlgo)

 protected:
  Standard_Boolean performInternal(const Handle(IMeshData_Model) & model,
                                   const IMeshTools_Parameters& parameters,
                                   const Message_ProgressRange& range) override;
};

}  // namespace quilmora::kernel
