/*
 * Holds the one pointer that nested TfrxDrawnGlyphRun scopes set and restore.
 */
#include "platform/print/paper/DrawnGlyphRun.h"

const QGlyphRun* frxDrawnGlyphRun = nullptr;
