#include "launcher/LauncherMain.h"
#include "launcher/RealModeEntries.h"

int main(int argc, char** argv) {
    return launcher::launcherMain(argc, argv, launcher::realModeEntries());
}
