#pragma once

#include <QPoint>
#include <QString>
#include <memory>

class QLockFile;

// Which of the program's running instances this one is, for as long as the
// object lives: the first of the lock files "tebo-okno-N.lock" in the
// settings folder that nobody holds. A second instance then opens its
// window beside the first rather than exactly on top of it. A lock left by
// a process that has ended counts as free.
class claPoradieInstancie
{
public:
    // A folder that cannot be written gives the order 0 and holds nothing.
    explicit claPoradieInstancie(const QString &adresar);
    ~claPoradieInstancie();
    claPoradieInstancie(const claPoradieInstancie &) = delete;
    claPoradieInstancie &operator=(const claPoradieInstancie &) = delete;

    // 0 for the first instance, 1 for the second, ...
    int Poradie() const { return m_poradie; }
    // How far this instance's window is moved from the stored place.
    QPoint Posun() const { return PosunPrePoradie(m_poradie); }
    static QPoint PosunPrePoradie(int poradie);

    // Instances beyond this many share the last place.
    static constexpr int MaxPoradie = 10;
    static constexpr int Krok = 30;

private:
    int m_poradie = 0;
    std::unique_ptr<QLockFile> m_zamok;
};
