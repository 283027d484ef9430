/*
 * Sets up a single-shot 100 ms QTimer; enabling starts it only when idle, so repeated Prekreslit
 * calls update the tag without restarting the countdown.
 */
#include "app/timPrekresliIdentifikatory.h"

timPrekresliIdentifikatory::timPrekresliIdentifikatory(QObject *parent) : QTimer(parent)
{
    setObjectName(QStringLiteral("timPrekresliIdentifikatory"));
    setInterval(100);
    setSingleShot(true);
}

void timPrekresliIdentifikatory::setEnabled(bool enabled)
{
    if (!enabled)
        stop();
    else if (!isActive())
        start();
}

void timPrekresliIdentifikatory::Prekreslit(const QString &kod)
{
    setTag(kod);
    setEnabled(true);
}
