/*
 * Reads and writes key files in the Flipper iButton text format. PrecitatIbtn parses one file's
 * bytes into a lower-case code and an owner. NacitatIbtn runs it over each chosen file, applies
 * the code check and the duplicate test against the database and the files accepted earlier in the
 * same call, and gathers new identifiers and skipped files; ImportovatIbtn shows the summary and
 * adds them on Yes. ZostavitIbtn and NazovSuboruIbtn give an identifier's file content and name,
 * which ExportovatIbtn writes as one file per identifier without replacing any file.
 */
#include "model/modKluceIbtn.h"

#include "model/claZariadenie.h"
#include "model/modDowCRC.h"
#include "platform/BoundedFile.h"
#include "platform/NaPreklad.h"
#include "platform/UiDialogs.h"
#include "platform/modLokalizacia2_0.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

namespace {

constexpr int kMaxVypisanych = 20;
const QLatin1String kPripona(".ibtn");
const QLatin1String kTypSuboru("Flipper iButton key");
const QLatin1String kVlastnik("Owner:");
// Owner part of an exported file name: enough to tell owners apart.
constexpr qsizetype kMaxDlzkaVlastnikaVNazve = 80;

// A failed parse is marked by an empty code; riadok is the 1-based line at fault, or 0 when no
// single line is.
KlucIbtn chyba(int riadok, const QString &dovod)
{
    KlucIbtn k;
    k.riadok = riadok;
    k.chyba = dovod;
    return k;
}

// "01 A5 4D CA 18 25 00 07" -> "01a54dca18250007"; empty when it is not
// exactly 8 bytes of two hexadecimal digits.
QString kodZBajtov(const QString &hodnota)
{
    // Runs of blanks between bytes are allowed, but a tab is no separator, so "01\tA5 ..." fails.
    // Mixed case is accepted and the result is lower case.
    const QStringList bajty = hodnota.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (bajty.size() != 8)
        return QString();
    QString kod;
    for (const QString &b : bajty) {
        if (b.size() != 2)
            return QString();
        for (QChar c : b) {
            const char16_t u = c.unicode();
            if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
                return QString();
        }
        kod += b.toLower();
    }
    return kod;
}

// Control characters would break the one-line comment or a file name.
QString bezRiadiacich(const QString &text)
{
    QString t;
    t.reserve(text.size());
    // simplified then folds the runs of blanks this leaves into one and trims the ends:
    // "Novák\r\nJán" gives "Novák Ján".
    for (QChar c : text)
        t += (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                 ? QLatin1Char(' ')
                 : c;
    return t.simplified();
}

QString vlastnikId(const claIdentifikator &id)
{
    return bezRiadiacich(id.Priezvisko() + QLatin1Char(' ') + id.Meno());
}

} // namespace

KlucIbtn PrecitatIbtn(const QByteArray &data)
{
    // Decodes the whole buffer at once after dropping a leading UTF-8 byte order mark. An invalid
    // UTF-8 sequence or a NUL character means the bytes are not taken as text.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data);
    if (utf8.hasError() || text.contains(QChar(0)))
        return chyba(0, LokalizujText(QStringLiteral("Súbor nie je text kľúča iButton")));

    // "Key: value" pairs in file order, with their lines.
    struct Par {
        QString kluc, hodnota;
        int riadok;
    };
    std::vector<Par> pary;
    QString vlastnik;
    // Splitting on LF and trimming each line also drops the CR of CR LF line ends. Blank lines are
    // ignored, and line numbers stay 1-based.
    const QStringList riadky = text.split(QLatin1Char('\n'));
    for (int i = 0; i < riadky.size(); ++i) {
        const QString r = riadky[i].trimmed();
        if (r.isEmpty())
            continue;
        if (r.startsWith(QLatin1Char('#'))) {
            const QString poznamka = r.mid(1).trimmed();
            // Only the first "Owner:" comment counts, matched in any case; other comments are
            // ignored.
            if (vlastnik.isEmpty() && poznamka.startsWith(kVlastnik, Qt::CaseInsensitive))
                vlastnik = bezRiadiacich(poznamka.mid(kVlastnik.size()));
            continue;
        }
        const qsizetype dvojbodka = r.indexOf(QLatin1Char(':'));
        // A colon at position 0 means an empty key and is refused like a line without a colon.
        // Only the first colon splits, so "Rom Data: 01 ..." keeps everything after it as the
        // value.
        if (dvojbodka <= 0)
            return chyba(i + 1, LokalizujText(QStringLiteral("Riadok nemá tvar \"Kľúč: hodnota\"")));
        pary.push_back({r.left(dvojbodka).trimmed(), r.mid(dvojbodka + 1).trimmed(), i + 1});
    }
    // The first pair must be the file type and the second the version; the keys after them may
    // come in any order.
    if (pary.empty() || pary[0].kluc != QLatin1String("Filetype") || pary[0].hodnota != kTypSuboru)
        return chyba(pary.empty() ? 0 : pary[0].riadok,
                     LokalizujText(QStringLiteral("Chýba úvodný riadok \"Filetype: Flipper iButton key\"")));
    if (pary.size() < 2 || pary[1].kluc != QLatin1String("Version"))
        return chyba(pary.size() < 2 ? 0 : pary[1].riadok, LokalizujText(QStringLiteral("Chýba riadok \"~!1\""), {QStringLiteral("Version")}));
    const QString verzia = pary[1].hodnota;
    if (verzia != QLatin1String("1") && verzia != QLatin1String("2"))
        return chyba(pary[1].riadok, LokalizujText(QStringLiteral("Nepodporovaná verzia súboru: ~!1"), {verzia}));

    // The first of two equal keys counts.
    const auto najst = [&pary](const char *kluc) -> const Par * {
        for (size_t i = 2; i < pary.size(); ++i)
            if (pary[i].kluc == QLatin1String(kluc))
                return &pary[i];
        return nullptr;
    };
    // Version 1 names the type "Key type" with the value "Dallas" and the bytes "Data"; version 2
    // uses "Protocol", "DS1990" and "Rom Data".
    const bool v1 = verzia == QLatin1String("1");
    const char *klucTypu = v1 ? "Key type" : "Protocol";
    const char *klucUdajov = v1 ? "Data" : "Rom Data";
    const Par *typ = najst(klucTypu);
    if (!typ)
        return chyba(0, LokalizujText(QStringLiteral("Chýba riadok \"~!1\""), {QLatin1String(klucTypu)}));
    if (typ->hodnota != QLatin1String(v1 ? "Dallas" : "DS1990"))
        return chyba(typ->riadok,
                     LokalizujText(QStringLiteral("Kľúč typu ~!1 nie je 1-Wire kľúč dverí"), {typ->hodnota}));
    const Par *udaje = najst(klucUdajov);
    if (!udaje)
        return chyba(0, LokalizujText(QStringLiteral("Chýba riadok \"~!1\""), {QLatin1String(klucUdajov)}));
    KlucIbtn k;
    k.kod = kodZBajtov(udaje->hodnota);
    if (k.kod.isEmpty())
        return chyba(udaje->riadok,
                     LokalizujText(QStringLiteral("Údaje kľúča nie sú 8 bajtov v šestnástkovej sústave oddelených medzerou")));
    k.vlastnik = vlastnik;
    return k;
}

VysledokIbtn NacitatIbtn(const QStringList &subory, const colKolekciaIdentifikatorov &databaza)
{
    VysledokIbtn v;
    // Codes accepted so far in this call, so two files with one code add it once: the second file
    // is skipped, naming the first.
    QHash<QString, IdentifikatorPtr> prijate;
    for (const QString &subor : subory) {
        const auto preskocit = [&](const QString &kod, const QString &dovod) {
            v.preskocene.push_back({subor, kod, dovod});
        };
        // A file over kIbtnMaxVelkost, or one that cannot be read, is skipped with the translated
        // reason from BoundedFile.
        const BoundedFile f = BoundedFile::read(subor, kIbtnMaxVelkost);
        if (!f.ok()) {
            preskocit(QString(), LokalizujText(f.reason()));
            continue;
        }
        const KlucIbtn k = PrecitatIbtn(f.data());
        if (k.kod.isEmpty()) {
            preskocit(QString(), k.riadok > 0 ? LokalizujText(QStringLiteral("Riadok ~!1:"), {k.riadok})
                                                      + QLatin1Char(' ') + k.chyba
                                              : k.chyba);
            continue;
        }
        const QString d = ChybaIdentifikatora(k.kod);
        if (!d.isEmpty()) {
            preskocit(k.kod, d);
            continue;
        }
        // The database is looked up first, then the earlier files of this call, both by the
        // lower-case code that kodZBajtov returns.
        IdentifikatorPtr existujuci = databaza.Item(k.kod);
        if (!existujuci)
            existujuci = prijate.value(k.kod);
        if (existujuci) {
            preskocit(k.kod, LokalizujText(QStringLiteral("Už existuje identifikátor s takýmto kódom"))
                                 + QStringLiteral(": ") + existujuci->SuhrnnyPopis());
            continue;
        }
        auto id = std::make_shared<claIdentifikator>();
        id->setKodIdentifikatoraLCase(k.kod);
        // Without an owner comment, the file name serves, with ".ibtn" taken off in any case:
        // "Novak.IBTN" gives "Novak".
        QString priezvisko = k.vlastnik;
        if (priezvisko.isEmpty()) {
            priezvisko = QFileInfo(subor).fileName();
            if (priezvisko.endsWith(kPripona, Qt::CaseInsensitive))
                priezvisko.chop(kPripona.size());
            priezvisko = bezRiadiacich(priezvisko);
        }
        id->setPriezvisko(priezvisko);
        prijate.insert(k.kod, id);
        v.nove.push_back(id);
    }
    return v;
}

namespace {

// Lists at most kMaxVypisanych entries as "file: code - reason" lines, with the code part only
// when it is known, then one translated line counting the rest; dalsie is that line's text, with
// ~!1 for the count.
QString zoznamPreskocenych(const std::vector<PreskocenySuborIbtn> &preskocene, const char *dalsie)
{
    QString t;
    const size_t n = preskocene.size();
    for (size_t i = 0; i < n && i < size_t(kMaxVypisanych); ++i) {
        const PreskocenySuborIbtn &p = preskocene[i];
        t += kCrLf + p.subor + QStringLiteral(": ");
        if (!p.kod.isEmpty())
            t += p.kod + QStringLiteral(" - ");
        t += p.dovod;
    }
    if (n > size_t(kMaxVypisanych))
        t += kCrLf + LokalizujText(QString::fromUtf8(dalsie), {int(n - kMaxVypisanych)});
    return t;
}

} // namespace

QString SuhrnIbtn(const VysledokIbtn &vysledok)
{
    return LokalizujText(QStringLiteral("Počet identifikátorov na pridanie:")) + QLatin1Char(' ')
           + QString::number(vysledok.nove.size()) + kCrLf
           + LokalizujText(QStringLiteral("Počet preskočených súborov:")) + QLatin1Char(' ')
           + QString::number(vysledok.preskocene.size())
           + zoznamPreskocenych(vysledok.preskocene, NA_PREKLAD("... a ďalšie preskočené súbory: ~!1"));
}

int PridatZIbtn(const VysledokIbtn &vysledok, claZariadenie &zariadenie)
{
    return zariadenie.PridatNove(vysledok.nove);
}

int ImportovatIbtn(const QStringList &subory, claZariadenie &zariadenie, QWidget *parent, VysledokIbtn *precitane)
{
    VysledokIbtn vlastny;
    // Reading goes into the caller's result when one is given, so it stays available after the
    // dialog.
    VysledokIbtn &v = precitane ? *precitane : vlastny;
    {
        // The busy indicator covers reading only and ends before any dialog opens.
        UiDialogs::Busy hodiny;
        v = NacitatIbtn(subory, zariadenie.Identifikatory());
    }
    const QString suhrn = SuhrnIbtn(v);
    if (v.nove.empty()) {
        UiDialogs::message(suhrn, UiDialogs::Ok, v.preskocene.empty() ? UiDialogs::Information : UiDialogs::Exclamation,
                           UiDialogs::None, parent);
        return 0;
    }
    // No is the default answer, and No and Cancel both add nothing and return 0.
    const UiDialogs::Answer a =
        UiDialogs::message(suhrn + kCrLf + kCrLf + LokalizujText(QStringLiteral("Pridať identifikátory do databázy?")),
                           UiDialogs::YesNoCancel, UiDialogs::Question, UiDialogs::AnswerNo, parent);
    if (a != UiDialogs::AnswerYes)
        return 0;
    return PridatZIbtn(v, zariadenie);
}

QByteArray ZostavitIbtn(const claIdentifikator &id)
{
    const QString kod = id.KodIdentifikatoraLCase().toUpper();
    QStringList bajty;
    // Pairs of characters become the space-separated bytes; a last lone character is left out.
    for (qsizetype i = 0; i + 1 < kod.size(); i += 2)
        bajty << kod.mid(i, 2);
    // The file is always written as version 2, which PrecitatIbtn reads back: the owner comment
    // returns the surname and first name joined as one surname.
    QString t = QStringLiteral("Filetype: Flipper iButton key\nVersion: 2\n");
    const QString vlastnik = vlastnikId(id);
    if (!vlastnik.isEmpty())
        t += QStringLiteral("# ") + kVlastnik + QLatin1Char(' ') + vlastnik + QLatin1Char('\n');
    t += QStringLiteral("Protocol: DS1990\nRom Data: ") + bajty.join(QLatin1Char(' ')) + QLatin1Char('\n');
    return t.toUtf8();
}

QString NazovSuboruIbtn(const claIdentifikator &id)
{
    QString vlastnik;
    // Slashes would make a folder path, so they become underscores.
    for (QChar c : vlastnikId(id))
        vlastnik += (c == QLatin1Char('/') || c == QLatin1Char('\\')) ? QLatin1Char('_') : c;
    vlastnik = vlastnik.left(kMaxDlzkaVlastnikaVNazve).trimmed();
    // No hidden file, no "." or "..".
    while (vlastnik.startsWith(QLatin1Char('.')))
        vlastnik.remove(0, 1);
    QString kod;
    for (QChar c : id.KodIdentifikatoraLCase())
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            kod += c;
    // Owner and code are joined by a blank, either stands alone when the other is empty, and "_"
    // is used when both are: owner "Novák Ján" and code "01a5..." give "Novák Ján 01a5....ibtn".
    const QString zaklad = vlastnik.isEmpty() ? kod : kod.isEmpty() ? vlastnik : vlastnik + QLatin1Char(' ') + kod;
    return (zaklad.isEmpty() ? QStringLiteral("_") : zaklad) + kPripona;
}

VysledokExportuIbtn ExportovatIbtn(const std::vector<IdentifikatorPtr> &identifikatory, const QString &adresar)
{
    VysledokExportuIbtn v;
    const QDir dir(adresar);
    for (const IdentifikatorPtr &id : identifikatory) {
        const QString subor = dir.filePath(NazovSuboruIbtn(*id));
        const auto preskocit = [&](const QString &dovod) {
            v.preskocene.push_back({subor, id->KodIdentifikatoraLCase(), dovod});
        };
        // A code that fails the check is never written, so each written file holds 8 hex bytes
        // that pass it.
        const QString d = ChybaIdentifikatora(id->KodIdentifikatoraLCase());
        if (!d.isEmpty()) {
            preskocit(d);
            continue;
        }
        QFile f(subor);
        // NewOnly: a file of that name, or one created meanwhile, stays.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // QFileInfo::exists is false for a link whose target is missing, so isSymLink also
            // counts such a link as an existing name. Two identifiers that give the same file name
            // also end here, and the second one is skipped.
            preskocit(QFileInfo::exists(subor) || QFileInfo(subor).isSymLink()
                          ? LokalizujText(QStringLiteral("Súbor už existuje, neprepíše sa"))
                          : f.errorString());
            continue;
        }
        const QByteArray data = ZostavitIbtn(*id);
        // A short write or a failed flush leaves a partial file, which is closed and removed so
        // that no broken key file stays.
        if (f.write(data) != data.size() || !f.flush()) {
            const QString dovod = f.errorString();
            f.close();
            f.remove();
            preskocit(dovod);
            continue;
        }
        f.close();
        v.zapisane << subor;
    }
    return v;
}

QString SuhrnExportuIbtn(const VysledokExportuIbtn &vysledok)
{
    QString t = LokalizujText(QStringLiteral("Počet exportovaných identifikátorov:")) + QLatin1Char(' ')
                + QString::number(vysledok.zapisane.size());
    if (vysledok.preskocene.empty())
        return t;
    return t + kCrLf + LokalizujText(QStringLiteral("Počet nezapísaných identifikátorov:")) + QLatin1Char(' ')
           + QString::number(vysledok.preskocene.size())
           + zoznamPreskocenych(vysledok.preskocene, NA_PREKLAD("... a ďalšie nezapísané identifikátory: ~!1"));
}
