#include "model/claHladanieVSuboroch.h"

#include "model/XmlDokument.h"
#include "model/claIdentifikator.h"
#include "model/claZariadenie.h"
#include "platform/BoundedFile.h"
#include "model/modZoznamAdresarov.h"

#include "platform/FileDescriptor.h"
#include "platform/TerminalText.h"
#include "platform/modLokalizacia2_0.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const QByteArray bajty = QFile::encodeName(cesta);
    const int fd = ::open(bajty.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // cannot be entered: skipped silently
    prehladat(fd, bajty, podadresare);
}

namespace {

struct Polozka {
    QString text; // the name as text, for the order
    QByteArray meno;
};

// The order of a listing: by the names as text, as they are shown.
void zoradit(std::vector<Polozka> &polozky)
{
    std::sort(polozky.begin(), polozky.end(), [](const Polozka &a, const Polozka &b) {
        const int c = a.text.compare(b.text);
        return c != 0 ? c < 0 : a.meno < b.meno;
    });
}

QByteArray spojit(const QByteArray &adresar, const QByteArray &meno)
{
    return adresar.endsWith('/') ? adresar + meno : adresar + '/' + meno;
}

} // namespace

void claHladanieVSuboroch::prehladat(int adresar, const QByteArray &cesta, bool podadresare)
{
    const FileDescriptor fd(adresar);
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0)
        return;
    const Identita identita(quint64(st.st_dev), quint64(st.st_ino));
    const bool subory = !m_suboryHotove.contains(identita);
    podadresare = podadresare && !m_podadresareHotove.contains(identita);
    if (!subory && !podadresare)
        return;

    // The whole listing first, then the files. Names beginning with "."
    // are hidden, files and folders alike.
    std::vector<Polozka> databazy, adresare;
    const int kopia = ::dup(fd.get());
    DIR *d = kopia >= 0 ? ::fdopendir(kopia) : nullptr;
    if (!d && kopia >= 0)
        ::close(kopia);
    if (d) {
        ::rewinddir(d);
        while (const dirent *e = ::readdir(d)) {
            const QByteArray meno(e->d_name);
            if (meno.startsWith('.'))
                continue;
            bool jeSubor = e->d_type == DT_REG;
            bool jeAdresar = e->d_type == DT_DIR;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                struct stat ciel{};
                if (::fstatat(fd.get(), e->d_name, &ciel, 0) == 0) {
                    jeSubor = S_ISREG(ciel.st_mode);
                    jeAdresar = S_ISDIR(ciel.st_mode);
                }
            }
            const QString text = QFile::decodeName(meno);
            if (jeSubor && subory && JeDatabazovySubor(text))
                databazy.push_back(Polozka{text, meno});
            else if (jeAdresar && podadresare)
                adresare.push_back(Polozka{text, meno});
        }
        ::closedir(d);
    }

    if (subory) {
        m_suboryHotove.insert(identita);
        zoradit(databazy);
        for (const Polozka &p : databazy) {
            if (Udalosti)
                Udalosti();
            if (m_prerusene)
                return;
            ++m_pocetSuborov;
            const QByteArray subor = spojit(cesta, p.meno);
            priebeh(TerminalText::path(subor));
            prehladatObsah(BoundedFile::readAt(fd.get(), p.meno, XmlDokument::MaxFileSize), subor);
        }
    }

    if (!podadresare)
        return;
    m_podadresareHotove.insert(identita);
    priebeh(TerminalText::path(cesta));
    zoradit(adresare);
    for (const Polozka &p : adresare) {
        if (m_prerusene)
            return;
        const QByteArray dalsiaCesta = spojit(cesta, p.meno);
        priebeh(TerminalText::path(dalsiaCesta));
        // Opened by its name in this folder: no path is too long for that.
        const int dalsi = ::openat(fd.get(), p.meno.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dalsi >= 0)
            prehladat(dalsi, dalsiaCesta, true);
    }
}

bool claHladanieVSuboroch::mozeObsahovat(const QByteArray &obsah)
{
    if (m_kodBajty.isEmpty())
        return true;
    m_buffer = obsah;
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
    return prehladatObsah(BoundedFile::read(cesta, XmlDokument::MaxFileSize), QFile::encodeName(cesta));
}

bool claHladanieVSuboroch::prehladatObsah(BoundedFile subor, const QByteArray &cesta)
{
    // A file that cannot be read goes to the loader, which tells why.
    if (subor.ok() && !mozeObsahovat(subor.data()))
        return false;
    const QString zobrazena = TerminalText::path(cesta);
    const QString dovod = subor.ok() ? LokalizujText(QStringLiteral("Nie je možné rozparsovať súbor"))
                                     : LokalizujText(subor.reason());
    claZariadenie zariadenie;
    if (!zariadenie.LoadFile(std::move(subor), zobrazena)) {
        if (Nenacitane)
            Nenacitane(Nalez{zobrazena, dovod, cesta});
        return false;
    }
    const IdentifikatorPtr id = zariadenie.Identifikatory().Item(m_kod);
    if (!id)
        return false;
    const Nalez n{zobrazena, id->SuhrnnyPopis(), cesta, id->FlagStrateny()};
    m_nalezy.append(n);
    if (Najdene)
        Najdene(n);
    return true;
}
