#include "support/RecordingLauncher.h"

#include "install/utils/IoError.h"

namespace testsupport {

namespace {

class EmptyInput : public install::utils::InputStream {
public:
    size_t read(std::uint8_t*, size_t) override { return 0; }
    void close() override {}
};

class DiscardingOutput : public install::utils::OutputStream {
public:
    void write(const std::uint8_t*, size_t) override {}
    void flush() override {}
    void close() override {}
};

// A process that ended before anyone looked: its output is empty and its input takes anything.
class EndedProcess : public install::utils::Process {
public:
    explicit EndedProcess(int status) : status_(status) {}
    int waitFor() override { return status_; }
    install::utils::InputStream& getInputStream() override { return output_; }
    install::utils::OutputStream& getOutputStream() override { return input_; }
    install::utils::InputStream& getErrorStream() override { return error_; }
    void destroy() override {}

private:
    int status_;
    EmptyInput output_;
    EmptyInput error_;
    DiscardingOutput input_;
};

} // namespace

std::unique_ptr<install::utils::Process> RecordingLauncher::launch(const std::vector<std::string>& command) {
    commands_.push_back(command);
    if (!launchError_.empty())
        throw install::utils::IoError(launchError_);
    return std::make_unique<EndedProcess>(exitStatus_);
}

std::vector<std::string> RecordingLauncher::lastCommand() const {
    return commands_.empty() ? std::vector<std::string>() : commands_.back();
}

} // namespace testsupport
