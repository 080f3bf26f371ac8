// The toolkit's option box behind the seam: its buttons in order, the default one, and how each
// way of answering it comes back.
#include "install/ui/ModalOption.h"

#include "WidgetTestSupport.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using install::ui::ModalOption;

namespace {

// Opens the toolkit's box through ModalOption::show, which returns only once the box is answered,
// so the answer is queued beforehand on a timer. While the box is up, the timer copies what it
// shows into `seen` and then lets the test's function click, press a key or close it. The tests
// compare those copies and the returned index of the chosen option. The last test swaps the box
// for a presenter and back.
class ModalOptionTest : public testsupport::WidgetTest {
protected:
    // Shows the CD prompt's box and lets `answer` act on it once it is up.
    std::optional<int> askAndAnswer(const std::function<void(QMessageBox&)>& answer) {
        // A zero timer waits for the event loop, which next runs inside the box; started after
        // show it would come too late.
        QTimer::singleShot(0, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Read before answering, since the answer closes the box.
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            for (QAbstractButton* button : box->buttons())
                if (button->isVisible())
                    seen.buttons << button->text();
            seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            answer(*box);
        });
        // The last value is the index of the default option: 1 is "OK".
        return ModalOption::show({&window,
                                  QString(),
                                  "Please insert a Vorn II CD.",
                                  QMessageBox::NoIcon,
                                  {"Select Disc Location...", "OK"},
                                  1});
    }

    static QAbstractButton* buttonTitled(QMessageBox& box, const QString& text) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // The icon starts as one the box is not asked for, so a box that was never read cannot pass
    // the NoIcon check. Button texts add up over several questions in one test.
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::Critical;
        QStringList buttons;
        QString defaultButton;
    } seen;
    QWidget window;
};

} // namespace

TEST_F(ModalOptionTest, ShowsTheMessageWithTheTwoButtonsAndOkAsDefault) {
    askAndAnswer([](QMessageBox& box) { box.done(0); });
    EXPECT_TRUE(seen.title.isEmpty());
    EXPECT_EQ(seen.text, QString("Please insert a Vorn II CD."));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    // Size and membership together hold whatever order the box lists its buttons in.
    EXPECT_EQ(seen.buttons.size(), 2);
    EXPECT_TRUE(seen.buttons.contains("Select Disc Location..."));
    EXPECT_TRUE(seen.buttons.contains("OK"));
    EXPECT_EQ(seen.defaultButton, QString("OK"));
}

// Index 0 is a real answer, so a box closed without a choice needs an empty optional. Return gives
// 1 through the default button.
TEST_F(ModalOptionTest, AnswersTheButtonPressedOrNoneForABoxClosedWithoutOne) {
    const struct {
        const char* how;
        std::function<void(QMessageBox&)> answer;
        std::optional<int> expected;
    } cases[] = {
        {"Select Disc Location... clicked",
         [](QMessageBox& box) { buttonTitled(box, "Select Disc Location...")->click(); }, 0},
        {"OK clicked", [](QMessageBox& box) { buttonTitled(box, "OK")->click(); }, 1},
        {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, 1},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, std::nullopt},
        {"the close control", [](QMessageBox& box) { box.close(); }, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(askAndAnswer(c.answer), c.expected) << c.how;
}

TEST_F(ModalOptionTest, APresenterTakesTheBoxsPlaceUntilItIsRemoved) {
    std::vector<ModalOption::Request> requests;
    // Answers 0 while the request's default is 1, so the result can only come from here.
    ModalOption::setPresenter([&requests](const ModalOption::Request& request) {
        requests.push_back(request);
        return std::optional<int>(0);
    });
    EXPECT_EQ(ModalOption::show({nullptr, "t", "x", QMessageBox::NoIcon, {"a", "b"}, 1}), 0);
    // Must come before the test ends: the presenter is shared and refers to the local `requests`.
    ModalOption::setPresenter({});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].options, QStringList({"a", "b"}));
    EXPECT_EQ(askAndAnswer([](QMessageBox& box) { buttonTitled(box, "OK")->click(); }), 1)
        << "the toolkit's box again";
}
