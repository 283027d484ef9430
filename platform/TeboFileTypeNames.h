// Type names in Qt's file dialogs, shared by tebo's dialog layer and the
// report component. Header only: nothing of either side's code crosses.
#pragma once

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>

// Qt's catalogues carry the words for a folder, a file and a drive in the
// file dialog's context only, so the type column would say "Folder" in every
// language. The system's type descriptions ("Dokument XML") follow the
// regional settings: used only when Qt's loaded translation speaks the
// region's language (none loaded counting as English).
class TeboFileTypeNames : public QFileIconProvider
{
public:
    TeboFileTypeNames()
        : m_systemDescriptions((QCoreApplication::translate("QFileDialog", "File") != QLatin1String("File"))
                               == (QLocale().language() != QLocale::English))
    {
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QCoreApplication::translate("QFileDialog", "Drive");
        if (info.isDir())
            return QCoreApplication::translate("QFileDialog", "Folder", "All other platforms");
        if (info.isFile() && !m_systemDescriptions)
            return QCoreApplication::translate("QFileDialog", "File");
        return QFileIconProvider::type(info);
    }

private:
    bool m_systemDescriptions;
};
