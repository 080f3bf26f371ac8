/*
 * Checks how a wizard page wraps label text and finds its window, and that its size stays fixed.
 * The wrapping cases form a table: each one computes its pixel limit from the metrics of the
 * label's own font, runs the wrap and compares the resulting markup exactly. The remaining tests
 * cover how that markup displays and the page's behaviour inside and outside a window.
 */
#include "install/ui/WizardPage.h"

#include "ScriptedPage.h"
#include "WidgetTestSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using install::ui::WizardPage;
using testsupport::ScriptedPage;

namespace {

class WizardPageTest : public testsupport::WidgetTest {};

// The maximum width of each case is stated through the label's own font, so the expected lines do
// not depend on which face stands in for the installer's font.
struct WrapCase {
    const char* name;
    QString text;
    std::function<int(const QFontMetrics&)> maxWidth;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WrapCase; failures then show the case name.
void PrintTo(const WrapCase& wrap, std::ostream* out) {
    *out << wrap.name;
}

// Trailing spaces count: the limit for "one two " includes the space after "two", which is why one
// pixel less already pushes "two" to the next line.
int widthOf(const QFontMetrics& metrics, const char* text) {
    return metrics.horizontalAdvance(QString::fromLatin1(text));
}

const int WIDE = 100000;

class WrapLabelTest : public WizardPageTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapLabelTest, RewritesTheTextIntoLines) {
    const WrapCase& wrap = GetParam();
    QLabel label(wrap.text);
    // The font must be set before the limit is computed, since the metrics are taken from
    // label.font().
    label.setFont(install::utils::InstallerResources::font(install::utils::InstallerResources::PLAIN, 13));
    int maxWidth = wrap.maxWidth(QFontMetrics(label.font()));
    WizardPage::wrapLabel(label, maxWidth);
    EXPECT_EQ(label.text().toStdString(), wrap.expected.toStdString());
}

// A word too wide for the limit is never split, and when it comes first a break still precedes it.
// Empty text yields one empty word, but text of spaces alone yields none.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapLabelTest,
    ::testing::Values(
        WrapCase{"AllFit", "one two three", [](auto&) { return WIDE; }, "<html>one two three </html>"},
        WrapCase{"Empty", "", [](auto&) { return WIDE; }, "<html> </html>"},
        WrapCase{"OneWord", "word", [](auto&) { return WIDE; }, "<html>word </html>"},
        WrapCase{"ExactWidthFits", "one two three", [](auto& m) { return widthOf(m, "one two "); },
                 "<html>one two <br>three </html>"},
        WrapCase{"OnePixelLess", "one two three", [](auto& m) { return widthOf(m, "one two ") - 1; },
                 "<html>one <br>two <br>three </html>"},
        WrapCase{"FirstWordTooWide", "enormous word", [](auto& m) { return widthOf(m, "enor"); },
                 "<html><br>enormous <br>word </html>"},
        WrapCase{"WideWordStaysWhole", "a enormous b", [](auto& m) { return widthOf(m, "a b "); },
                 "<html>a <br>enormous <br>b </html>"},
        WrapCase{"AdjacentSpacesKeepAnEmptyWord", "a  b", [](auto&) { return WIDE; }, "<html>a  b </html>"},
        WrapCase{"LeadingSpaceKeepsAnEmptyWord", " a", [](auto&) { return WIDE; }, "<html> a </html>"},
        WrapCase{"TrailingSpacesAreDropped", "a b  ", [](auto&) { return WIDE; }, "<html>a b </html>"},
        WrapCase{"OnlySpacesLeaveNoWord", "   ", [](auto&) { return WIDE; }, "<html></html>"}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(WizardPageTest, AWrappedTextShowsAsPlainLines) {
    QLabel label("alpha beta gamma");
    QFontMetrics metrics(label.font());
    WizardPage::wrapLabel(label, metrics.horizontalAdvance("alpha beta "));
    EXPECT_EQ(label.textFormat(), Qt::AutoText);
    label.adjustSize();
    // Two lines of text: the markup is not shown and the break starts a second line.
    EXPECT_GE(label.sizeHint().height(), 2 * metrics.height());
    // Markup shown literally would need at least this width, so a narrower label proves it was
    // interpreted.
    EXPECT_LT(label.sizeHint().width(), metrics.horizontalAdvance("<html>alpha beta <br>"));
}

TEST_F(WizardPageTest, GetWindowIsNoneOutsideAWindowAndTheTopWindowInside) {
    ScriptedPage page;
    EXPECT_EQ(page.getWindow(), nullptr);
    QWidget window;
    QWidget container(&window);
    page.setParent(&container);
    EXPECT_EQ(page.getWindow(), &window);
    // Locals are destroyed in reverse order, so the container goes first and would delete the
    // page, a stack object, if it were still its child.
    page.setParent(nullptr);
}

TEST_F(WizardPageTest, APageIsAlwaysOfThePageAreasSize) {
    ScriptedPage page;
    EXPECT_EQ(page.sizeHint(), QSize(418, 331));
    // The layout gives the label to the page, which deletes it.
    page.layout()->addWidget(new QLabel("a very long label text that would want a wider page than that"));
    EXPECT_EQ(page.sizeHint(), QSize(418, 331));
    EXPECT_FALSE(page.autoFillBackground());
    EXPECT_TRUE(page.canContinue());
}

} // namespace
