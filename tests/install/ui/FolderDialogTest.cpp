/*
 * Checks what chooseFolder asks of a folder panel and what it makes of the reply. One test gives a
 * scripted panel its answer before each call and then inspects the recorded request. The other
 * opens a real QFileDialog and closes it from a timer, since the call returns only once the dialog
 * is done.
 */
#include "install/ui/FolderDialog.h"
#include "support/TempDir.h"

#include "ScriptedFolderPanel.h"
#include "WidgetTestSupport.h"

#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

using install::ui::FolderDialog;
using testsupport::TempDir;

namespace {

class FolderDialogTest : public testsupport::WidgetTest {
protected:
    QWidget window;
    TempDir dir;
};

TEST_F(FolderDialogTest, AsksThePanelForAFolderAndAnswersItsAbsolutePath) {
    testsupport::ScriptedFolderPanel panel;
    const std::string maps = dir.mkdir("Maps");
    panel.answer(maps);
    EXPECT_EQ(FolderDialog::chooseFolder(&window, "/"), maps);
    ASSERT_EQ(panel.requests.size(), 1u);
    EXPECT_EQ(panel.requests[0].parent, &window);
    EXPECT_EQ(panel.requests[0].startFolder, "/");
    EXPECT_EQ(panel.requests[0].title, "Open");
    EXPECT_TRUE(panel.requests[0].foldersOnly);

    char* cwd = ::getcwd(nullptr, 0);
    const std::string workingFolder = cwd;
    std::free(cwd);
    // A relative answer is resolved against the process's working folder, not the start folder
    // passed in, so "Maps" becomes workingFolder + "/Maps" although the panel started in
    // dir.path().
    panel.answer("Maps");
    EXPECT_EQ(FolderDialog::chooseFolder(nullptr, dir.path()), workingFolder + "/Maps");
    EXPECT_EQ(panel.requests[1].parent, nullptr);
    EXPECT_EQ(panel.requests[1].startFolder, QString::fromStdString(dir.path()));

    panel.answer(std::nullopt);
    EXPECT_FALSE(FolderDialog::chooseFolder(&window, "/").has_value());
}

// Qt's own dialog stands in for a native panel here; the test answers it as a user would, once it
// is up and modal.
void whenDialogIsUp(const std::function<void(QFileDialog&)>& answer) {
    auto* poll = new QTimer;
    // The callback is copied because this function returns before the timer first fires.
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before answering, so events handled during the answer cannot trigger a
            // second one; deletion is deferred because the timer is still emitting its signal.
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(10);
}

TEST_F(FolderDialogTest, ThePlatformPanelOpensModalAtTheStartFolder) {
    const std::string maps = dir.mkdir("Maps");
    QString title;
    QString openedAt;
    bool foldersOnly = false;
    // Must be armed before chooseFolder blocks; the captured locals outlive the callback, which
    // runs inside that call.
    whenDialogIsUp([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        openedAt = dialog.directory().absolutePath();
        foldersOnly = dialog.fileMode() == QFileDialog::Directory;
        dialog.selectFile(QString::fromStdString(maps));
        static_cast<QDialog&>(dialog).accept(); // QFileDialog keeps its override protected
    });
    EXPECT_EQ(FolderDialog::chooseFolder(&window, dir.path()), maps);
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(openedAt, QString::fromStdString(dir.path()));
    EXPECT_TRUE(foldersOnly);

    whenDialogIsUp([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_FALSE(FolderDialog::chooseFolder(&window, dir.path()).has_value());
}

} // namespace
