#include "ui/claPrikazySuborov.h"

#include "app/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "model/claZariadenie.h"
#include "model/modCsvIdentifikatorov.h"
#include "platform/HourglassGuard.h"
#include "platform/UiDialogs.h"
#include "ui/modImportKlucov.h"
#include "ui/modSchrankaIdentifikatorov.h"
#include "ui/timPrekresliIdentifikatory.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

namespace {

// The one chosen file of a dialog, or empty when it was cancelled.
QString vybratySubor(const UiDialogs::FileRequest &req, QWidget *okno)
{
    const UiDialogs::FileResult r = UiDialogs::fileDialog(req, okno);
    return r.accepted && !r.files.isEmpty() ? r.files.first() : QString();
}

QString otvorit(const QString &filter, QWidget *okno)
{
    UiDialogs::FileRequest req;
    req.kind = UiDialogs::OpenFile;
    req.initialDir = claPrikazySuborov::PociatocnyAdresar();
    req.filter = filter;
    return vybratySubor(req, okno);
}

QString filterCsv()
{
    return QStringLiteral("CSV (*.csv)|*.csv|") + LokalizujText(QStringLiteral("Všetky súbory"))
           + QStringLiteral(" (*.*)|*.*");
}

void upozornit(const QString &text, QWidget *okno)
{
    UiDialogs::message(text, UiDialogs::Ok, UiDialogs::Exclamation, UiDialogs::None, okno);
}

void oznamit(const QString &text, QWidget *okno)
{
    UiDialogs::message(text, UiDialogs::Ok, UiDialogs::Information, UiDialogs::None, okno);
}

// Saves to the file, or, when it is empty or the save fails, to a name the
// user chooses, as long as the user goes on choosing. navrh is the name the
// dialog proposes.
bool ulozitAleboVybratInyNazov(claZariadenie &z, QString subor, QString navrh, QWidget *okno)
{
    for (;;) {
        if (subor.trimmed().isEmpty()) {
            UiDialogs::FileRequest req;
            req.kind = UiDialogs::SaveFile;
            req.initialDir = AdresarAplikacie;
            req.fileName = navrh;
            req.filter = claZariadenie::FilterSuborov();
            req.defaultSuffix = QStringLiteral("qz.xml");
            // The dialog asks before a file the user chose is overwritten.
            req.overwritePrompt = true;
            subor = vybratySubor(req, okno);
            if (subor.isEmpty())
                return false;
        }
        QString chyba;
        if (z.SaveToFile(subor, &chyba))
            return true;
        upozornit(chyba, okno);
        navrh = subor;
        subor.clear();
    }
}

} // namespace

claPrikazySuborov::claPrikazySuborov(QWidget *okno, timPrekresliIdentifikatory *prekreslenie, QObject *parent)
    : QObject(parent), m_okno(okno), m_prekreslenie(prekreslenie)
{
    setObjectName(QStringLiteral("claPrikazySuborov"));
}

bool claPrikazySuborov::Ulozit(claZariadenie &z, QWidget *okno)
{
    const QString subor = z.FileName();
    if (subor.trimmed().isEmpty())
        return UlozitAko(z, okno);
    if (z.ChangedByAnotherProgram()) {
        const UiDialogs::Answer a = UiDialogs::message(
            LokalizujText(QStringLiteral("Súbor ~!1 medzičasom zmenil iný program. Prepísať ho?"), {subor}),
            UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, okno);
        if (a == UiDialogs::AnswerNo)
            return UlozitAko(z, okno);
        if (a != UiDialogs::AnswerYes)
            return false;
    }
    return ulozitAleboVybratInyNazov(z, subor, subor, okno);
}

bool claPrikazySuborov::UlozitAko(claZariadenie &z, QWidget *okno)
{
    return ulozitAleboVybratInyNazov(z, QString(), z.FileName(), okno);
}

bool claPrikazySuborov::Ulozit()
{
    return Ulozit(*Zariadenie, m_okno);
}

bool claPrikazySuborov::UlozitAko()
{
    return UlozitAko(*Zariadenie, m_okno);
}

