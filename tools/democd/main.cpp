// democdbuilder: makes the folder that stands in for the game CD in demonstrations and tests.

#include "DemoCd.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: democdbuilder CD-FOLDER\n");
        return 2;
    }
    try {
        tools::democd::DemoCd::write(argv[1]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "democdbuilder: %s\n", error.what());
        return 1;
    }
}
