#pragma once

#include <QString>

#include <cstdint>

namespace install::ui {

class InstallProgressPage;

// One change of the installation page's labels or bar, made on the worker thread and carried to the
// interface thread, which alone may touch the widgets.
class ProgressPageUpdate {
public:
    static constexpr int STATUS = 1;   // the status line := text
    static constexpr int TITLE = 2;    // the title line := text
    static constexpr int PROGRESS = 3; // the bar's value := number
    static constexpr int TOTAL = 4;    // the bar becomes determinate, its maximum := number, its
                                       // value held within the new range

    // The page must outlive the update; posting it with the page as context drops it with the page.
    ProgressPageUpdate(InstallProgressPage& page, int kind, std::int32_t number, QString text);

    // On the interface thread. A kind other than the four above changes nothing.
    void run() const;

    int kind() const { return kind_; }
    std::int32_t number() const { return number_; }
    const QString& text() const { return text_; }

private:
    InstallProgressPage* page_;
    int kind_;
    std::int32_t number_;
    QString text_;
};

} // namespace install::ui
