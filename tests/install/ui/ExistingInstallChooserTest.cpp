/*
 * Tests the folder chooser that FolderChooser::forExistingInstall makes: where it looks for an
 * installation, what it presets, and how it takes or refuses a folder the user picks. Each test
 * lays out game folders in a temporary directory first, because the search runs while the factory
 * makes the chooser. A choice then comes from the scripted folder panel or a simulated drop. Its
 * effects are read from three recorders: the host's log of Continue states, the listener's list of
 * folders, and the messages shown.
 */
#include "install/ui/ExistingInstallChooser.h"
#include "install/ui/FolderChosenListener.h"
#include "install/ui/IconLabel.h"
#include "install/ui/InstallSearchPlaces.h"
#include "support/PrivateMount.h"
#include "support/ScopedApplicationsFolder.h"
#include "support/TempDir.h"

#include "DragAndDrop.h"
#include "InstallFixtures.h"
#include "RecordingWizardHost.h"
#include "ScriptedFolderPanel.h"
#include "WidgetTestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cstdlib>
#include <memory>

using install::ui::ExistingInstallChooser;
using install::ui::FolderChooser;
using install::ui::FolderChosenListener;
using install::ui::InstallSearchPlaces;
using testsupport::makeGameFolder;
using testsupport::RecordingWizardHost;
using testsupport::TempDir;

