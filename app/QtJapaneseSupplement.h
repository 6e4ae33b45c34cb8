#pragma once
// Japanese for the texts of Qt's own dialogs that Qt's Japanese catalogue
// (qtbase_ja.qm) leaves in English: in the print dialog the page choice
// "Pages" and the double-sided printing box, the printer properties'
// "Advanced" tab and its conflict notices, and the kinds the file dialogs
// give folders and drives ("Folder", whose context Qt 6 renamed, so the
// catalogue's older entry no longer matches).
//
// It answers only the exact context and source texts in its table and
// nothing else. App installs it before Qt's catalogue: QCoreApplication asks
// the translator installed last first, so Qt's catalogue keeps every text it
// has, and this one is asked only where the catalogue has nothing.

#include <QTranslator>

namespace app {

class QtJapaneseSupplement : public QTranslator {
public:
    explicit QtJapaneseSupplement(QObject* parent = nullptr);

    // The disambiguation and the plural count are not looked at: within
    // these contexts each source text has one meaning.
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace app
