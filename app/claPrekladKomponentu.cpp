/*
 * Answers Qt's translation lookups only for the report component's context, passing each source
 * text through LokalizujText and returning empty when the translation changes nothing.
 */
#include "app/claPrekladKomponentu.h"

#include "platform/modLokalizacia2_0.h"

#include <cstring>

QString claPrekladKomponentu::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText || std::strcmp(context, "claLuReport1_4") != 0)
        return QString();
    const QString text = QString::fromUtf8(sourceText);
    const QString preklad = LokalizujText(text);
    // An empty result lets Qt keep the source text.
    return preklad == text ? QString() : preklad;
}
