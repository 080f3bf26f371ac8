/*
 * Sends made-up drags to a label and checks what reaches the drop listener and which border the
 * label wears at each stage. A drag offering only local files swaps the label's own border for a
 * blue one and keeps the old one to put back when the drag leaves or drops. On a drop, a single
 * folder that is no bundle goes to the listener while the blue border still shows; other file
 * lists are accepted but not handed on. Drags without such a list are refused and must leave the
 * border untouched. The fixture keeps plain pointers to the label, the FileDrop and its listener
 * so that tests can look into them.
 */
#include "install/ui/FileDrop.h"
#include "install/ui/FileDropListener.h"
#include "install/ui/FileDropTargetListener.h"
#include "install/ui/WidgetBorder.h"
#include "support/TempDir.h"

#include "DragAndDrop.h"
#include "WidgetTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <stdexcept>

using install::ui::FileDrop;
using install::ui::FileDropListener;
using install::ui::WidgetBorder;
using testsupport::DragAnswer;
using testsupport::TempDir;

namespace {

// Serves twice: in the border the listener compares with, and as the pixel colour that proves the
// border was really painted.
const QColor DRAG_BLUE(91, 137, 205);

class RecordingDropListener : public FileDropListener {
public:
    // Keeps a reference to the widget, which must therefore still exist whenever filesDropped
    // runs.
    explicit RecordingDropListener(const QWidget& target) : target_(target) {}

    void filesDropped(const std::vector<std::string>& files) override {
        calls.push_back(files);
        // The border has to be sampled inside the call; by the time a test gets control back, the
        // label wears its own border again.
        dragBorderDuringCall.push_back(WidgetBorder::of(target_) == WidgetBorder::matte(2, DRAG_BLUE));
    }

    std::vector<std::vector<std::string>> calls;
    // Grows along with calls, but the table test clears only calls between cases, so the latest
    // value is read with back() and not by a shared index.
    std::vector<bool> dragBorderDuringCall;

private:
    const QWidget& target_;
};

// The colour of the label's top left pixel as it paints itself.
QColor cornerColour(QWidget& widget) {
    // grab() renders the widget even though the window is never shown. Pixel (0, 0) lies inside
    // the 2 pixel border.
    return widget.grab().toImage().pixelColor(0, 0);
}

class FileDropTest : public testsupport::WidgetTest {
protected:
    void SetUp() override {
        // The label needs its parent before the FileDrop is made, because a widget without a
        // container gets no drop target.
        label = new QLabel(QStringLiteral("Drop here"), &window);
        ownBorder.applyTo(*label);
        label->setGeometry(10, 10, 120, 30);
        auto recording = std::make_unique<RecordingDropListener>(*label);
        // Taken before the move below, after which the FileDrop owns the listener and the
        // unique_ptr is empty.
        listener = recording.get();
        fileDrop = new FileDrop(label, std::move(recording));

        folder = files.mkdir("Maps");
        plainFile = files.write("notes.txt", "notes");
        // A missing link would otherwise surface later as a puzzling failure of the link case;
        // throwing fails the test at its cause.
        if (::symlink(folder.c_str(), (files / "Shortcut").c_str()) != 0)
            throw std::runtime_error("cannot make the link fixture");
    }

    // Checks both the border on record and the pixel painted, since either could be right without
    // the other.
    void expectOwnBorder() {
        EXPECT_EQ(WidgetBorder::of(*label), ownBorder);
        EXPECT_NE(cornerColour(*label), DRAG_BLUE);
    }

