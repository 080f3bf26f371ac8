#pragma once

#include <QString>
#include <QStringList>

class QLabel;

namespace install::ui {

// The destination pages' sentences name folders and volumes, which may hold "<" or "&". A label
// reads the "<html>" form that wrapLabel makes as markup, so such a name would be taken for a tag
// or an entity. Here the sentence is broken into lines by wrapLabel and then, where it holds any of
// those characters, written again with each line escaped, so that the line breaks are the only
// markup the label sees. A sentence without them keeps wrapLabel's text exactly.
class WrappedSentence {
public:
    WrappedSentence() = delete;

    // Sets the label's text to `text` broken at `maxWidth` pixels in the label's font.
    static void show(QLabel& label, const QString& text, int maxWidth);

private:
    // wrapLabel's text written again with each piece escaped; `words` are the sentence's own.
    static QString escapedLines(const QString& wrapped, const QStringList& words);
};

} // namespace install::ui
