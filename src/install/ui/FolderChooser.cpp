/*
 * Builds the row of folder name and "Browse..." button and keeps its display in step with the
 * stored folder. The user's choice, from the panel or from a drop, goes through the virtual
 * acceptFolder and reaches setFolder only on a yes. Code that presets a folder, as
 * forExistingInstall does, calls setFolder directly and so skips that test. Continue on the host
 * is set here only for the preset.
 */
#include "install/ui/FolderChooser.h"

#include "install/ui/ExistingInstallChooser.h"
#include "install/ui/FileDrop.h"
#include "install/ui/FolderChosenListener.h"
#include "install/ui/FolderDialog.h"
#include "install/ui/FolderDropListener.h"
#include "install/ui/IconLabel.h"
#include "install/ui/InstallSearchPlaces.h"
#include "install/ui/WidgetBorder.h"
#include "install/ui/WizardHost.h"
#include "install/utils/InstallerResources.h"
#include "install/utils/PathUtils.h"

#include <QBoxLayout>
#include <QFile>
#include <QPushButton>

namespace install::ui {

using install::utils::InstallerResources;
using install::utils::PathUtils;

namespace {

constexpr int NAME_LABEL_BORDER = 2;
constexpr int NAME_BOX_BOTTOM_BORDER = 3;

QPixmap folderIcon() {
    // A missing image becomes a null pixmap, which the label treats as no icon, so the folder name
    // still shows.
    return QPixmap::fromImage(
        InstallerResources::getImage(InstallerResources::FOLDER_ICON).value_or(QImage()));
}

// Folder paths are bytes in the file system's encoding; they are decoded only for showing, and the
// stored path stays unchanged.
QString displayed(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

FolderChooser::FolderChooser() : nameLabel_(new IconLabel), browseButton_(nullptr) {
    WidgetBorder::empty(NAME_LABEL_BORDER, NAME_LABEL_BORDER, NAME_LABEL_BORDER, NAME_LABEL_BORDER)
        .applyTo(*nameLabel_);
    // Needs nameLabel_ only, so it can run before the button exists; it gives the label its "no
    // folder selected" text.
    setFolder(std::nullopt);

    auto* nameBox = new QWidget;
    auto* nameBoxLayout = new QHBoxLayout(nameBox);
    nameBoxLayout->setContentsMargins(0, 0, 0, NAME_BOX_BOTTOM_BORDER);
    nameBoxLayout->setSpacing(0);
    // The layout is already installed on nameBox, so adding the label also makes nameBox its
    // parent, which is the container the drop target requires.
    nameBoxLayout->addWidget(nameLabel_);

    // Only now: a drop target is registered on a label that already sits in a container.
    new FileDrop(nameLabel_, std::make_unique<FolderDropListener>(*this));

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    rowLayout->addWidget(nameBox, 0, Qt::AlignVCenter);
    browseButton_ = new QPushButton(QStringLiteral("Browse..."));
    browseButton_->setAutoFillBackground(false);
    rowLayout->addWidget(browseButton_, 0, Qt::AlignVCenter);
    connect(browseButton_, &QPushButton::clicked, this, &FolderChooser::onBrowse);

    setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The alignment keeps the row at its preferred size, centred at the top; without it the row
    // would stretch over the whole chooser.
    layout->addWidget(row, 0, Qt::AlignHCenter | Qt::AlignTop);
}

FolderChooser::~FolderChooser() = default;

// This is the one place that changes folder_, so text, icon, tooltip and stored value change
// together. Both branches set all three display parts, as otherwise an icon or tooltip of the
// previous folder would remain.
void FolderChooser::setFolder(const std::optional<std::string>& folder) {
    if (folder) {
        nameLabel_->setText(displayed(PathUtils::name(*folder)));
        nameLabel_->setIcon(folderIcon());
        nameLabel_->setToolTip(displayed(PathUtils::absolute(*folder)));
    } else {
        nameLabel_->setText(QString::fromLatin1(NO_FOLDER_TEXT));
        nameLabel_->setIcon(QPixmap());
        nameLabel_->setToolTip(QString());
    }
    folder_ = folder;
}

bool FolderChooser::acceptFolder(const std::string&) {
    return true;
}

void FolderChooser::onBrowse() {
    // A stored folder may be relative, so it is made absolute before the panel opens there.
    std::string start = folder_ ? PathUtils::absolute(*folder_) : std::string(ROOT_FOLDER);
    std::optional<std::string> chosen = FolderDialog::chooseFolder(enclosingFrame(), start);
    // A cancelled panel gives none and ends here without calling acceptFolder; after a cancel or a
    // refusal the previous folder stays shown and stored.
    if (chosen && acceptFolder(*chosen))
        setFolder(*chosen);
}

QWidget* FolderChooser::enclosingFrame() const {
    // The search starts at the parent, so a chooser that is itself a top-level window does not
    // count as its own frame.
    for (QWidget* container = parentWidget(); container; container = container->parentWidget())
        if (container->isWindow())
            return container;
    return nullptr;
}

FolderChooser* FolderChooser::forExistingInstall(WizardHost& host,
                                                 std::unique_ptr<FolderChosenListener> listener) {
    return forExistingInstall(host, std::move(listener), InstallSearchPlaces::ofThisSystem());
}

FolderChooser* FolderChooser::forExistingInstall(WizardHost& host,
                                                 std::unique_ptr<FolderChosenListener> listener,
                                                 const InstallSearchPlaces& places) {
    // Created without a parent: until the caller places it in a page, nothing else deletes it.
    auto* chooser = new ExistingInstallChooser(host, std::move(listener));
    std::optional<std::string> found = places.firstFullInstall();
    // A preset is shown untested: no read-only test, no message, no call of the listener.
    chooser->setFolder(found);
    // Set in both cases, so finding nothing also switches off a Continue button left enabled
    // earlier.
    host.setContinueEnabled(found.has_value());
    return chooser;
}

} // namespace install::ui
