#pragma once

#include <QPointer>
#include <QPushButton>

class QAction;

// A picture button: the picture centred at the top, the caption below it,
// wrapped onto as many lines as the width needs.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void prevziatZAkcie();

    QPointer<QAction> m_akcia;
};
