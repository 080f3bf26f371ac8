// payloadunpack: runs the unpacking task's own code on one payload, for the benchmark script to time
// and measure against the peers' decoders.
//
//   payloadunpack decode PAYLOAD OUTPUT   decodes the payload into OUTPUT, as the task does into its
//                                         temporary zip
//   payloadunpack unpack PAYLOAD FOLDER   the whole task: decode, extract, owner and mode, clean up
//
// Each prints one line of figures on its standard output.

#include "install/engine/LzmaAloneDecoder.h"
#include "install/engine/UnpackPayloadTask.h"
#include "install/fileops/PlatformFileOperationRunner.h"
#include "install/utils/DirectLauncher.h"
#include "install/utils/FdStreams.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

int openOrExit(const char* path, int flags) {
    int fd = ::open(path, flags | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "payloadunpack: %s: %s\n", path, std::strerror(errno));
        std::exit(2);
    }
    return fd;
}

int decode(const char* payload, const char* output) {
    std::atomic<std::int64_t> decoded{0};
    install::engine::LzmaAloneDecoder decoder(&decoded);
    install::utils::FdInputStream in(openOrExit(payload, O_RDONLY));
    install::utils::FdOutputStream out(openOrExit(output, O_WRONLY | O_CREAT | O_TRUNC));
    decoder.decode(in, out);
    std::printf("decoded=%lld window=%zu\n", static_cast<long long>(decoded.load()), decoder.windowSize());
    return 0;
}

int unpack(const char* payload, const char* folder) {
    const passwd* pw = ::getpwuid(::geteuid());
    install::engine::UnpackPayloadTask task(payload, folder, pw ? pw->pw_name : "root", "777");
    auto runner = install::fileops::PlatformFileOperationRunner::create(install::utils::directLauncher());
    task.execute(*runner);
    bool verified = task.verify();
    std::printf("unpacked=%lld verified=%s\n", static_cast<long long>(task.getSize()),
                verified ? "yes" : "no");
    return verified ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "decode") != 0 && std::strcmp(argv[1], "unpack") != 0)) {
        std::fprintf(stderr, "usage: payloadunpack decode PAYLOAD OUTPUT\n"
                             "       payloadunpack unpack PAYLOAD FOLDER\n");
        return 2;
    }
    try {
        return std::strcmp(argv[1], "decode") == 0 ? decode(argv[2], argv[3]) : unpack(argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "payloadunpack: %s\n", error.what());
        return 1;
    }
}
