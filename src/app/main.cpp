#include "app/player.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  // First of all: a SIGTERM from here on in the start (the command line, the
  // boxes, the project folder) is kept until the window exists and then
  // closes it in order, instead of killing the player outright. Before main
  // the loader is still at work and the system's default still holds.
  plat::InstallCloseOnTerm();
  struct TermGuard {
    ~TermGuard() { plat::UninstallCloseOnTerm(); }
  } termGuard;
  return RunPlayer(argc, argv);
}
