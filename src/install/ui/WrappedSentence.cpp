#include "install/ui/WrappedSentence.h"

#include "install/ui/WizardPage.h"

#include <QLabel>
#include <QStringList>

namespace install::ui {

namespace {

const QString HTML_START = QStringLiteral("<html>");
const QString HTML_END = QStringLiteral("</html>");
const QString BREAK = QStringLiteral("<br>");

bool holdsMarkup(const QString& text) {
    return text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>')) ||
           text.contains(QLatin1Char('&'));
}

// Quotes are left as they are: inside a label's text they mean nothing.
QString escaped(const QString& piece) {
    QString out = piece;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

} // namespace

void WrappedSentence::show(QLabel& label, const QString& text, int maxWidth) {
    label.setTextFormat(Qt::RichText);
    label.setText(text);
    WizardPage::wrapLabel(label, maxWidth);
    if (holdsMarkup(text))
        label.setText(escapedLines(label.text(), text.split(QLatin1Char(' '))));
}

QString WrappedSentence::escapedLines(const QString& wrapped, const QStringList& words) {
    // wrapLabel writes each word followed by one blank, with a break before some of them. Walking
    // the sentence's own words tells a break from a word that happens to begin with "<br>": the
    // break is tried first, and only a break followed by the whole word matches it.
    const QString body = wrapped.mid(HTML_START.size(), wrapped.size() - HTML_START.size() - HTML_END.size());
    QString out = HTML_START;
    qsizetype at = 0;
    for (const QString& word : words) {
        const QString piece = word + QLatin1Char(' ');
        if (body.mid(at).startsWith(BREAK + piece)) {
            out += BREAK;
            at += BREAK.size();
        } else if (!body.mid(at).startsWith(piece)) {
            break; // a trailing blank that wrapLabel left out
        }
        out += escaped(piece);
        at += piece.size();
    }
    return out + HTML_END;
}

} // namespace install::ui
