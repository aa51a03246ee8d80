#pragma once
// Test support for the UI layer: a QApplication on the virtual X server,
// helpers to look at pixels, and (with the controls) input by messages,
// scripted message-box answers and grabbing controls into images.

#include "platform/ui/Graphics.h"

#include <gtest/gtest.h>

#include <QImage>

class QApplication;

namespace UiTest {

// Starts the application object once (xcb platform under Xvfb, or whatever
// QT_QPA_PLATFORM names) and returns it.
QApplication* EnsureApplication();
// Runs pending events (posted messages, timers that are due, paints).
void ProcessEvents();
// Runs the event loop for Ms milliseconds.
void Wait(int Ms);
// Runs events until Pred is true or TimeoutMs passes; returns Pred().
bool WaitFor(const std::function<bool()>& Pred, int TimeoutMs = 2000);

// The colour of a pixel of an image as a TColor ($BBGGRR).
TColor PixelAt(const QImage& Image, int X, int Y);
// How many pixels of R (clipped to the image) have exactly Color.
int CountColor(const QImage& Image, const TRect& R, TColor Color);
// The bounding box of the pixels in R that differ from Background (empty when none).
TRect InkBounds(const QImage& Image, const TRect& R, TColor Background);

}  // namespace UiTest

// Base fixture of UI tests: makes sure the application exists.
class UiTestBase : public ::testing::Test {
 protected:
  void SetUp() override { UiTest::EnsureApplication(); }
};
