#include "install/ui/ProgressPageUpdate.h"

#include "install/ui/InstallProgressPage.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <utility>

namespace install::ui {

ProgressPageUpdate::ProgressPageUpdate(InstallProgressPage& page, int kind, std::int32_t number, QString text)
    : page_(&page), kind_(kind), number_(number), text_(std::move(text)) {}

void ProgressPageUpdate::run() const {
    QProgressBar& bar = *page_->progressBar();
    switch (kind_) {
    case STATUS:
        page_->statusLabel()->setText(text_);
        break;
    case TITLE:
        page_->titleLabel()->setText(text_);
        break;
    case PROGRESS:
        // An indeterminate bar (range 0 to 0) keeps any value for the moment it gets a maximum; a
        // determinate one is held within its range, since the toolkit would drop a value beyond it.
        bar.setValue(bar.maximum() == 0 && bar.minimum() == 0
                         ? number_
                         : std::clamp(number_, bar.minimum(), bar.maximum()));
        break;
    case TOTAL: {
        // The toolkit resets a bar whose value falls outside its new range; the bar keeps what it
        // shows instead, held within the new range. A bar that never had a value keeps none.
        const int shown = bar.value();
        const bool hasValue = shown >= bar.minimum();
        bar.setMaximum(number_);
        if (hasValue)
            bar.setValue(std::clamp(shown, bar.minimum(), bar.maximum()));
        break;
    }
    default:
        break;
    }
}

} // namespace install::ui
