#pragma once

#include <QPointer>
#include <QPushButton>

class QAction;

// A picture button: the picture centred at the top, the caption below it,
// wrapped onto as many lines as the width needs. A layout may make it
// narrower than its design width, down to the widest word of its caption,
// and gives it the height its caption then needs.
class claTlacidloSObrazkom : public QPushButton
{
    Q_OBJECT
public:
    explicit claTlacidloSObrazkom(QWidget *parent = nullptr);

    // The command the button stands for, as the same command's menu item
    // does: a click triggers the action, and the button shows the action's
    // picture and is enabled exactly when the action is. The caption and
    // the tool tip stay the button's own.
    void setDefaultAction(QAction *akcia);
    QAction *defaultAction() const { return m_akcia; }

    // The size the window's design gives the button: its preferred size,
    // and the least height it takes.
    void setVelkostNavrhu(const QSize &velkost);
    // The caption only where it fits whole: a layout may then make the
    // button as narrow as its picture, and the picture and the tool tip
    // stand for the command alone.
    void setPopisLenAkSaZmesti(bool v);
    // The caption is drawn at the button's width.
    bool PopisZobrazeny() const { return popisSaZmesti(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int sirka) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void prevziatZAkcie();
    // The narrowest width that shows every word of the caption whole.
    int sirkaSPopisom() const;
    // The narrowest width the button may take.
    int najmensiaSirka() const;
    bool popisSaZmesti(int sirka) const;
    // The height the picture and the caption wrapped at this width take.
    int vyskaObsahu(int sirka) const;

    QPointer<QAction> m_akcia;
    QSize m_navrh;
    bool m_popisLenAkSaZmesti = false;
};
