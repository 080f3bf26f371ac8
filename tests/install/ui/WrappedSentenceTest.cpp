/*
 * Holds WrappedSentence::show to what WizardPage::wrapLabel does with the same sentence at the
 * same width. A sentence without markup characters must give identical label text; one with them
 * must break into as many lines and still read as written. The fixture's label receives the
 * sentence, while a throwaway label in the same font supplies the reference.
 */
#include "install/ui/WrappedSentence.h"
#include "install/ui/WizardPage.h"

#include "DestinationFixtures.h"
#include "WidgetTestSupport.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

using install::ui::WizardPage;
using install::ui::WrappedSentence;

namespace {

class WrappedSentenceTest : public testsupport::WidgetTest {
protected:
    // What wrapLabel itself makes of the text in the same font.
    QString wrappedByWrapLabel(const QString& text, int width) {
        QLabel reference(text);
        reference.setFont(label.font());
        WizardPage::wrapLabel(reference, width);
        return reference.text();
    }

    // The text a reader sees, as the label's rich text renders it.
    static QString rendered(const QLabel& label) {
        QTextDocument document;
        document.setHtml(label.text());
        return document.toPlainText();
    }

    QLabel label;
};

TEST_F(WrappedSentenceTest, SentenceWithoutMarkupCharactersIsWrapLabelsTextExactly) {
    const QString sentence =
        "You have chosen to update Vorn II in the folder \"Games\" on the volume \"Data\".";
    WrappedSentence::show(label, sentence, 200);
    EXPECT_EQ(label.text(), wrappedByWrapLabel(sentence, 200));
    // More than one line proves that a width of 200 really forces a break, so the equality above
    // does not merely compare two unwrapped texts.
    EXPECT_GT(testsupport::shownLines(label), 1);
    EXPECT_EQ(label.textFormat(), Qt::RichText);
}

TEST_F(WrappedSentenceTest, NamesWithMarkupCharactersShowAsWrittenWithTheSameBreaks) {
    const QFontMetrics metrics(label.font());
    // A width that lets "<b>Maps" end the first line, so that the break lands next to markup.
    const QString firstLine = "You have chosen to update Vorn II in the folder \"<b>Maps ";
    const int width = metrics.horizontalAdvance(firstLine);
    for (const QString& name : {QString("<b>Maps & <i>Mods</i>"), QString("Tom &amp; Jerry"),
                                QString("<br>odd <br><br>names"), QString("<img src=\"/etc/x\">")}) {
        SCOPED_TRACE(name.toStdString());
        const QString sentence =
            "You have chosen to update Vorn II in the folder \"" + name + "\" on the volume \"Data\".";
        WrappedSentence::show(label, sentence, width);
        const QString expected = wrappedByWrapLabel(sentence, width);
        // A name may hold "<br>" itself, so those are subtracted and only the breaks added by
        // wrapping count. With three in the name and five in the wrapped text, 5 - 3 + 1 gives
        // three lines.
        EXPECT_EQ(testsupport::shownLines(label),
                  static_cast<int>(expected.count("<br>")) - static_cast<int>(sentence.count("<br>")) + 1)
            << "breaks where wrapLabel breaks";
        QString lines = rendered(label);
        // Once the line breaks are removed, the sentence must be whole, spaces at the breaks
        // included; one space follows its end.
        EXPECT_EQ(lines.remove(QChar('\n')).remove(QChar(QChar::LineSeparator)), sentence + " ");
    }
}

} // namespace
