/*
 * Holds the pointer to the innermost live TfrxDrawnImage's own record.
 */
#include "platform/print/paper/DrawnImage.h"

const TfrxDrawnImageData* frxDrawnImageData = nullptr;
