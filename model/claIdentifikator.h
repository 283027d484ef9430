#pragma once

#include <QString>

class XmlDokument;
class XmlUzol;
class XmlZapisovac;
class XmlZdielaneTexty;

// One access key and its owner.
class claIdentifikator
{
public:
    bool FlagStrateny() const { return m_strateny; }
    void setFlagStrateny(bool v) { m_strateny = v; }
    qint32 PoradoveCisloPreDanePriezvisko() const { return m_pc; }
    void setPoradoveCisloPreDanePriezvisko(qint32 v) { m_pc = v; }
    QString CisloBytuKancelarie() const { return m_cisloBK; }
    void setCisloBytuKancelarie(const QString &v) { m_cisloBK = v; }
    QString Poschodie() const { return m_poschodie; }
    void setPoschodie(const QString &v) { m_poschodie = v; }
    QString Poznamky() const { return m_poznamky; }
    void setPoznamky(const QString &v) { m_poznamky = v; }
    QString Meno() const { return m_meno; }
    void setMeno(const QString &v) { m_meno = v; }
    QString MenoUCase() const { return m_meno.toUpper(); }
    QString Priezvisko() const { return m_priezvisko; }
    void setPriezvisko(const QString &v) { m_priezvisko = v; }
    QString PriezviskoUCase() const { return m_priezvisko.toUpper(); }
    // Stored trimmed and in lower case.
    const QString &KodIdentifikatoraLCase() const { return m_kod; }
    void setKodIdentifikatoraLCase(const QString &v);

    QString SuhrnnyPopis() const;

    // Fills the record from the child elements. False when a field could not
    // be read (a sequence number that does not fit 32 bits); the other
    // fields are read all the same.
    // With texty, equal short texts of many records share their storage.
    bool ParseXml(const XmlUzol &elemIdentifikator, QString *error = nullptr,
                  XmlZdielaneTexty *texty = nullptr);
    // Appends one child element per field that has a value.
    bool SaveToXmlElem(XmlDokument &xmlDoc, XmlUzol &elemContainer) const;
    // The same elements written straight out, for a whole database file.
    void ZapisatXml(XmlZapisovac &zapisovac) const;

    // CR LF, CR or LF line breaks to CR LF.
    static QString NormalizovatRiadky(const QString &text);

private:
    template <typename F>
    void kazdePole(F pole) const;

    // The texts first and the small fields together: no padding between.
    QString m_kod;
    QString m_priezvisko;
    QString m_meno;
    QString m_poschodie;
    QString m_cisloBK;
    QString m_poznamky;
    qint32 m_pc = 0;
    bool m_strateny = false;
};