namespace {

// The two bytes are the UTF-8 form of U+0192. The leading space is part of the suffix, so
// appending it to "Vorn II" gives "Vorn II ƒ".
const std::string F_HOOK = " \xC6\x92"; // " ƒ"

// Records each folder it is told of, with what the chooser showed at that moment.
class RecordingChosenListener : public FolderChosenListener {
public:
    void folderChosen(const std::string& folder) override {
        chosen.push_back(folder);
        // Asking the chooser during the call, not afterwards, is what lets a test prove the order
        // of telling and showing. Without a chooser the entry is empty, just as it is for a
        // chooser with no folder.
        shownWhenTold.push_back(chooser ? chooser->folder() : std::nullopt);
    }
    // Stays null while the factory runs, since the listener must exist before the chooser does;
    // makeChooser sets it afterwards.
    FolderChooser* chooser = nullptr;
    std::vector<std::string> chosen;
    std::vector<std::optional<std::string>> shownWhenTold;
};

// HOME as the test found it, given back afterwards.
class SavedHome {
public:
    SavedHome() {
        // The value is copied because a later setenv may invalidate the pointer getenv returned.
        if (const char* home = std::getenv("HOME"))
            saved_ = home;
    }
    ~SavedHome() {
        if (saved_)
            ::setenv("HOME", saved_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

private:
    // Empty means HOME was not set at all, which differs from set to an empty string; the
    // destructor then removes the variable instead of setting it.
    std::optional<std::string> saved_;
};

// Fixture that keeps the searched places inside a temporary folder and gathers everything a
// chooser reports. The helpers build on each other: presetChooser creates a full installation,
// then calls makeChooser, which uses fixturePlaces and leaves its listener within the test's
// reach.
class ExistingInstallChooserTest : public testsupport::WidgetTest {
protected:
    // Places under the fixture folder, in place of the system's applications folder, "/Games" and HOME.
    InstallSearchPlaces fixturePlaces(bool withHome = true) const {
        return InstallSearchPlaces(dir / "Applications", dir / "Games",
                                   withHome ? std::optional<std::string>(dir / "home") : std::nullopt);
    }

    // A chooser in the window, made by the factory over the fixture places.
    FolderChooser* makeChooser(const InstallSearchPlaces& places) {
        auto recording = std::make_unique<RecordingChosenListener>();
        // Taken before the move, which leaves the unique_ptr empty.
        listener = recording.get();
        FolderChooser* chooser = FolderChooser::forExistingInstall(host, std::move(recording), places);
        // The window now owns the chooser, so tests hold a plain pointer and never delete it. It
        // is also the owner expectOneMessage looks for on each message.
        chooser->setParent(&window);
        listener->chooser = chooser;
        return chooser;
    }

    // A chooser preset with a full installation, and Continue enabled for it.
    FolderChooser* presetChooser() {
        // Must come before makeChooser, or the search would find nothing to preset.
        preset = makeGameFolder(dir / "Games/Vorn II");
        FolderChooser* chooser = makeChooser(fixturePlaces());
        EXPECT_EQ(chooser->folder(), preset);
        return chooser;
    }

    void expectOneMessage(const QString& text) {
        // A failed ASSERT leaves only this helper, not the calling test; it guards the element
        // accesses below. Callers that expect several messages in turn clear the recorder in
        // between.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text, text);
        EXPECT_EQ(recorder.messages[0].title, "Message");
        EXPECT_EQ(recorder.messages[0].icon, QMessageBox::Information);
        EXPECT_EQ(recorder.messages[0].owner, &window);
    }

    TempDir dir;
    QWidget window;
    RecordingWizardHost host;
    // Not owned. It refers to the listener of the chooser made last by makeChooser, so a second
    // call leaves the first listener out of reach.
    RecordingChosenListener* listener = nullptr;
    testsupport::ScriptedFolderPanel panel;
    // Empty until presetChooser has run.
    std::string preset;
};

TEST_F(ExistingInstallChooserTest, SearchesTheSixteenPlacesInOrder) {
    const std::string apps = dir / "Applications/Vorn II";
    const std::string games = dir / "Games/Vorn II";
    const std::string home = dir / "home";
    // Four base folders with four names each, grouped by base: the place of name n in base b is 4
    // * b + n, both counted from 0. The order matters because the first full installation wins.
    EXPECT_EQ(fixturePlaces().candidates(),
              (std::vector<std::string>{
                  apps, apps + F_HOOK, apps + ": Gloamreaver", apps + " - Gloamreaver", games, games + F_HOOK,
                  games + ": Gloamreaver", games + " - Gloamreaver", home + "/Applications/Vorn II",
                  home + "/Applications/Vorn II" + F_HOOK, home + "/Applications/Vorn II: Gloamreaver",
                  home + "/Applications/Vorn II - Gloamreaver", home + "/Games/Vorn II",
                  home + "/Games/Vorn II" + F_HOOK, home + "/Games/Vorn II: Gloamreaver",
                  home + "/Games/Vorn II - Gloamreaver"}));
    EXPECT_EQ(fixturePlaces(false).candidates().size(), 8u) << "no home folder, none of its eight places";
}

TEST_F(ExistingInstallChooserTest, ThisSystemsPlacesAreTheApplicationsFolderGamesAndHome) {
    // Declared before HOME is changed, so the old value comes back even if an assertion ends the
    // test early.
    SavedHome savedHome;
    testsupport::ScopedApplicationsFolder applications(dir / "Applications");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    std::vector<std::string> candidates = InstallSearchPlaces::ofThisSystem().candidates();
    // An ASSERT, because the lines below index into the list. Places 0, 4, 8 and 12 are the first
    // of each base folder.
    ASSERT_EQ(candidates.size(), 16u);
    EXPECT_EQ(candidates[0], dir / "Applications/Vorn II");
    // A real absolute path outside the fixture, so only its text is checked.
    EXPECT_EQ(candidates[4], "/Games/Vorn II");
    EXPECT_EQ(candidates[8], dir / "home/Applications/Vorn II");
    EXPECT_EQ(candidates[12], dir / "home/Games/Vorn II");

    ::unsetenv("HOME");
    EXPECT_EQ(InstallSearchPlaces::ofThisSystem().candidates().size(), 8u);

    // The factory without places searches this system's: here the fixture's applications folder.
    const std::string found = makeGameFolder(dir / "Applications/Vorn II - Gloamreaver");
    // With HOME gone, eight places remain. The folder made above is the fourth, ahead of the first
    // under "/Games", so whatever this machine keeps there cannot change the result.
    auto recording = std::make_unique<RecordingChosenListener>();
    std::unique_ptr<FolderChooser> chooser(FolderChooser::forExistingInstall(host, std::move(recording)));
    EXPECT_EQ(chooser->folder(), found);
    // Comparing the whole log shows that the host was told once, during construction.
    EXPECT_EQ(host.continueEnabled, std::vector<bool>{true});
}

TEST_F(ExistingInstallChooserTest, PresetIsTheFirstFullInstallationFound) {
    struct Case {
        const char* what;
        std::vector<std::string> full;
        std::vector<std::string> partial;
        std::optional<std::string> expected;
    };
    // Row numbers count from 1 in the order of candidates(), so row 5 is the first under "Games".
    // The "rows 9 and 16" case creates the later row first, which shows that search order decides
    // and not the order of creation.
    const std::vector<Case> cases = {
        {"rows 2 and 5",
         {"Applications/Vorn II" + F_HOOK, "Games/Vorn II"},
         {},
         "Applications/Vorn II" + F_HOOK},
        {"only under the home folder's Games (row 13)", {"home/Games/Vorn II"}, {}, "home/Games/Vorn II"},
        {"a partial one before a full one",
         {"Games/Vorn II - Gloamreaver"},
         {"Applications/Vorn II"},
         "Games/Vorn II - Gloamreaver"},
        {"rows 9 and 16",
         {"home/Games/Vorn II - Gloamreaver", "home/Applications/Vorn II"},
         {},
         "home/Applications/Vorn II"},
        {"partial ones only", {}, {"Applications/Vorn II: Gloamreaver", "home/Games/Vorn II"}, std::nullopt},
        {"none", {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own root and host, so neither folders nor Continue states carry over
        // from the case before.
        TempDir root;
        for (const std::string& folder : c.full)
            makeGameFolder(root / folder);
        // Three tag files are too few for a full installation, so the search has to pass such a
        // folder by.
        for (const std::string& folder : c.partial)
            makeGameFolder(root / folder, 3);
        RecordingWizardHost caseHost;
        auto recording = std::make_unique<RecordingChosenListener>();
        RecordingChosenListener* told = recording.get();
        std::unique_ptr<FolderChooser> chooser(FolderChooser::forExistingInstall(
            caseHost, std::move(recording),
            InstallSearchPlaces(root / "Applications", root / "Games", root / "home")));

        // The table holds paths relative to the root, which is not known until the case runs.
        std::optional<std::string> expected = c.expected ? std::optional(root / *c.expected) : std::nullopt;
        EXPECT_EQ(chooser->folder(), expected);
        // Exactly one report per chooser, also when nothing is found: Continue is then turned off
        // explicitly.
        EXPECT_EQ(caseHost.continueEnabled, std::vector<bool>{expected.has_value()});
        // The label shows just the last part of the path: "Games/Vorn II - Gloamreaver" appears as
        // "Vorn II - Gloamreaver".
        EXPECT_EQ(chooser->nameLabel().text(),
                  expected ? QString::fromStdString(*c.expected).section('/', -1) : "no folder selected");
        EXPECT_TRUE(told->chosen.empty()) << "a preset is not told to the page";
    }
    // Partial installations met during the search are skipped silently; only a folder the user
    // chooses earns a message.
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ExistingInstallChooserTest, ChoosingAFullInstallationEnablesContinueAndTellsThePageFirst) {
    FolderChooser* chooser = makeChooser(fixturePlaces());
    ASSERT_FALSE(chooser->folder().has_value());
    EXPECT_EQ(host.continueEnabled, std::vector<bool>{false});

    // Made after the chooser and outside the searched places, so it can only arrive through the
    // panel.
    const std::string chosen = makeGameFolder(dir / "elsewhere/Vorn II");
    panel.answer(chosen);
    chooser->browseButton().click();
    EXPECT_EQ(host.continueEnabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(listener->chosen, std::vector<std::string>{chosen});
    // Guards the index below and shows that the page was told once.
    ASSERT_EQ(listener->shownWhenTold.size(), 1u);
    EXPECT_FALSE(listener->shownWhenTold[0].has_value()) << "the page is told before the chooser shows it";
    EXPECT_EQ(chooser->folder(), chosen);
    EXPECT_TRUE(recorder.messages.empty());

    // A dropped installation takes the same way.
    const std::string dropped = makeGameFolder(dir / "dropped/Vorn II");
    auto data = testsupport::fileListData({dropped});
    testsupport::dragAndDrop(chooser->nameLabel(), *data);
    EXPECT_EQ(listener->chosen.back(), dropped);
    // At the moment of the drop the chooser still shows the folder browsed to before, which proves
    // the same order for a replacement as for a first choice.
    EXPECT_EQ(listener->shownWhenTold.back(), chosen);
    EXPECT_EQ(chooser->folder(), dropped);
}

TEST_F(ExistingInstallChooserTest, RefusedFolderShowsItsMessageAndKeepsThePresetAndContinue) {
    FolderChooser* chooser = presetChooser();
    // A copy of the whole log, so that even a repeated report of the same state would show up as a
    // difference after a refusal.
    const std::vector<bool> continueBefore = host.continueEnabled;
    const QString partial = ExistingInstallChooser::PARTIAL_INSTALL_MESSAGE;
    const QString notAnInstall = ExistingInstallChooser::NOT_AN_INSTALL_MESSAGE;
    EXPECT_EQ(partial, "The selected folder is not a full Vorn II install.");
    EXPECT_EQ(notAnInstall, "You must select an existing Vorn II folder.");

    // Creates "patched" with only this subfolder and no tag files. The patch alone is enough for
    // the partial message instead of the one for an ordinary folder.
    const std::string patched = dir.mkdir("patched/plugins/Patch 1.2");
    struct Case {
        const char* what;
        std::string folder;
        QString message;
    };
    // The folders are created while this table is built; "gone" is just a path that nothing
    // creates.
    const std::vector<Case> cases = {
        {"some of the tag files", makeGameFolder(dir / "four", 4), partial},
        {"one tag file", makeGameFolder(dir / "one", 1), partial},
        {"only the patch", dir / "patched", partial},
        {"an ordinary folder", dir.mkdir("plain"), notAnInstall},
        {"a file", dir.write("notes.txt", "x"), notAnInstall},
        {"a folder that has gone", dir / "gone", notAnInstall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, since expectOneMessage insists on exactly one.
        recorder.messages.clear();
        panel.answer(c.folder);
        chooser->browseButton().click();
        expectOneMessage(c.message);
        EXPECT_EQ(chooser->folder(), preset);
        EXPECT_EQ(chooser->nameLabel().text(), "Vorn II");
        EXPECT_EQ(host.continueEnabled, continueBefore);
        EXPECT_TRUE(listener->chosen.empty());
    }

    // Dropped, a partial installation is refused the same way.
    recorder.messages.clear();
    // Reuses the folder with four tag files that the table above created.
    auto data = testsupport::fileListData({dir / "four"});
    testsupport::dragAndDrop(chooser->nameLabel(), *data);
    expectOneMessage(partial);
    EXPECT_EQ(chooser->folder(), preset);
}

TEST_F(ExistingInstallChooserTest, ReadOnlyVolumeIsRefusedWhenChosenButNotWhenPreset) {
    const std::string volume = dir.mkdir("volume");
    // Mounting needs rights the test process may lack, in which case the test is skipped instead
    // of failing.
    testsupport::PrivateMount mount("tmpfs", volume);
    if (!mount.mounted())
        GTEST_SKIP() << mount.error();
    // Has to be written before the remount below, after which the volume accepts no new files.
    const std::string onVolume = makeGameFolder(volume + "/Games/Vorn II");
    // MS_REMOUNT changes the flags of the existing mount and keeps its contents, so source and
    // type can be null.
    ASSERT_EQ(::mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    // Preset from the read-only volume: shown without a message.
    FolderChooser* presetOnVolume =
        makeChooser(InstallSearchPlaces(volume + "/Applications", volume + "/Games", std::nullopt));
    EXPECT_EQ(presetOnVolume->folder(), onVolume);
    EXPECT_TRUE(recorder.messages.empty());

    // A second chooser in the same window, with a preset on the writable fixture folder. From here
    // on the listener member refers to this chooser's listener.
    FolderChooser* chooser = presetChooser();
    // Both choosers report to the same host, so the copy is taken after the second one has added
    // its own entry.
    const std::vector<bool> continueBefore = host.continueEnabled;
    panel.answer(onVolume);
    chooser->browseButton().click();
    // The folder is a full installation, so the read-only volume is the only ground for refusing
    // it.
    expectOneMessage("Cannot install to selected directory - it is on a read-only volume.");
    EXPECT_EQ(chooser->folder(), preset);
    EXPECT_EQ(host.continueEnabled, continueBefore);
    EXPECT_TRUE(listener->chosen.empty());
}

} // namespace
