#include "app/claPoradieInstancie.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

claPoradieInstancie::claPoradieInstancie(const QString &adresar)
{
    if (adresar.isEmpty() || !QFileInfo(adresar).isDir())
        return;
    const QDir dir(adresar);
    for (int i = 0; i < MaxPoradie; ++i) {
        auto zamok = std::make_unique<QLockFile>(dir.filePath(QStringLiteral("tebo-okno-%1.lock").arg(i)));
        // Nobody waits: the slot is taken or it is not.
        if (zamok->tryLock(0)) {
            m_poradie = i;
            m_zamok = std::move(zamok);
            return;
        }
        // Not writable at all: no slot can be taken, so do not guess.
        if (zamok->error() == QLockFile::PermissionError || zamok->error() == QLockFile::UnknownError)
            return;
    }
    m_poradie = MaxPoradie;
}

claPoradieInstancie::~claPoradieInstancie() = default;

QPoint claPoradieInstancie::PosunPrePoradie(int poradie)
{
    return QPoint(Krok * poradie, Krok * poradie);
}
