/*
 * Turns the helper's records into queued calls on the page's thread. Titles, statuses and totals
 * each post a change of their own, while counts pass through the page's PendingProgress. A count
 * is shown by its delivery or, when that ran too early, by the total it waited for.
 */
#include "install/ui/ProgressPageAdapter.h"

#include "install/ui/InstallProgressPage.h"
#include "install/ui/ProgressPageUpdate.h"
#include "install/ui/WizardHost.h"
#include "install/utils/ErrorTrace.h"

#include <QMetaObject>
#include <QString>

#include <utility>

namespace install::ui {

ProgressPageAdapter::ProgressPageAdapter(InstallProgressPage& page) : page_(page) {}

void ProgressPageAdapter::onTitle(const std::string& text) {
    postText(ProgressPageUpdate::TITLE, text);
}

void ProgressPageAdapter::onDebug(const std::string& text) {
    utils::writeErrorLine(text);
}

void ProgressPageAdapter::onStatus(const std::string& text) {
    postText(ProgressPageUpdate::STATUS, text);
}

void ProgressPageAdapter::onTotal(std::int32_t units) {
    // Counted before the post, so that later counts are tied to this total. Say a delivery is
    // queued, then the first total and count 20 arrive: the delivery finds 1 total posted and 0
    // applied and shows nothing, and takeOnTotal then shows 20.
    page_.pendingProgress_.totalPosted();
    InstallProgressPage& page = page_;
    post([&page, update = ProgressPageUpdate(page, ProgressPageUpdate::TOTAL, units, {})] {
        update.run();
        show(page, page.pendingProgress_.takeOnTotal());
    });
}

void ProgressPageAdapter::onProgress(std::int32_t units) {
    // On false, the delivery already queued will pick up this count.
    if (!page_.pendingProgress_.offer(units))
        return;
    InstallProgressPage& page = page_;
    post([&page] { show(page, page.pendingProgress_.takeOnDelivery()); });
}

void ProgressPageAdapter::onFailed() {
    utils::writeErrorLine("FAILED!");
    page_.markFailed();
}

void ProgressPageAdapter::onFinished() {
    // markAdvanced is reached only after pressContinue has returned.
    page_.host()->pressContinue();
    page_.markAdvanced();
}

void ProgressPageAdapter::postText(int kind, const std::string& text) {
    post([update = ProgressPageUpdate(page_, kind, 0, QString::fromStdString(text))] { update.run(); });
}

void ProgressPageAdapter::post(std::function<void()> change) {
    // Queued calls to one thread run in the order they were made, and the Continue press travels the
    // same queue, so every change posted before it is on screen before the result page.
    QMetaObject::invokeMethod(&page_, std::move(change), Qt::QueuedConnection);
}

void ProgressPageAdapter::show(InstallProgressPage& page, std::optional<std::int32_t> units) {
    if (units)
        ProgressPageUpdate(page, ProgressPageUpdate::PROGRESS, *units, {}).run();
}

} // namespace install::ui
