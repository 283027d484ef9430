#include "platform/modLokalizacia2_0.h"
#include "app/modMain.h"
#include "app/modTextyNaPreklad.h"
#include "platform/ComponentFactory.h"
#include "ui/modZoznamOkien.h"

#include "DialogScript.h"
#include "TestFiles.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// The English translation covers every text the program shows: the texts of
// every registered window, of the report window, and the literals of the
// source handed to the localization.
class TestPreklad : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QList<TextNaPreklad> m_texty;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PripravitAplikaciu(m_dir.path());
        // The report component as the program finds it once installed.
        qputenv("TEBO_COMPONENT_REGISTRY", m_dir.filePath(QStringLiteral("components.ini")).toLocal8Bit());
        QString chyba;
        QCOMPARE(ComponentFactory::registerServer(QStringLiteral(LUREPORT_LIBRARY), &chyba), TEBO_S_OK);

        DialogScript otazky;
        QStringList chyby;
        m_texty = TextyOkien(&chyby);
        QVERIFY2(chyby.isEmpty(), qPrintable(chyby.join(QLatin1Char('\n'))));
        QVERIFY(otazky.messages.isEmpty());
        // Every window gave its texts.
        QSet<QString> okna;
        for (const TextNaPreklad &t : m_texty)
            okna.insert(t.zdroj);
        for (const OknoNaPreklad &o : ZoznamOkien())
            QVERIFY2(okna.contains(o.meno), qPrintable(o.meno + QStringLiteral(" showed no text")));
        m_texty += TextyZoZdrojov(QStringLiteral(TEBO_SOURCE_DIR));
        m_texty = BezOpakovani(m_texty);
    }

    void everyShownTextHasAnEnglishLine()
    {
        // Texts known to be shown are among those found, so the list cannot be empty by accident.
        QStringList texty;
        for (const TextNaPreklad &t : m_texty)
            texty << t.text;
        for (const char *znamy : {"Nastavenia", "&Súbor", "Súbor bol zmenený. Uložiť?", "Identifikátor musí mať dĺžku ~!1 znakov",
                                  "Stratený", "Zatvoriť", "Prerušiť", "Hľadanie v súboroch", "Nový identifikátor",
                                  "Chyba bola počas prípravy prenosového čipu", "Neznáma voľba: ~!1",
                                  "Súbor ~!1 medzičasom zmenil iný program. Prepísať ho?"})
            QVERIFY2(texty.contains(QString::fromUtf8(znamy)), znamy);

        const QByteArray subor = readFile(QStringLiteral(TEBO_SOURCE_DIR "/translations/en/lokalizacia.txt"));
        QVERIFY(!subor.isEmpty());
        const VysledokKontroly v = SkontrolovatPreklad(texty, subor);
        QVERIFY2(v.v_poriadku(), qPrintable(QStringLiteral("translations/en/lokalizacia.txt (tools: tebo-texty):\n")
                                            + v.popis()));
    }

    void theEnglishFileIsWhatTheProgramReads()
    {
        // Windows-1250 with CR LF, so that the program's own lookup finds
        // every line, the first and the last included.
        const QString path = QStringLiteral(TEBO_SOURCE_DIR "/translations/en/lokalizacia.txt");
        const QByteArray subor = readFile(path);
        QVERIFY(!subor.contains("\r\r") && subor.count('\n') == subor.count("\r\n"));
        NacitajLokalizaciu(path);
        QStringList neprelozene;
        QStringList slovenske;
        const QRegularExpression diakritika(QStringLiteral("[áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ]"));
        for (const TextNaPreklad &t : m_texty) {
            const QString p = LokalizujText(t.text);
            if (p == t.text && t.text != QLatin1String("OK") && t.text != QLatin1String("Report")
                && !t.text.startsWith(QLatin1String("&Import")))
                neprelozene << t.text;
            if (p.contains(diakritika))
                slovenske << p;
        }
        NacitajLokalizaciu(QString());
        QVERIFY2(neprelozene.isEmpty(), qPrintable(neprelozene.join(QLatin1Char('\n'))));
        QVERIFY2(slovenske.isEmpty(), qPrintable(slovenske.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPreklad)
#include "test_preklad.moc"
