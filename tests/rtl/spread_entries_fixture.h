// A class whose published entries sit far apart: the #line directives put
// each entry at a chosen distance from its RTL_CLASS (the entry's slot), on
// either side of the edges of the blocks the class information walks
// (RtlSlotBlockLines lines each) and at the last slot a class may use.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Property.h"

class TSpreadSample : public TComponent {
#line 1000
  RTL_CLASS(TSpreadSample, TComponent)
 public:
  using TComponent::TComponent;
  RTL_PROPERTY(int, Near, 0, )
#line 1063
  RTL_PROPERTY(int, BeforeEdge, 0, )
  RTL_PROPERTY(int, AtEdge, 0, )
  RTL_PROPERTY(int, PastEdge, 0, )
  RTL_PROPERTY(int, Next, 0, )
#line 1127
  RTL_PROPERTY(int, LastOfSecond, 0, )
  RTL_PROPERTY(int, FirstOfThird, 0, )
#line 3000
  RTL_PROPERTY(int, Far, 0, )
#line 5095
  RTL_PROPERTY(int, Last, 0, )
};

// No entry of its own, its parent's entries far down.
class TSpreadChild : public TSpreadSample {
  RTL_CLASS(TSpreadChild, TSpreadSample)
 public:
  using TSpreadSample::TSpreadSample;
};
