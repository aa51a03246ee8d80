// The program: the application object, then the windows and the loop.

#include "app/Program.h"
#include "app/Timing.h"

#include <QApplication>

int main(int argc, char** argv) {
  TimingMilestone("process-start");
  QApplication app(argc, argv);
  return RunQuorvel();
}
