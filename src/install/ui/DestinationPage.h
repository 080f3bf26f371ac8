#pragma once

#include "install/ui/WizardPage.h"

#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QFont;

namespace install::engine {
class InstallPlan;
}

namespace install::ui {

class ToolsOptionBox;

// What the three "Destination Select" pages share: their title and Continue text, children at fixed
// rectangles, the map-tools option, the required-space and chosen-folder sentences, and the
// authorization a plan needs before it may run.
class DestinationPage : public WizardPage {
    Q_OBJECT
public:
    static constexpr const char* PAGE_TITLE = "Select a Destination";
    static constexpr const char* CONTINUE_TEXT = "Install";
    static constexpr const char* OPTIONS_TEXT = "Select installation options:";
    // The width at which both sentences are broken into lines.
    static constexpr int SENTENCE_WIDTH = 400;

    // Where a page puts its introduction, folder chooser and two sentences.
    struct Places {
        QRect introduction;
        QRect chooser;
        QRect space;
        QRect chosenFolder;
    };
    // The layout of the two pages that offer the map-tools option between chooser and sentences.
    static inline const Places WITH_TOOLS_OPTION{
        {9, 0, 400, 50}, {0, 62, 350, 48}, {9, 219, 415, 50}, {9, 259, 415, 50}};

    ~DestinationPage() override;

    // None before activation.
    QLabel* spaceLabel() const { return spaceLabel_; }
    QLabel* chosenFolderLabel() const { return chosenFolderLabel_; }

    // "Lucida Grande", plain, 13 points: the font of the pages' own texts.
    static QFont pageFont();

protected:
    explicit DestinationPage(WizardPage* previousPage);

    // Sets the title and the Continue text and takes the page's layout manager away.
    void beginActivation(WizardHost& host);
    // A child at a fixed rectangle, relative to the page.
    void place(QWidget* child, const QRect& where);
    // A label of unwrapped text in the page font.
    void addLabel(const QString& text, const QRect& where);
    // With the map-tools payload among the resources: the options label and a new ToolsOptionBox, and
    // `registerListener` given its check box. Without it, the box is kept off the page and its check
    // box cleared. Answers the check box either way.
    QCheckBox* addToolsOptions(const std::function<void(QCheckBox&)>& registerListener);
    // The two sentences' labels: the space one in the toolkit's font, the chosen-folder one in the
    // page font, both empty.
    void addSpaceLabel(const QRect& where);
    void addChosenFolderLabel(const QRect& where);

    // `lead`, the plan's size text and " of space.", broken into lines.
    void showSpaceSentence(const std::string& lead, engine::InstallPlan& plan);
    // The chosen-folder sentence for the folder and action; empty, and not broken, for no folder.
    void showFolderSentence(const std::optional<std::string>& folder, const std::string& action);

    // Whether the plan may run: yes when no task needs administrator rights, else whether they are
    // granted (the system's dialog asks when they are not held yet).
    bool mayRun(engine::InstallPlan& plan) const;

private:
    QLabel* spaceLabel_ = nullptr;
    QLabel* chosenFolderLabel_ = nullptr;
    // The option box when the page does not show it: its check box is still read.
    std::unique_ptr<ToolsOptionBox> unshownOptions_;
};

} // namespace install::ui
