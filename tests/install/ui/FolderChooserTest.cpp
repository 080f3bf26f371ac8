/*
 * Exercises the folder chooser through its Browse button, drops on its name label and direct calls
 * to setFolder. Browsed and dropped folders first go to acceptFolder, and only a yes changes the
 * folder, name, icon and tooltip shown; setFolder skips that question. A chooser subclass scripts
 * the answer and records what it was asked, while a scripted panel supplies the folder picked. The
 * last tests check the row's placing and the search for the enclosing window.
 */
#include "install/ui/FolderChooser.h"
#include "install/ui/IconLabel.h"
#include "install/ui/WidgetBorder.h"
#include "support/TempDir.h"

#include "DragAndDrop.h"
#include "ScriptedFolderPanel.h"
#include "WidgetTestSupport.h"

#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <unistd.h>

using install::ui::FolderChooser;
using install::ui::WidgetBorder;
using testsupport::ScriptedFolderPanel;
using testsupport::TempDir;

namespace {

// A chooser whose acceptance test answers what the test says and records what it was asked.
class ScriptedChooser : public FolderChooser {
public:
    // Records the folder before answering, so refused folders show up in asked as well.
    bool acceptFolder(const std::string& folder) override {
        asked.push_back(folder);
        return accept;
    }
    bool accept = true;
    std::vector<std::string> asked;
};

// A null first image is never the same as anything; otherwise two images that failed to load would
// pass as equal. Both are brought to one format because QImage's comparison also takes the format
// into account.
bool sameImage(const QImage& a, const QImage& b) {
    return !a.isNull() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

class FolderChooserTest : public testsupport::WidgetTest {
protected:
    void SetUp() override {
        chooser = new ScriptedChooser;
        chooser->setParent(&window);
        // The width of 350 is the number the centring test measures against.
        chooser->setGeometry(0, 62, 350, 48);
    }

    QString shownName() const { return chooser->nameLabel().text(); }

    QWidget window;
    ScriptedChooser* chooser = nullptr;
    ScriptedFolderPanel panel;
    TempDir dir;
};

// The empty border on the name label is what a FileDrop must put back after a drag, so its 2 pixel
// width is pinned here.
TEST_F(FolderChooserTest, NewChooserShowsThatNoFolderIsSelected) {
    EXPECT_FALSE(chooser->folder().has_value());
    EXPECT_EQ(shownName(), "no folder selected");
    EXPECT_TRUE(chooser->nameLabel().icon().isNull());
    EXPECT_TRUE(chooser->nameLabel().toolTip().isEmpty());
    EXPECT_EQ(chooser->browseButton().text(), "Browse...");
    EXPECT_EQ(WidgetBorder::of(chooser->nameLabel()), WidgetBorder::empty(2, 2, 2, 2));
}

TEST_F(FolderChooserTest, SetFolderShowsTheNameIconAndFullPathUntested) {
    // With a null buffer getcwd allocates the result itself, so it is copied into a string and
    // then released with free.
    char* cwd = ::getcwd(nullptr, 0);
    const std::string workingFolder = cwd;
    std::free(cwd);
    // The name is what follows the last slash, so "/Volumes/Data/" and "/" both give an empty one.
    // The tooltip is the absolute path: "Maps" becomes the working folder plus "/Maps". Most of
    // these folders need not exist.
    struct Case {
        std::string folder;
        QString name;
        QString tooltip;
    };
    const std::vector<Case> cases = {
        {"/Applications", "Applications", "/Applications"},
        {"/", "", "/"},
        {"/Games/Vorn II \xC6\x92", "Vorn II \xC6\x92", "/Games/Vorn II \xC6\x92"},
        {"/Volumes/Data/", "", "/Volumes/Data/"},
        {"Maps", "Maps", QString::fromStdString(workingFolder + "/Maps")},
        {"<b>bold", "<b>bold", QString::fromStdString(workingFolder + "/<b>bold")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        chooser->setFolder(c.folder);
        EXPECT_EQ(chooser->folder(), c.folder);
        EXPECT_EQ(shownName(), c.name);
        // Plain text keeps a name such as "<b>bold" from being rendered as markup.
        EXPECT_EQ(chooser->nameLabel().textFormat(), Qt::PlainText);
        EXPECT_EQ(chooser->nameLabel().toolTip(), c.tooltip);
        EXPECT_TRUE(sameImage(chooser->nameLabel().icon().toImage(),
                              testsupport::resourceImage(install::utils::InstallerResources::FOLDER_ICON)));
    }
    EXPECT_TRUE(chooser->asked.empty()) << "a folder set by the program passes no test";

    // Setting no folder must also clear the tooltip left by the last case.
    chooser->setFolder(std::nullopt);
    EXPECT_FALSE(chooser->folder().has_value());
    EXPECT_EQ(shownName(), "no folder selected");
    EXPECT_TRUE(chooser->nameLabel().toolTip().isEmpty());
}

// Runs four panels in a row: cancelled, accepted, refused, cancelled. Each step relies on the
// folder the one before it left behind.
TEST_F(FolderChooserTest, BrowseOpensAtTheChosenFolderAndTakesWhatIsAccepted) {
    const std::string maps = dir.mkdir("Maps");
    const std::string games = dir.mkdir("Games");

    // An answer of nullopt stands for a cancelled panel.
    panel.answer(std::nullopt);
    chooser->browseButton().click();
    ASSERT_EQ(panel.requests.size(), 1u);
    // With nothing chosen yet the panel opens at the root folder.
    EXPECT_EQ(panel.requests[0].startFolder, "/");
    EXPECT_EQ(panel.requests[0].parent, &window);
    EXPECT_TRUE(panel.requests[0].foldersOnly);
    EXPECT_FALSE(chooser->folder().has_value()) << "a cancel changes nothing";
    EXPECT_TRUE(chooser->asked.empty());

    panel.answer(maps);
    chooser->browseButton().click();
    EXPECT_EQ(chooser->asked, std::vector<std::string>{maps});
    EXPECT_EQ(chooser->folder(), maps);
    EXPECT_EQ(shownName(), "Maps");

    // Refused: the folder shown stays, and the next panel still opens at it.
    chooser->accept = false;
    panel.answer(games);
    chooser->browseButton().click();
    EXPECT_EQ(panel.requests.back().startFolder, QString::fromStdString(maps));
    EXPECT_EQ(chooser->asked.back(), games);
    EXPECT_EQ(chooser->folder(), maps);
    EXPECT_EQ(shownName(), "Maps");

    panel.answer(std::nullopt);
    chooser->browseButton().click();
    EXPECT_EQ(panel.requests.back().startFolder, QString::fromStdString(maps));
    // Still the accepted and the refused folder; neither cancel reached acceptFolder.
    EXPECT_EQ(chooser->asked.size(), 2u);
}

// Drops go through the same acceptFolder as Browse, but after a filter of their own: a plain file
// is dropped without the chooser being asked.
TEST_F(FolderChooserTest, DroppedFolderPassesTheSameTestAsBrowse) {
    const std::string maps = dir.mkdir("Maps");
    const std::string games = dir.mkdir("Games");
    const std::string notes = dir.write("notes.txt", "x");
    install::ui::IconLabel& label = chooser->nameLabel();

    auto mapsDrag = testsupport::fileListData({maps});
    EXPECT_TRUE(testsupport::dragAndDrop(label, *mapsDrag).accepted);
    EXPECT_EQ(chooser->asked, std::vector<std::string>{maps});
    EXPECT_EQ(chooser->folder(), maps);

    chooser->accept = false;
    auto gamesDrag = testsupport::fileListData({games});
    testsupport::dragAndDrop(label, *gamesDrag);
    EXPECT_EQ(chooser->asked.back(), games);
    EXPECT_EQ(chooser->folder(), maps) << "a refused drop leaves the chooser as it was";

    auto fileDrag = testsupport::fileListData({notes});
    testsupport::dragAndDrop(label, *fileDrag);
    EXPECT_EQ(chooser->asked.size(), 2u) << "a file is never offered to the test";
    // The label's own border is back after accepted, refused and filtered drops alike.
    EXPECT_EQ(WidgetBorder::of(label), WidgetBorder::empty(2, 2, 2, 2));
}

TEST_F(FolderChooserTest, RowIsCentredAtTheTopWithTheButtonAfterTheName) {
    chooser->setFolder("/Applications");
    // The window is never shown, so the layouts have to be run by hand: first the chooser's, which
    // places and sizes the row, then the row's, which places the name box and button inside it.
    chooser->layout()->activate();
    QWidget* row = chooser->browseButton().parentWidget();
    row->layout()->activate();
    EXPECT_EQ(row->parentWidget(), chooser);
    EXPECT_EQ(row->y(), 0);
    // Twice the left margin plus the width equals 350 when the row is centred. One pixel is
    // allowed for an odd remainder: a row 201 wide starts at 74 and gives 349.
    EXPECT_LE(std::abs(2 * row->x() + row->width() - 350), 1);

    QWidget* nameBox = chooser->nameLabel().parentWidget();
    EXPECT_EQ(nameBox->parentWidget(), row);
    EXPECT_EQ(nameBox->layout()->contentsMargins(), QMargins(0, 0, 0, 3));
    EXPECT_EQ(chooser->browseButton().x(), nameBox->x() + nameBox->width());
    // Strictly greater, so there is some room left beyond the bare icon and text.
    EXPECT_GT(chooser->nameLabel().width(),
              chooser->nameLabel().icon().width() +
                  chooser->nameLabel().fontMetrics().horizontalAdvance("Applications"))
        << "the name fits beside its icon";
}

// The search must pass over a plain page that sits inside the window and stop at the window
// itself.
TEST_F(FolderChooserTest, EnclosingFrameIsTheNearestWindow) {
    EXPECT_EQ(chooser->enclosingFrame(), &window);

    QWidget page(&window);
    // The page now owns the chooser and deletes it at the end of this test, before the fixture's
    // window goes.
    chooser->setParent(&page);
    EXPECT_EQ(chooser->enclosingFrame(), &window);

    // Without a parent Qt would treat the chooser as a window of its own, so the answer has to be
    // null and not the chooser.
    FolderChooser loose;
    EXPECT_EQ(loose.enclosingFrame(), nullptr) << "a chooser in no window is not its own frame";
}

} // namespace
