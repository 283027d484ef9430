#pragma once

#include <QValidator>

// The code field of a dialog: takes a pasted or typed code with blanks or
// separators between its digits as its digits alone, and never holds more
// than the sixteen digits of a code. Whether they are a valid code is
// checked when the code is used, with a message that says why not.
class claValidatorKodu : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    static constexpr int kDlzkaKodu = 16;
    // Room in the field for a code written with a separator after each pair.
    static constexpr int kDlzkaSOddelovacmi = 3 * kDlzkaKodu;

    State validate(QString &input, int &pos) const override;
};
