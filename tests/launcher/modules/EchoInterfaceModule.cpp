// A stand-in for the interface module: answers a status made of what it was given, so that a test
// sees the arguments arrive whole and the status come back.
#include <cstring>

extern "C" __attribute__((visibility("default"))) int vornInterfaceMain(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "-psn_0_1") != 0 || std::strcmp(argv[2], "two words") != 0 ||
        argv[3] != nullptr)
        return 1;
    return 42;
}
