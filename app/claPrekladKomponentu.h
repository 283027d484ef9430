#pragma once

#include <QTranslator>

// Translates the texts that the report component hands to Qt's translation
// under its own context ("claLuReport1_4") through lokalizacia.txt, so the
// component's messages speak the program's language while the component
// links nothing of the program.
class claPrekladKomponentu : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