QString claPrikazySuborov::PociatocnyAdresar()
{
    const QString subor = Zariadenie->FileName().trimmed();
    return subor.isEmpty() ? AdresarAplikacie : QFileInfo(subor).absolutePath();
}

bool claPrikazySuborov::VolbaDatabazy()
{
    const QString subor = otvorit(claZariadenie::FilterSuborov(), m_okno);
    return !subor.isEmpty() && OtvoritSubor(subor);
}

bool claPrikazySuborov::OtvoritSubor(const QString &subor)
{
    auto novy = std::make_shared<claZariadenie>();
    if (!novy->LoadFile(subor))
        return false;
    Zariadenie = novy;
    m_prekreslenie->Prekreslit(QString());
    return true;
}

void claPrikazySuborov::ImportKlucov()
{
    const QString subor = otvorit(QStringLiteral("*.zm';*.az|*.zm;*.az|")
                                      + LokalizujText(QStringLiteral("Všetky súbory")) + QStringLiteral(" (*.*)|*.*"),
                                  m_okno);
    if (subor.isEmpty())
        return;
    int pocet = 0;
    QString chyba;
    {
        HourglassGuard hodiny;
        pocet = ImportovatKluceZoSuboru(subor, *Zariadenie, &chyba);
        m_prekreslenie->Prekreslit(QString());
    }
    if (!chyba.isEmpty()) {
        upozornit(chyba, m_okno);
        return;
    }
    oznamit(LokalizujText(QStringLiteral("Počet importovaných identifikátorov:")) + QLatin1Char(' ')
                + QString::number(pocet),
            m_okno);
}

void claPrikazySuborov::ImportCsv()
{
    const QString subor = otvorit(filterCsv(), m_okno);
    if (subor.isEmpty())
        return;
    if (ImportovatCsv(subor, *Zariadenie, m_okno) > 0)
        m_prekreslenie->Prekreslit(QString());
}

void claPrikazySuborov::ExportCsv()
{
    UiDialogs::FileRequest req;
    req.kind = UiDialogs::SaveFile;
    req.initialDir = PociatocnyAdresar();
    // The database's name with the spreadsheet's extension.
    QString meno = QFileInfo(Zariadenie->FileName()).fileName();
    if (meno.endsWith(QStringLiteral(".qz.xml"), Qt::CaseInsensitive))
        meno.chop(7);
    if (!meno.isEmpty())
        req.fileName = QFileInfo(Zariadenie->FileName()).dir().filePath(meno + QStringLiteral(".csv"));
    req.filter = filterCsv();
    req.defaultSuffix = QStringLiteral("csv");
    req.overwritePrompt = true;
    const QString subor = vybratySubor(req, m_okno);
    if (subor.isEmpty())
        return;
    QString chyba;
    bool ok = false;
    {
        HourglassGuard hodiny;
        ok = ExportovatCsv(Zariadenie->Identifikatory(), subor, OddelovacCsv(), &chyba);
    }
    if (!ok) {
        upozornit(chyba, m_okno);
        return;
    }
    oznamit(LokalizujText(QStringLiteral("Počet exportovaných identifikátorov:")) + QLatin1Char(' ')
                + QString::number(Zariadenie->Identifikatory().Count()),
            m_okno);
}

void claPrikazySuborov::Kopirovat(const QStringList &kody)
{
    if (kody.isEmpty())
        return;
    QString chyba;
    const QString xml = IdentifikatoryDoXml(Zariadenie->Identifikatory(), kody, &chyba);
    QClipboard *schranka = QGuiApplication::clipboard();
    if (!schranka)
        return;
    schranka->clear();
    schranka->setText(xml);
    if (!chyba.isEmpty())
        upozornit(LokalizujText(chyba), m_okno);
}

void claPrikazySuborov::Vlozit()
{
    QClipboard *schranka = QGuiApplication::clipboard();
    if (!schranka)
        return;
    const QString text = schranka->text();
    if (text.isEmpty())
        return;
    if (VlozitIdentifikatoryZXml(text, *Zariadenie) >= 0)
        m_prekreslenie->Prekreslit(QString());
}