    QWidget window;
    QLabel* label = nullptr;
    FileDrop* fileDrop = nullptr;
    RecordingDropListener* listener = nullptr;
    // As wide as the 2 pixel drag border, so swapping the two leaves the size hint unchanged.
    const WidgetBorder ownBorder = WidgetBorder::empty(2, 2, 2, 2);
    TempDir files;
    std::string folder;
    std::string plainFile;
};

// Walks one drag through enter, move and leave. It ends without a drop, so the listener must hear
// nothing.
TEST_F(FileDropTest, HoveringFileListShowsTheDragBorderUntilTheDragLeaves) {
    auto data = testsupport::fileListData({folder});
    const QSize sizeBefore = label->sizeHint();

    DragAnswer entered = testsupport::dragEnter(*label, *data);
    EXPECT_TRUE(entered.accepted);
    EXPECT_EQ(entered.action, Qt::CopyAction);
    EXPECT_EQ(WidgetBorder::of(*label), fileDrop->dropListener().dragBorder());
    EXPECT_EQ(cornerColour(*label), DRAG_BLUE);
    EXPECT_EQ(label->sizeHint(), sizeBefore) << "the drag border takes the room of the label's own";
    ASSERT_TRUE(fileDrop->normalBorder().has_value());
    EXPECT_EQ(*fileDrop->normalBorder(), ownBorder);

    // A changed drop action is answered again with a copy; the border stays.
    DragAnswer moved = testsupport::dragMove(*label, *data, Qt::ShiftModifier);
    EXPECT_TRUE(moved.accepted);
    EXPECT_EQ(moved.action, Qt::CopyAction);
    EXPECT_EQ(cornerColour(*label), DRAG_BLUE);

    testsupport::dragLeave(*label);
    expectOwnBorder();
    EXPECT_TRUE(listener->calls.empty());
}

// Acceptance and handing on are separate decisions: in all these cases the drop is accepted as a
// copy, and the dropped paths decide only whether the listener is called.
TEST_F(FileDropTest, OnlyASingleFolderThatIsNoBundleIsHandedOn) {
    const std::string bundle = files.mkdir("Game.app");
    // Shows that the bundle suffix is compared with regard to case. The two folders are distinct
    // only on a file system that tells capitals apart.
    const std::string capitals = files.mkdir("GAME.APP");
    // SetUp made this link to the Maps folder; the listener must get the link's own path.
    const std::string link = files / "Shortcut";
    struct Case {
        const char* what;
        std::vector<std::string> dropped;
        bool handedOn;
    };
    const std::vector<Case> cases = {
        {"one folder", {folder}, true},
        {"a link to a folder", {link}, true},
        {"a folder ending in the capitals of the bundle suffix", {capitals}, true},
        {"an application bundle", {bundle}, false},
        {"a bundle named with a closing slash", {bundle + "/"}, false},
        {"a plain file", {plainFile}, false},
        {"two folders", {folder, capitals}, false},
        {"a folder that does not exist", {files / "gone"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The listener serves all the cases, so calls left from the previous one would spoil the
        // counts.
        listener->calls.clear();
        auto data = testsupport::fileListData(c.dropped);
        DragAnswer dropped = testsupport::dragAndDrop(*label, *data);
        EXPECT_TRUE(dropped.accepted);
        EXPECT_EQ(dropped.action, Qt::CopyAction);
        if (c.handedOn) {
            ASSERT_EQ(listener->calls.size(), 1u);
            EXPECT_EQ(listener->calls[0], c.dropped) << "handed on as the path dropped, links unresolved";
            EXPECT_TRUE(listener->dragBorderDuringCall.back()) << "the border goes back only after the call";
        } else
            EXPECT_TRUE(listener->calls.empty());
        expectOwnBorder();
    }
}

TEST_F(FileDropTest, DragsThatAreNoFileListAreRefusedAndLeaveTheBorderAlone) {
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/maps"))});
    // One address that is not local is enough to refuse the whole list, even beside a real folder.
    QMimeData mixed;
    mixed.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(folder)), QUrl(QStringLiteral("ftp://host/x"))});
    auto text = testsupport::textData(QString::fromStdString(folder));
    const std::vector<std::pair<const char*, const QMimeData*>> cases = {
        {"text naming a folder", text.get()}, {"a web address", &web}, {"a file and an address", &mixed}};
    for (const auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        // Also the label's first drag: there is no border of its own kept yet to put back.
        EXPECT_FALSE(testsupport::dragEnter(*label, *data).accepted);
        // No value here means that the target never took the border over, so there is nothing it
        // could wrongly put back.
        EXPECT_FALSE(fileDrop->normalBorder().has_value());
        expectOwnBorder();
        // Move and drop are sent although the enter was refused, so that each handler has to
        // refuse for itself.
        EXPECT_FALSE(testsupport::dragMove(*label, *data).accepted);
        EXPECT_FALSE(testsupport::drop(*label, *data).accepted);
        testsupport::dragLeave(*label);
        expectOwnBorder();
    }
    EXPECT_TRUE(listener->calls.empty());
}

// The first drag makes the target keep the 2 pixel border. If a later refused drag still put that
// back, it would overwrite the 1 pixel border set in between.
TEST_F(FileDropTest, ARefusedDragDoesNotPutBackTheBorderOfAnEarlierOne) {
    auto files = testsupport::fileListData({folder});
    testsupport::dragEnter(*label, *files);
    testsupport::dragLeave(*label);

    // The program gives the label another border between two drags.
    const WidgetBorder later = WidgetBorder::empty(1, 1, 1, 1);
    later.applyTo(*label);
    auto text = testsupport::textData(QStringLiteral("words"));
    testsupport::dragEnter(*label, *text);
    testsupport::dragLeave(*label);
    EXPECT_EQ(WidgetBorder::of(*label), later);
    // Qt tells no widget that refused a drag of its end; told all the same, the target keeps its hands off.
    fileDrop->dropListener().dragExit();
    EXPECT_EQ(WidgetBorder::of(*label), later);
}

TEST_F(FileDropTest, ComponentOutsideAnyContainerGetsNoDropTarget) {
    // Has no parent when the FileDrop is made, which is the condition under test.
    QLabel loose(QStringLiteral("alone"));
    ownBorder.applyTo(loose);
    auto recording = std::make_unique<RecordingDropListener>(loose);
    RecordingDropListener* looseListener = recording.get();
    new FileDrop(&loose, std::move(recording));
    // Given a container afterwards: the drop target is not registered late.
    loose.setParent(&window);

    EXPECT_FALSE(loose.acceptDrops());
    auto data = testsupport::fileListData({folder});
    EXPECT_FALSE(testsupport::dragEnter(loose, *data).accepted);
    EXPECT_EQ(WidgetBorder::of(loose), ownBorder);
    EXPECT_FALSE(testsupport::drop(loose, *data).accepted);
    EXPECT_TRUE(looseListener->calls.empty());
}

// Tests the reading of drag data alone, without a widget. Missing data and data without any
// address both count as no file list.
TEST_F(FileDropTest, FileListOffersOnlyLocalFiles) {
    using install::ui::FileDropTargetListener;
    QMimeData none;
    EXPECT_FALSE(FileDropTargetListener::offersFileList(&none));
    EXPECT_FALSE(FileDropTargetListener::offersFileList(nullptr));
    // Text that looks like a file address is still text; only a list of URLs counts.
    auto text = testsupport::textData(QStringLiteral("file:///tmp"));
    EXPECT_FALSE(FileDropTargetListener::offersFileList(text.get()));
    auto list = testsupport::fileListData({folder, plainFile});
    auto read = FileDropTargetListener::fileList(list.get());
    ASSERT_TRUE(read.has_value());
    // The order is kept and the plain file is included: sorting out what is no folder comes later,
    // at the drop.
    EXPECT_EQ(*read, (std::vector<std::string>{folder, plainFile}));
}

} // namespace
