/*
 * Draws a push button as a centred icon above a word-wrapped caption, and tells layouts how narrow
 * it may get and how tall it must be at each width. sirkaSPopisom gives the width of the widest
 * caption word. vyskaObsahu repeats paintEvent's layout to get the height at a width.
 * heightForWidth, sizeHint and minimumSizeHint combine these with the design size m_navrh. A bound
 * QAction supplies the enabled state and the icon, and a click triggers it.
 */
#include "ui/claTlacidloSObrazkom.h"

#include <QAction>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {
// Pixels between the button's edge and its content on every side.
constexpr int kOkraj = 3;
}

claTlacidloSObrazkom::claTlacidloSObrazkom(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setIconSize(QSize(24, 24));
    setFocusPolicy(Qt::TabFocus);
    // Narrower than its design when the window is, taller when its caption
    // then needs another line.
    QSizePolicy politika(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politika.setHeightForWidth(true);
    setSizePolicy(politika);
    // m_akcia is a QPointer, so if the action is deleted it becomes null and a click does nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_akcia)
            m_akcia->trigger();
    });
}

void claTlacidloSObrazkom::setDefaultAction(QAction *akcia)
{
    // The old action's connections to this button are dropped, so its later changes no longer
    // reach it.
    if (m_akcia)
        disconnect(m_akcia, nullptr, this, nullptr);
    m_akcia = akcia;
    if (!akcia)
        return;
    connect(akcia, &QAction::changed, this, &claTlacidloSObrazkom::prevziatZAkcie);
    prevziatZAkcie();
}

void claTlacidloSObrazkom::prevziatZAkcie()
{
    setEnabled(m_akcia->isEnabled());
    setIcon(m_akcia->icon());
}

void claTlacidloSObrazkom::setVelkostNavrhu(const QSize &velkost)
{
    m_navrh = velkost;
    updateGeometry();
}

void claTlacidloSObrazkom::setPopisLenAkSaZmesti(bool v)
{
    m_popisLenAkSaZmesti = v;
    updateGeometry();
}

int claTlacidloSObrazkom::sirkaSPopisom() const
{
    const QFontMetrics fm = fontMetrics();
    int slovo = 0;
    // Example: with a widest word of 60 px and a 24 px icon, the result is max(24, 60) + 6 + 2 =
    // 68.
    const QStringList slova = text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &s : slova)
        slovo = qMax(slovo, fm.horizontalAdvance(s));
    // The margins, the shift of a pressed button and a pixel of rounding.
    return qMax(iconSize().width(), slovo) + 2 * kOkraj + 2;
}

int claTlacidloSObrazkom::najmensiaSirka() const
{
    // When the caption may be hidden, a 24 px icon gives 24 + 6 + 2 = 32.
    return m_popisLenAkSaZmesti ? iconSize().width() + 2 * kOkraj + 2 : sirkaSPopisom();
}

bool claTlacidloSObrazkom::popisSaZmesti(int sirka) const
{
    return !m_popisLenAkSaZmesti || sirka >= sirkaSPopisom();
}

int claTlacidloSObrazkom::vyskaObsahu(int sirka) const
{
    // As paintEvent lays it out.
    const int vnutro = qMax(1, sirka - 2 * kOkraj);
    // Both margins plus two pixels, matching paintEvent's one-pixel top offset and the one-pixel
    // press shift.
    int vyska = 2 * kOkraj + 2;
    if (!icon().isNull())
        vyska += iconSize().height() + 2;
    if (!text().isEmpty() && popisSaZmesti(sirka))
        vyska += fontMetrics()
                     .boundingRect(QRect(0, 0, vnutro, 1 << 20), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                                   text())
                     .height();
    return vyska;
}

bool claTlacidloSObrazkom::hasHeightForWidth() const
{
    return true;
}

int claTlacidloSObrazkom::heightForWidth(int sirka) const
{
    // Never less than the design height. A default QSize has height -1, so without a design size
    // only the content counts.
    return qMax(m_navrh.height(), vyskaObsahu(sirka));
}

QSize claTlacidloSObrazkom::sizeHint() const
{
    // Without a design size, the preferred width is the icon plus eight average characters, and
    // never less than the widest word.
    const int sirka = qMax(sirkaSPopisom(), m_navrh.isValid() ? m_navrh.width()
                                                              : iconSize().width() + 8 * fontMetrics().averageCharWidth());
    return QSize(sirka, heightForWidth(sirka));
}

QSize claTlacidloSObrazkom::minimumSizeHint() const
{
    const int sirka = najmensiaSirka();
    return QSize(sirka, heightForWidth(sirka));
}

void claTlacidloSObrazkom::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style draws only the bevel; the content is drawn by hand
    // below.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButtonBevel, opt);

    const QRect inner = rect().adjusted(kOkraj, kOkraj, -kOkraj, -kOkraj);
    const bool stlacene = isDown() || isChecked();
    // A pressed or checked button shifts its content one pixel right and down.
    const int posun = stlacene ? 1 : 0;
    int y = inner.top() + 1 + posun;
    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        // The pixmap is taken at the device pixel ratio; deviceIndependentSize gives its logical
        // size for centring on high-density screens.
        const QPixmap pm = icon().pixmap(iconSize(), devicePixelRatio(), mode);
        const QSize logical = pm.deviceIndependentSize().toSize();
        p.drawPixmap(inner.left() + (inner.width() - logical.width()) / 2 + posun, y, pm);
        y += logical.height() + 2;
    }
    const QRect textRect(inner.left() + posun, y, inner.width(), inner.bottom() - y + 1);
    // The same test the size methods use, at the current width, so a caption that does not fit is
    // left out rather than clipped.
    if (popisSaZmesti(width()))
        p.drawItemText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, palette(), isEnabled(), text(),
                       QPalette::ButtonText);

    if (hasFocus()) {
        QStyleOptionFocusRect f;
        f.initFrom(this);
        f.rect = rect().adjusted(2, 2, -2, -2);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, f);
    }
}
