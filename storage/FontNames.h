#pragma once
// Which installed font a font name stands for.
//
// One font can have several family names: a Japanese font names itself in
// Japanese and in Latin letters ("IPAゴシック" and "IPAGothic"), and the font
// database lists it under the name of the user's language only. A design
// stores the name its font had when it was saved, so a design saved under
// one language names the font by a name the list of another language does
// not show. The font machinery still selects the font by either name; the
// rules here let the font-name popup and the pages find it by either name
// too.

#include <QString>

namespace FontList {

class FontNames {
public:
    virtual ~FontNames() = default;
    // The installed family a font name selects, by its plain name in the
    // font list of this run (the font database's name for the user's
    // language, without a foundry tag); empty when no installed family has
    // that name. Names are compared as the font machinery compares them.
    virtual QString installedFamily(const QString& name) const = 0;
};

// The font database's answer, kept per name for the run (the installed
// fonts are read once per run, as the font list is). Use on the main thread.
const FontNames& systemFontNames();

// Whether two font names stand for the same font: the same text, or two
// names of one installed family.
bool sameFont(const QString& a, const QString& b, const FontNames& names = systemFontNames());

} // namespace FontList
