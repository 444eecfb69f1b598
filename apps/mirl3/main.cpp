// mirl3, the mail client.
#include <QApplication>

#include "gui/app/program.h"
#include "gui/register_subsystems.h"

int main(int argc, char** argv) {
  // Runs before QApplication is constructed from the same argc and argv; RunProgram's result
  // becomes the exit status.
  mirl::PrepareEnvironment(argc, argv);
  QApplication qt_app(argc, argv);
  return mirl::RunProgram(qt_app, &mirl::RegisterSubsystems);
}
