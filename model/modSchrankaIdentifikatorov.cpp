/*
 * Moves identifiers between the database and clipboard text, in both directions.
 * IdentifikatoryDoXml writes each requested identifier as an Id element under one root.
 * VlozitIdentifikatoryZXml reads such text back and adds each element through the collection's
 * Add. SpravaVlozenia words the two counts it reports.
 */
#include "model/modSchrankaIdentifikatorov.h"

#include "model/XmlDokument.h"
#include "model/claIdentifikator.h"
#include "model/claZariadenie.h"
#include "model/colKolekciaIdentifikatorov.h"
#include "platform/modLokalizacia2_0.h"

namespace {
const QString kKoren = QStringLiteral("Identifikatory");
}

QString IdentifikatoryDoXml(const colKolekciaIdentifikatorov &identifikatory, const QStringList &kody, QString *chyba)
{
    XmlDokument doc;
    XmlUzol koren = doc.createElement(kKoren);
    for (const QString &kod : kody) {
        QString e;
        // The lookup uses the lower-cased code, so the caller may pass codes in any case.
        const IdentifikatorPtr id = identifikatory.Item(kod.toLower(), &e);
        if (!id) {
            if (chyba)
                *chyba = e;
            continue;
        }
        XmlUzol elem = doc.createElement(QStringLiteral("Id"));
        id->SaveToXmlElem(doc, elem);
        koren.appendChild(elem);
    }
    doc.appendChild(koren);
    return doc.xml();
}

int VlozitIdentifikatoryZXml(const QString &text, claZariadenie &zariadenie, int *uzExistujuce)
{
    if (uzExistujuce)
        *uzExistujuce = 0;
    if (text.isEmpty() || text.size() > MaxDlzkaSchrankyIdentifikatorov)
        return -1;
    // Plain text is told from XML without parsing it.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // Only text whose first non-blank character is '<' or a byte order mark reaches the parser, so
    // ordinary pasted text returns -1 cheaply: "  hello" skips two blanks, finds 'h' and stops.
    if (i >= text.size() || (text.at(i) != QLatin1Char('<') && text.at(i) != QChar(0xFEFF)))
        return -1;

    XmlDokument doc;
    if (!doc.loadXML(text))
        return -1;
    const XmlUzol koren = doc.selectSingleNode(kKoren);
    if (koren.isNull())
        return -1;

    int pridane = 0;
    colKolekciaIdentifikatorov &kolekcia = zariadenie.Identifikatory();
    for (XmlUzol e = koren.firstChild(); !e.isNull(); e = e.nextSibling()) {
        if (!e.isElement())
            continue;
        claIdentifikator id;
        id.ParseXml(e); // a field that cannot be read keeps its default
        if (id.KodIdentifikatoraLCase().isEmpty())
            continue;
        // A false return from Add is counted in *uzExistujuce. Only the fields listed here are
        // taken from the parsed element.
        if (kolekcia.Add(id.KodIdentifikatoraLCase(), id.FlagStrateny(), id.PoradoveCisloPreDanePriezvisko(),
                         id.CisloBytuKancelarie(), id.Poschodie(), id.Poznamky(), id.Meno(), id.Priezvisko())) {
            ++pridane;
            zariadenie.setZmenyBoli(true);
        } else if (uzExistujuce) {
            ++*uzExistujuce;
        }
    }
    return pridane;
}

QString SpravaVlozenia(int pridane, int uzExistujuce)
{
    return LokalizujText(QStringLiteral("Počet vložených identifikátorov:")) + QLatin1Char(' ')
           + QString::number(pridane) + kCrLf
           + LokalizujText(QStringLiteral("Počet preskočených identifikátorov, ktoré už existujú:"))
           + QLatin1Char(' ') + QString::number(uzExistujuce);
}
