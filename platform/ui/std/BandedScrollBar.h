#pragma once
// A scroll bar that its style draws in bands of a few dozen rows: Qt's
// raster engine hands a fill of more than about a hundred rows (the
// groove's and the thumb's gradients along a tall bar) to its thread pool,
// whose wake-ups cost the drawing thread more than the fill itself and
// sleep for milliseconds on a busy machine. Each band is the bar's own
// painting cut to the band, so the pixels are those of the bar drawn
// whole. Every scroll bar the controls make is one:
//
//   QScrollBar* bar = NewBandedScrollBar(Qt::Vertical, Widget());

#include <QtCore/qnamespace.h>

class QScrollBar;
class QWidget;

QScrollBar* NewBandedScrollBar(Qt::Orientation Orientation, QWidget* Parent);
