#include "install/ui/ProgressPageAdapter.h"

#include "install/ui/InstallProgressPage.h"
#include "install/ui/ProgressPageUpdate.h"
#include "install/ui/WizardHost.h"
#include "install/utils/ErrorTrace.h"

#include <QMetaObject>
#include <QString>

namespace install::ui {

ProgressPageAdapter::ProgressPageAdapter(InstallProgressPage& page) : page_(page) {}

void ProgressPageAdapter::onTitle(const std::string& text) {
    post(ProgressPageUpdate::TITLE, 0, text);
}

void ProgressPageAdapter::onDebug(const std::string& text) {
    utils::writeErrorLine(text);
}

void ProgressPageAdapter::onStatus(const std::string& text) {
    post(ProgressPageUpdate::STATUS, 0, text);
}

void ProgressPageAdapter::onTotal(std::int32_t units) {
    post(ProgressPageUpdate::TOTAL, units, {});
}

void ProgressPageAdapter::onProgress(std::int32_t units) {
    post(ProgressPageUpdate::PROGRESS, units, {});
}

void ProgressPageAdapter::onFailed() {
    utils::writeErrorLine("FAILED!");
    page_.markFailed();
}

void ProgressPageAdapter::onFinished() {
    page_.host()->pressContinue();
    page_.markAdvanced();
}

void ProgressPageAdapter::post(int kind, std::int32_t number, const std::string& text) {
    // Queued calls to one thread run in the order they were made, and the Continue press travels the
    // same queue, so every change posted before it is on screen before the result page.
    QMetaObject::invokeMethod(
        &page_,
        [update = ProgressPageUpdate(page_, kind, number, QString::fromStdString(text))] { update.run(); },
        Qt::QueuedConnection);
}

} // namespace install::ui
