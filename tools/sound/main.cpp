// soundbuilder: writes the installer's success chime as an AIFF file.

#include "AiffWriter.h"
#include "ChimeSynthesizer.h"

#include <cstdio>
#include <exception>

// Exit status: 0 once written, 1 for an exception, 2 for a wrong argument count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundbuilder OUTPUT.aif\n");
        return 2;
    }
    using tools::sound::ChimeSynthesizer;
    try {
        // Channels and rate must be the constants render() used: a header rate of 22050 would play
        // the chime an octave lower and twice as long.
        tools::sound::AiffWriter::write(argv[1], ChimeSynthesizer::CHANNELS, ChimeSynthesizer::SAMPLE_RATE,
                                        ChimeSynthesizer::render());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soundbuilder: %s\n", error.what());
        return 1;
    }
}
