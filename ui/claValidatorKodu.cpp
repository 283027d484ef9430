/*
 * Strips separators from the input, rejects more than sixteen digits, and keeps the cursor behind
 * the same digit.
 */
#include "ui/claValidatorKodu.h"

#include "model/modDowCRC.h"

QValidator::State claValidatorKodu::validate(QString &input, int &pos) const
{
    const QString kod = KodBezOddelovacov(input);
    if (kod.size() > kDlzkaKodu)
        return Invalid;
    if (kod.size() != input.size()) {
        // The cursor stays behind the same digit.
        pos = int(KodBezOddelovacov(input.left(pos)).size());
        input = kod;
    }
    return Acceptable;
}
