#pragma once

#include "install/engine/HelperListener.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace install::ui {

class InstallProgressPage;

// The installation page's receiver of the helper's records, called on the page's worker thread.
// Label and bar changes are posted to the interface thread without waiting, in order, except that
// of the counts of units done only the newest waits there (PendingProgress); debug lines and
// failures go straight to the error output; the end record presses Continue and waits for it.
class ProgressPageAdapter : public engine::HelperListener {
public:
    explicit ProgressPageAdapter(InstallProgressPage& page);

    void onTitle(const std::string& text) override;
    void onDebug(const std::string& text) override;
    void onStatus(const std::string& text) override;
    void onTotal(std::int32_t units) override;
    void onProgress(std::int32_t units) override;
    void onFailed() override;
    void onFinished() override;

private:
    void postText(int kind, const std::string& text);
    void post(std::function<void()> change);
    // On the interface thread: shows a count of units done, when there is one to show.
    static void show(InstallProgressPage& page, std::optional<std::int32_t> units);

    InstallProgressPage& page_;
};

} // namespace install::ui
