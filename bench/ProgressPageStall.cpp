// How long the interface thread is held up while the installation page follows a real installation.
// A 10 ms timer ticks on the interface thread from the Continue press that starts the installation
// until the page's worker has ended; every stall of that thread, whatever its cause (the page's label
// and bar updates with their repaints, the Continue press, the result page), shows as a longer gap
// between two ticks. Prints the longest gap and the 99th percentile over all runs.
//
// Usage: progresspagestall <installer executable> [runs]
// The installer's helper mode does the installing, from the bundle's own payloads: the 1.8.0 update
// and the map-making tools, unpacked into a fresh folder under /tmp as an upgrade would.
#include "install/engine/InstallPlan.h"
#include "install/ui/InstallProgressPage.h"
#include "install/ui/QtDisplay.h"
#include "install/ui/SuccessPage.h"
#include "install/ui/WizardHost.h"
#include "install/ui/WizardPanel.h"
#include "install/utils/ExecutablePath.h"
#include "install/utils/InstallerResources.h"
#include "install/utils/Settings.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using install::engine::InstallPlan;
using install::ui::InstallProgressPage;
using install::ui::WizardPage;
using install::ui::WizardPanel;
using Clock = std::chrono::steady_clock;

constexpr int TICK_MS = 10;

// The page before the installation page: it only hands the plan on.
class StartPage : public WizardPage {
public:
    explicit StartPage(InstallPlan& plan) : WizardPage(nullptr), plan_(plan) {}

    WizardPage* nextPage() override {
        progress = new InstallProgressPage(this, plan_);
        return progress;
    }
    void activate(install::ui::WizardHost&) override {}

    InstallProgressPage* progress = nullptr;

private:
    InstallPlan& plan_;
};

struct Run {
    std::vector<double> gaps; // milliseconds between consecutive ticks
    double seconds = 0;
    bool succeeded = false;
};

// One whole installation in a window of its own, shown as the program shows it.
Run installOnce(const std::string& folder) {
    InstallPlan plan(install::engine::InstallType::Upgrade, folder, true);
    plan.getTasks();

    auto window = std::make_unique<QWidget>();
    auto* frame = new WizardPanel;
    frame->setParent(window.get());
    frame->setGeometry(0, 0, WizardPanel::WIDTH, WizardPanel::HEIGHT);
    window->resize(WizardPanel::WIDTH, WizardPanel::HEIGHT);
    auto* start = new StartPage(plan);
    frame->showPage(start, true);
    window->show();
    QCoreApplication::processEvents();

    Run run;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(TICK_MS);
    Clock::time_point last;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        run.gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (start->progress && start->progress->workerFinished())
            loop.quit();
    });

    const Clock::time_point begin = Clock::now();
    last = begin;
    timer.start();
    frame->pressContinue();
    loop.exec();
    run.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    run.succeeded = dynamic_cast<install::ui::SuccessPage*>(frame->currentPage()) != nullptr;
    // The pages go with the frame; the installation page waits for the helper's error output to end.
    window.reset();
    return run;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: %s <installer executable> [runs]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path executable = std::filesystem::absolute(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    QApplication application(argc, argv);
    install::utils::setExecutablePath(executable.string());
    install::utils::Settings::set(install::utils::Settings::INSTALLER_RESOURCE_PATH,
                                  (executable.parent_path().parent_path() / "Resources").string());
    install::utils::InstallerResources::loadAll();
    install::ui::SuccessPage::setSoundPlayer("/bin/true");
    install::ui::QtDisplay display;

    std::vector<double> gaps;
    double seconds = 0;
    for (int i = 0; i < runs; ++i) {
        char pattern[] = "/tmp/vorn-stall-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::printf("cannot make a temporary folder\n");
            return 1;
        }
        Run run = installOnce(std::string(pattern) + "/Vorn II");
        std::filesystem::remove_all(pattern);
        if (!run.succeeded) {
            std::printf("run %d did not reach the success page (see the error output)\n", i + 1);
            return 1;
        }
        gaps.insert(gaps.end(), run.gaps.begin(), run.gaps.end());
        seconds += run.seconds;
    }
    std::printf("installation page over %d real installations (1.8.0 update and map-making tools, %.2f s in "
                "all), gaps between %d ms ticks on the interface thread: longest %.1f ms, 99th percentile "
                "%.1f ms over %zu gaps (goal: under 50 ms)\n",
                runs, seconds, TICK_MS, *std::max_element(gaps.begin(), gaps.end()), percentile(gaps, 0.99),
                gaps.size());
    return 0;
}
