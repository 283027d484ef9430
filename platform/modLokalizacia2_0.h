#pragma once

#include <QLocale>
#include <QString>
#include <QVariantList>

#include <functional>

struct _claLuReport1_4;

// Translation of the program's Slovak texts through lokalizacia.txt. A
// missing file leaves the texts in Slovak; a file that cannot be taken (not
// a regular file, too large, unreadable) does too and returns false with the
// message naming it in *chyba.
bool NacitajLokalizaciu(const QString &path, QString *chyba = nullptr);
// Translates, turns "~@" into CR LF and puts the parameters in place of
// "~!1", "~!2", ... Numbers are written with the regional decimal separator.
QString LokalizujText(const QString &text, const QVariantList &params = {});
// The report component's window caption and button texts.
void LokalizujReport(_claLuReport1_4 *report);

// The line break between the parts of a message.
extern const QString kCrLf;

// A message about a file: the translated text, the path and, where given,
// the reason, one a line.
QString SpravaSuboru(const char *text, const QString &subor);
QString SpravaSuboru(const char *text, const QString &subor, const QString &dovod);

// The loaded text (CR LF + file + CR LF), empty when none is loaded.
QString LokalizacnyText();

// The regional settings numbers are shown in: the user's; where the system
// has none (the C locale), those of the program's language (Slovak, or
// English when a translation is loaded).
QLocale MiestneNastavenia();
// A count with its thousands grouped as the regional settings group them
// ("1 027" in Slovak, "1,027" in English).
QString CisloSoSkupinami(qint64 n);
// A number with a fixed count of decimals and the regional separator.
QString CisloSDesatinami(double hodnota, int desatinne);

// Looks the text up in a table in the loaded form (CR LF + file content +
// CR LF); the text itself when it has no (non-empty) translation there.
QString PrelozitPodlaTabulky(const QString &tabulka, const QString &text);
// The table of a localization file in the loaded form; empty when the file
// is missing or unreadable.
QString NacitatTabulkuPrekladu(const QString &path);

// NA_PREKLAD("...") marks a text that reaches LokalizujText later.
#include "platform/NaPreklad.h"

// Receives every non-empty text handed to LokalizujText, before translation
// (the list of texts to translate); an empty function stops it.
void NastavitZaznamnikTextov(std::function<void(const QString &)> zaznamnik);
