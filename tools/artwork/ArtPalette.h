#pragma once

#include <QColor>

namespace tools::artwork {

// The few colours the whole set of artwork shares: parchment and ink for the wizard's frame, crimson
// and gold for the crest, night and ember for the landscape.
struct ArtPalette {
    static QColor parchmentLight() { return {246, 239, 222}; }
    static QColor parchment() { return {234, 222, 196}; }
    static QColor parchmentDark() { return {205, 184, 146}; }
    static QColor sepia() { return {92, 64, 40}; }
    static QColor ink() { return {38, 26, 18}; }

    static QColor crimsonLight() { return {178, 36, 34}; }
    static QColor crimson() { return {122, 18, 20}; }
    static QColor crimsonDeep() { return {62, 8, 12}; }

    static QColor goldLight() { return {250, 226, 150}; }
    static QColor gold() { return {214, 166, 66}; }
    static QColor goldDark() { return {126, 88, 28}; }

    static QColor steelLight() { return {236, 240, 246}; }
    static QColor steel() { return {160, 170, 184}; }
    static QColor steelDark() { return {78, 86, 100}; }

    static QColor night() { return {10, 12, 32}; }
    static QColor dusk() { return {52, 28, 70}; }
    static QColor ember() { return {176, 70, 40}; }
    static QColor glow() { return {236, 150, 74}; }
};

} // namespace tools::artwork
