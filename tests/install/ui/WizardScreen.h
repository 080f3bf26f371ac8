#pragma once

// The installer's main window as a user sees it on the screen: where it is, which step its wizard
// marks as current, which of the bundle's pictures its page shows, and where to click.

#include "DesktopDriver.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class WizardScreen {
public:
    static constexpr int WIZARD_WIDTH = 620;
    static constexpr int WIZARD_HEIGHT = 418;
    static inline const QRect PAGE_AREA{181, 37, 418, 331};
    static constexpr int STEP_COUNT = 5;

    // The pictures come from the resource folder of the bundle under test.
    explicit WizardScreen(const std::string& resources)
        : background_(QImage(QString::fromStdString(resources + "/background.jpg"))
                          .convertToFormat(QImage::Format_RGB32)),
          currentMarker_(QString::fromStdString(resources + "/bluedot.png")) {}

    // Waits for the main window to be on the screen; answers whether it came.
    bool findMainWindow(int seconds) {
        return DesktopDriver::waitUntil(
            [this] {
                auto windows = DesktopDriver::windowsNamed("Vorn II 1.8.0 Installer");
                if (windows.size() != 1)
                    return false;
                auto geometry = DesktopDriver::geometryOf(windows[0]);
                if (!geometry || geometry->width() != WIZARD_WIDTH)
                    return false;
                window_ = windows[0];
                geometry_ = *geometry;
                return true;
            },
            seconds);
    }

    DesktopDriver::WindowId window() const { return window_; }
    // The window's contents on the screen: the menu bar, then the wizard.
    const QRect& geometry() const { return geometry_; }
    // The wizard's top-left corner on the screen, below the menu bar.
    QPoint wizardOrigin() const { return {geometry_.x(), geometry_.bottom() + 1 - WIZARD_HEIGHT}; }
    QPoint at(int x, int y) const { return wizardOrigin() + QPoint(x, y); }

    QPoint continueButton() const { return at(557, 392); }
    void clickContinue() const { DesktopDriver::click(continueButton()); }
    void clickGoBack() const { DesktopDriver::click(at(457, 392)); }
    // The installation type in row 0, 1 or 2 of the type page.
    void clickChoice(int row) const {
        DesktopDriver::click(at(PAGE_AREA.x() + 60, PAGE_AREA.y() + 1 + 55 + 110 * row));
    }

    // The step whose marker is the current one; none when no marker shows as current.
    std::optional<int> shownStep(const QImage& screen) const {
        for (int step = 0; step < STEP_COUNT; ++step) {
            const QPoint spot(23, 63 + 25 * step);
            QImage expected = background_.copy(QRect(spot, currentMarker_.size()));
            QPainter painter(&expected);
            painter.drawImage(0, 0, currentMarker_);
            painter.end();
            if (matches(screen, expected, wizardOrigin() + spot, nullptr))
                return step;
        }
        return std::nullopt;
    }

    // Whether the page shows `picture` (drawn over the page's white) anywhere within the page area.
    bool pageShows(const QImage& screen, const QImage& picture) const {
        const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
        const QRect area = PAGE_AREA.translated(wizardOrigin());
        for (int y = area.top(); y + source.height() <= area.bottom() + 1; ++y)
            for (int x = area.left(); x + source.width() <= area.right() + 1; ++x)
                if (matches(screen, source, QPoint(x, y), &sampled(source)))
                    return true;
        return false;
    }

    // The window and whatever dialog stands over it, cut out of the screen.
    QImage windowShot(const QImage& screen, const std::optional<QRect>& dialog = std::nullopt) const {
        QRect region = geometry_;
        if (dialog)
            region = region.united(*dialog);
        return screen.copy(region.adjusted(-12, -12, 12, 12).intersected(screen.rect()));
    }

private:
    // Pixels of a picture worth testing first: a spread of its opaque ones.
    const std::vector<QPoint>& sampled(const QImage& picture) const {
        if (samplesFor_ != picture.cacheKey()) {
            samples_.clear();
            for (int y = 0; y < picture.height(); y += 7)
                for (int x = 0; x < picture.width(); x += 7)
                    if (qAlpha(picture.pixel(x, y)) == 255)
                        samples_.push_back({x, y});
            samplesFor_ = picture.cacheKey();
        }
        return samples_;
    }

    // The opaque pixels of `expected` agree, within a small tolerance, with the screen at `at`;
    // `first`, when given, are tried before the rest.
    static bool matches(const QImage& screen, const QImage& expected, QPoint at,
                        const std::vector<QPoint>* first) {
        if (!screen.rect().contains(QRect(at, expected.size())))
            return false;
        auto agrees = [&](int x, int y) {
            const QRgb want = expected.pixel(x, y);
            if (qAlpha(want) != 255)
                return true;
            const QRgb got = screen.pixel(at.x() + x, at.y() + y);
            return std::abs(qRed(got) - qRed(want)) <= 8 && std::abs(qGreen(got) - qGreen(want)) <= 8 &&
                   std::abs(qBlue(got) - qBlue(want)) <= 8;
        };
        if (first)
            for (const QPoint& p : *first)
                if (!agrees(p.x(), p.y()))
                    return false;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (!agrees(x, y))
                    return false;
        return true;
    }

    QImage background_;
    QImage currentMarker_;
    DesktopDriver::WindowId window_ = 0;
    QRect geometry_;
    mutable std::vector<QPoint> samples_;
    mutable qint64 samplesFor_ = -1;
};

} // namespace testsupport
