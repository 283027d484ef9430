/*
 * Collects, for each window to be translated, the texts it hands to the localization while it is
 * built and translated. ZoznamOkien holds one static entry per window, mostly from Okno<T>, with
 * the report component translated through prelozitReport. TextyOkien runs each entry's prelozit
 * under ZaznamenatTexty and tags every recorded text with that window's name.
 */
#include "ui/modZoznamOkien.h"

#include "comm/frmKomunikacia.h"
#include "comm/frmNastavenia.h"
#include "comm/frmUrcenieSeriovejLinky.h"
#include "platform/ComponentFactory.h"
#include "ui/frmDennik.h"
#include "ui/frmHladanieExec.h"
#include "ui/frmHladanieMain.h"
#include "ui/frmMain.h"
#include "ui/frmPorovnanieSoZariadenim.h"
#include "ui/frmVlastnostiIdentifikatora.h"
#include "ui/frmVlastnostiZariadenia.h"

namespace {

// The report component's window: its caption and button texts.
QString prelozitReport()
{
    QString chyba;
    TeboComPtr<_claLuReport1_4> report(
        ComponentFactory::create<_claLuReport1_4>(CLSID_claLuReport1_4, IID__claLuReport1_4, &chyba));
    // A failed creation that leaves no message still returns a fixed text, because TextyOkien
    // reports only non-empty messages.
    if (!report)
        return chyba.isEmpty() ? QStringLiteral("the report component could not be created") : chyba;
    LokalizujReport(report.get());
    return QString();
}

} // namespace

const std::vector<OknoNaPreklad> &ZoznamOkien()
{
    // Built once on the first call; later calls return the same list.
    static const std::vector<OknoNaPreklad> okna = {
        Okno<frmMain>(),
        Okno<frmVlastnostiZariadenia>(),
        Okno<frmUrcenieSeriovejLinky>(),
        Okno<frmNastavenia>(),
        Okno<frmKomunikacia>(),
        Okno<frmPorovnanieSoZariadenim>(),
        Okno<frmVlastnostiIdentifikatora>(),
        Okno<frmHladanieMain>(),
        Okno<frmHladanieExec>(),
        Okno<frmDennik>(),
        {QStringLiteral("frmReport"), prelozitReport},
    };
    return okna;
}

QList<TextNaPreklad> TextyOkien(QStringList *chyby)
{
    QList<TextNaPreklad> out;
    for (const OknoNaPreklad &okno : ZoznamOkien()) {
        QString chyba;
        // Texts recorded before a failure are still appended below.
        const QStringList texty = ZaznamenatTexty([&] { chyba = okno.prelozit(); });
        // With a null chyby, failures are dropped silently but their texts are still collected.
        if (!chyba.isEmpty() && chyby)
            *chyby << okno.meno + QStringLiteral(": ") + chyba;
        for (const QString &t : texty)
            out.append({t, okno.meno});
    }
    return out;
}
