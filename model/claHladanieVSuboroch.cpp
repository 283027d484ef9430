#include "model/claHladanieVSuboroch.h"

#include "model/XmlDokument.h"
#include "model/claIdentifikator.h"
#include "model/claZariadenie.h"
#include "platform/BoundedFile.h"
#include "model/modZoznamAdresarov.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cstring>

namespace {
const QString kPripona = QStringLiteral(".qz.xml");

// ASCII letters to lower case, in place.
void malePismena(QByteArray &b)
{
    char *p = b.data();
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        p[i] = char(unsigned(c - 'A') < 26u ? c + 32 : c);
    }
}

bool obsahuje(const QByteArray &b, const char *co, size_t dlzka)
{
    return ::memmem(b.constData(), size_t(b.size()), co, dlzka) != nullptr;
}

// Whether the pair a b occurs; looks for the rarer character (rarer in
// database files) with memchr, which is many times faster than a search
// for a two-character string.
bool obsahujeDvojicu(const QByteArray &b, char a, char c, bool zriedkavejsieJePrve)
{
    const char *p = b.constData();
    const char *koniec = p + b.size();
    const char hladany = zriedkavejsieJePrve ? a : c;
    for (const char *q = p; q < koniec;) {
        const char *n = static_cast<const char *>(std::memchr(q, hladany, size_t(koniec - q)));
        if (!n)
            return false;
        if (zriedkavejsieJePrve ? (n + 1 < koniec && n[1] == c) : (n > p && n[-1] == a))
            return true;
        q = n + 1;
    }
    return false;
}
} // namespace

claHladanieVSuboroch::claHladanieVSuboroch(const QString &kod)
    : m_kod(kod.trimmed().toLower()), m_kodBajty(m_kod.toUtf8())
{
}

bool claHladanieVSuboroch::JeDatabazovySubor(const QString &meno)
{
    // Names from other systems may carry the suffix in capitals.
    return meno.endsWith(kPripona, Qt::CaseInsensitive);
}

void claHladanieVSuboroch::priebeh(const QString &text)
{
    if (Priebeh)
        Priebeh(text);
}

void claHladanieVSuboroch::PrehladatZoznam(const QString &zoznam, const QString &adresarAplikacie)
{
    for (const PolozkaZoznamuAdresarov &p : RozobratZoznamAdresarov(zoznam, adresarAplikacie)) {
        if (m_prerusene)
            return;
        if (QFileInfo(p.cesta).isDir())
            PrehladatAdresar(p.cesta, p.podadresare);
    }
}

void claHladanieVSuboroch::PrehladatAdresar(const QString &adresar, bool podadresare)
{
    if (m_prerusene)
        return;
    const QString cesta = QDir::cleanPath(QDir(adresar).absolutePath());
    priebeh(cesta);
    const QString skutocna = QFileInfo(cesta).canonicalFilePath();
    if (skutocna.isEmpty() || !QFileInfo(skutocna).isDir())
        return; // cannot be entered: skipped silently

    if (!m_suboryHotove.contains(skutocna)) {
        m_suboryHotove.insert(skutocna);
        // The whole listing first, then the files.
        QStringList subory;
        QDirIterator it(cesta, QDir::Files);
        while (it.hasNext()) {
            it.next();
            if (JeDatabazovySubor(it.fileName()))
                subory << it.filePath();
        }
        subory.sort();
        for (const QString &s : subory) {
            if (Udalosti)
                Udalosti();
            if (m_prerusene)
                return;
            PrehladatSubor(s);
        }
    }

    if (!podadresare || m_podadresareHotove.contains(skutocna))
        return;
    m_podadresareHotove.insert(skutocna);
    priebeh(cesta);
    QStringList podadresareZoznam;
    QDirIterator it(cesta, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(QLatin1Char('.')))
            continue;
        podadresareZoznam << it.filePath();
    }
    podadresareZoznam.sort();
    for (const QString &d : podadresareZoznam) {
        if (m_prerusene)
            return;
        PrehladatAdresar(d, true);
    }
}

bool claHladanieVSuboroch::mozeObsahovat(const QString &cesta)
{
    if (m_kodBajty.isEmpty())
        return true;
    const BoundedFile subor = BoundedFile::read(cesta, XmlDokument::MaxFileSize);
    if (!subor.ok())
        return true; // the loader tells why
    m_buffer = subor.data();
    // Text the loader would turn into the code only through markup (character
    // references, comments, CDATA) or another encoding (NUL bytes of UTF-16)
    // is left to the loader.
    if (obsahujeDvojicu(m_buffer, '&', '#', true) || obsahujeDvojicu(m_buffer, '<', '!', false)
        || std::memchr(m_buffer.constData(), 0, size_t(m_buffer.size())) != nullptr)
        return true;
    malePismena(m_buffer);
    return obsahuje(m_buffer, m_kodBajty.constData(), size_t(m_kodBajty.size()));
}

bool claHladanieVSuboroch::PrehladatSubor(const QString &cesta)
{
    ++m_pocetSuborov;
    priebeh(cesta);
    if (!mozeObsahovat(cesta))
        return false;
    claZariadenie zariadenie;
    if (!zariadenie.LoadFile(cesta))
        return false;
    const IdentifikatorPtr id = zariadenie.Identifikatory().Item(m_kod);
    if (!id)
        return false;
    const Nalez n{cesta, id->SuhrnnyPopis()};
    m_nalezy.append(n);
    if (Najdene)
        Najdene(n);
    return true;
}
