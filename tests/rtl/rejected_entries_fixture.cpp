// Published entries the declarations of Property.h must refuse at compile
// time. Each test names one case (-DCASE_...) and expects the compile to fail
// with the case's message; without a case the file compiles.
#include "platform/rtl/AssignedValue.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Property.h"

#define TWO_ENTRIES(A, B)   \
  RTL_PROPERTY(int, A, 0, ) \
  RTL_PROPERTY(int, B, 0, )

namespace {

class TRejectedSample : public TComponent {
  RTL_CLASS(TRejectedSample, TComponent)
 public:
  using TComponent::TComponent;
  RTL_PROPERTY(int, Width, 0, )
#if defined(CASE_TWO_ON_ONE_LINE)
  // Two entries on one line would take one slot.
  // clang-format off
  RTL_PROPERTY(int, Height, 0, ) RTL_PROPERTY(int, Depth, 0, )
  // clang-format on
#elif defined(CASE_TWO_FROM_ONE_MACRO)
  // A macro standing for two entries puts them on its line.
  TWO_ENTRIES(Height, Depth)
#elif defined(CASE_TOO_FAR_BELOW)
  // Past the last slot a class may use (RtlMaxSlotLines).
#line 9000
  RTL_PROPERTY(int, Height, 0, )
#endif
};

#if defined(CASE_ON_THE_CLASS_LINE)
// An entry on the line of RTL_CLASS.
// clang-format off
class TOneLineSample : public TComponent { RTL_CLASS(TOneLineSample, TComponent) RTL_PROPERTY(int, Width, 0, ) };
// clang-format on
#endif

}  // namespace

RTL_CLASS_IMPL(TRejectedSample)
#if defined(CASE_ON_THE_CLASS_LINE)
RTL_CLASS_IMPL(TOneLineSample)
#endif
