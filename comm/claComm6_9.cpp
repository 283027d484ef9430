/*
 * Drives a serial line through the POSIX terminal interface. OpenPort takes the device
 * exclusively, turns the stored properties into a LineSettings record, applies it as raw termios
 * plus DTR/RTS lines and remembers it in m_settings; the property setters only store values while
 * closed and reapply a changed copy while open. CommInput and CommOutput move text through a
 * non-blocking descriptor as Win-1250 bytes, and any read or write error that means the device is
 * gone sets m_lost, which stops further I/O until the next OpenPort. Every piece of traffic passes
 * through LogTraffic, which masks passwords and feeds both a per-day log file and an optional
 * listener.
 */
#include "comm/claComm6_9.h"

#include "platform/FileDescriptor.h"
#include "platform/TeboClock.h"
#include "platform/Win1250Codec.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <linux/serial.h>

namespace {

// These are bits of LineSettings::flags. The DTR mask covers the 0x10 and 0x20 values written for
// dtrControl 1 and 2. The RTS mask covers rtsControl 0–3 shifted left by 12, giving 0x0000 to
// 0x3000.
constexpr std::uint32_t kBinary = 0x1;
constexpr std::uint32_t kParityCheck = 0x2;
constexpr std::uint32_t kDtrMask = 0x30;
constexpr std::uint32_t kRtsMask = 0x3000;
// Upper bound of one CommInput, so that a flooding peer cannot keep it busy.
constexpr qsizetype kMaxInputPerCall = 1 << 20;

bool speedFor(std::int32_t baud, speed_t *out)
{
    // Only these exact rates are accepted. Any other value, such as 14400, makes buildTermios
    // fail, which applySettings reports as EINVAL.
    static const struct { std::int32_t baud; speed_t speed; } table[] = {
        {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200},
        {300, B300}, {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400},
        {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
        {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000},
        {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
        {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto &e : table) {
        if (e.baud == baud) {
            *out = e.speed;
            return true;
        }
    }
    return false;
}

// Devices without modem lines (pseudo-terminals, some adapters) refuse
// these calls; that is not a failure of the port.
bool modemCallRefusedByDevice(int err)
{
    return err == ENOTTY || err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP || err == 515;
}

// TIOCMBIS raises the line and TIOCMBIC lowers it. A device that refuses the call counts as
// success, so err is written only on a real failure.
bool setModemLine(int fd, int bit, bool on, int *err)
{
    const unsigned long req = on ? TIOCMBIS : TIOCMBIC;
    if (::ioctl(fd, req, &bit) == 0)
        return true;
    if (modemCallRefusedByDevice(errno))
        return true;
    *err = errno;
    return false;
}

// Builds the terminal settings for a line settings record; false (with
// EINVAL) for values the terminal cannot take.
bool buildTermios(termios &t, const claComm6_9::LineSettings &s)
{
    speed_t speed;
    if (!speedFor(s.baudRate, &speed))
        return false;
    // cfmakeraw turns off echo, line editing and byte translation. CLOCAL ignores carrier, CREAD
    // enables the receiver, and HUPCL drops the modem lines on the last close. Hardware and
    // software flow control are both cleared, so no byte is ever held back by either side.
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD | HUPCL;
    t.c_cflag &= ~(CRTSCTS | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR);
    switch (s.byteSize) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    case 8: t.c_cflag |= CS8; break;
    default: return false;
    }
    // The parity codes are 0 none, 1 odd, 2 even, 3 mark (CMSPAR with PARODD) and 4 space (CMSPAR
    // alone).
    switch (s.parity) {
    case 0: break;
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2: t.c_cflag |= PARENB; break;
    case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: t.c_cflag |= PARENB | CMSPAR; break;
    default: return false;
    }
    // The stop-bit codes are 0 for one bit, 1 for one and a half and 2 for two. Code 1 maps to
    // CSTOPB, which the hardware treats as 1.5 bits when the byte has five data bits.
    switch (s.stopBits) {
    case 0: break;
    case 1:
        // One and a half stop bits exist only with five data bits.
        if (s.byteSize != 5)
            return false;
        t.c_cflag |= CSTOPB;
        break;
    case 2: t.c_cflag |= CSTOPB; break;
    default: return false;
    }
    // With parity checking, INPCK makes the terminal check incoming parity. Without it, IGNPAR
    // makes the terminal discard bytes that arrive with framing or parity errors.
    if (s.flags & kParityCheck)
        t.c_iflag |= INPCK;
    else
        t.c_iflag |= IGNPAR;
    // With VMIN and VTIME both zero, read returns at once with whatever is buffered, or 0 when
    // nothing is.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return true;
}

qint64 monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int openExclusive(const QString &devicePath, int *fdOut)
{
    *fdOut = -1;
    if (devicePath.isEmpty())
        return ENOENT;
    const QByteArray path = QFile::encodeName(devicePath);
    // Reads and writes never block at the descriptor; CommOutput waits
    // itself for the driver to take the bytes.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Another program of ours (or one that locks the same way) has it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere comes back as EBUSY rather than the try-again code, so callers see
        // "in use".
        const int e = (errno == EWOULDBLOCK) ? EBUSY : errno;
        ::close(fd);
        return e;
    }
    // Keeps programs that do not lock from opening it behind our back.
    ::ioctl(fd, TIOCEXCL);
    *fdOut = fd;
    return 0;
}

void closeExclusive(int fd)
{
    // The exclusive mark stays on the terminal while any other descriptor is
    // open, so it is taken back before closing.
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

} // namespace

claComm6_9::claComm6_9() = default;

claComm6_9::~claComm6_9()
{
    ClosePort();
}

// The result is a device path, or an empty string for a name that cannot be one. "\\.\COM3" loses
// its prefix and maps to /dev/ttyS2, because COM numbers start at 1. "COM0" is rejected, an
// absolute path is kept as given, "ttyUSB0" becomes /dev/ttyUSB0, and relative paths or dot names
// are rejected.
QString claComm6_9::DevicePathFor(const QString &portname)
{
    QString name = portname.trimmed();
    if (name.startsWith(QLatin1String("\\\\.\\")))
        name = name.mid(4);
    if (name.isEmpty())
        return QString();
    static const QRegularExpression com(QStringLiteral("^com(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(name);
    if (m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        if (!ok || n < 1)
            return QString();
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    if (name.startsWith(QLatin1Char('/')))
        return name;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return QString();
    return QStringLiteral("/dev/") + name;
}

// The device is opened and released again at once. The return value is 0 when the port can be
// taken, or the errno that stopped it.
int claComm6_9::TrialOpen(const QString &devicePath)
{
    int fd = -1;
    const int err = openExclusive(devicePath, &fd);
    if (err == 0)
        closeExclusive(fd);
    return err;
}

void claComm6_9::record(int code, const QString &text, int sysErrno)
{
    m_lastError = code;
    m_lastErrorText = text;
    m_lastErrno = sysErrno;
}

void claComm6_9::ClearError()
{
    record(0, QString(), 0);
}

QString claComm6_9::LastSystemError() const
{
    return m_lastErrno ? QString::fromLocal8Bit(std::strerror(m_lastErrno)) : QString();
}

bool claComm6_9::OpenPort()
{
    // A port that is already open is released first, so reopening never leaks its descriptor or
    // its lock.
    ClosePort();
    int fd = -1;
    const int err = openExclusive(DevicePath(), &fd);
    if (err != 0) {
        record(ErrHardwareNotAvailable, QStringLiteral("The hardware is not available"), err);
        return false;
    }
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        const int e = errno;
        closeExclusive(fd);
        record(ErrGetCommState, QStringLiteral("Get comm state failed"), e);
        return false;
    }
    LineSettings s;
    s.baudRate = m_baudRate;
    s.flags = kBinary;
    if (m_checkParity)
        s.flags |= kParityCheck;
    if (m_dtrControl == 1)
        s.flags |= 0x10;
    else if (m_dtrControl == 2)
        s.flags |= 0x20;
    // The values are narrowed before they are checked. The inRange test rejects any value that
    // would have wrapped, such as byteSize 264 becoming 8.
    s.byteSize = std::uint8_t(m_byteSize);
    s.parity = std::uint8_t(m_parity);
    s.stopBits = std::uint8_t(m_stopBits);
    const bool inRange = m_byteSize >= 0 && m_byteSize <= 255 && m_parity >= 0 && m_parity <= 255
        && m_stopBits >= 0 && m_stopBits <= 255;
    // m_fd must hold the new descriptor before applySettings runs, because applySettings works on
    // m_fd. On failure it is reset so Opened() stays false.
    m_fd = fd;
    if (!inRange || !applySettings(s)) {
        // The error recorded is the errno applySettings left behind, or EINVAL when none was set.
        const int e = m_lastErrno ? m_lastErrno : EINVAL;
        m_fd = -1;
        closeExclusive(fd);
        record(ErrSetCommState, QStringLiteral("Set comm state failed"), e);
        return false;
    }
    // m_settings holds what the port now runs with. setLineProperty copies it for changes and
    // reapplies it after a failed change.
    m_settings = s;
    // Marking the error counters invalid makes the next clearBreakAndErrors only take a baseline.
    // Counts from earlier sessions are therefore never reported as new errors.
    m_icountValid = false;
    m_lost = false;
    clearBreakAndErrors(nullptr);
    return true;
}

bool claComm6_9::applySettings(const LineSettings &s)
{
    m_lastErrno = 0;
    termios t{};
    if (::tcgetattr(m_fd, &t) != 0) {
        m_lastErrno = errno;
        return false;
    }
    if (!buildTermios(t, s)) {
        m_lastErrno = EINVAL;
        return false;
    }
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0) {
        m_lastErrno = errno;
        return false;
    }
    // tcsetattr succeeds when any part was taken; a driver that cannot run
    // the speed puts back another one. (Pseudo-terminals always keep eight
    // data bits without parity, which is no failure.)
    termios back{};
    // The output speed is read back to catch a driver that accepted the call but kept another
    // rate.
    if (::tcgetattr(m_fd, &back) == 0 && cfgetospeed(&back) != cfgetospeed(&t)) {
        m_lastErrno = EINVAL;
        return false;
    }
    int err = 0;
    // DTR is raised for dtrControl 1 or 2, and RTS for any rtsControl from 1 to 3; a value of 0
    // lowers the line.
    const bool dtrOn = (s.flags & kDtrMask) != 0;
    const bool rtsOn = (s.flags & kRtsMask) != 0;
    if (!setModemLine(m_fd, TIOCM_DTR, dtrOn, &err) || !setModemLine(m_fd, TIOCM_RTS, rtsOn, &err)) {
        m_lastErrno = err;
        return false;
    }
    return true;
}

void claComm6_9::ClosePort()
{
    if (m_fd >= 0) {
        closeExclusive(m_fd);
        m_fd = -1;
        m_settings = LineSettings();
    }
}

// When the value is unchanged, nothing happens and no error is recorded. A closed port stores the
// value without checking it, so a bad value only surfaces at OpenPort. On an open port the value
// is checked, applied to a copy of m_settings and committed to both the settings and the field
// only on success.
void claComm6_9::setLineProperty(std::int32_t &field, std::int32_t value,
                                 void (*change)(LineSettings &, std::int32_t),
                                 bool (*valid)(std::int32_t))
{
    if (field == value)
        return;
    if (!Opened()) {
        field = value;
        return;
    }
    if (valid && !valid(value)) {
        record(ErrInvalidPropertyValue, QStringLiteral("Invalid property value"), EINVAL);
        return;
    }
    LineSettings copy = m_settings;
    change(copy, value);
    if (!applySettings(copy)) {
        // Put back what the port had, in case part of the change was taken.
        const int e = m_lastErrno;
        // The previous settings are reapplied in case the failed call took part of the change; the
        // field keeps its old value.
        applySettings(m_settings);
        record(ErrInvalidPropertyValue, QStringLiteral("Invalid property value"), e);
        return;
    }
    m_settings = copy;
    field = value;
}

namespace {
bool byteRange(std::int32_t v) { return v >= 0 && v <= 255; }
}

void claComm6_9::setBaudRate(std::int32_t v)
{
    // Baud rate has no validator of its own; buildTermios rejects any rate missing from the speed
    // table.
    setLineProperty(m_baudRate, v, [](LineSettings &s, std::int32_t x) { s.baudRate = x; }, nullptr);
}

void claComm6_9::setParity(std::int32_t v)
{
    setLineProperty(m_parity, v, [](LineSettings &s, std::int32_t x) { s.parity = std::uint8_t(x); },
                    byteRange);
}

void claComm6_9::setStopBits(std::int32_t v)
{
    setLineProperty(m_stopBits, v, [](LineSettings &s, std::int32_t x) { s.stopBits = std::uint8_t(x); },
                    byteRange);
}

void claComm6_9::setByteSize(std::int32_t v)
{
    setLineProperty(m_byteSize, v, [](LineSettings &s, std::int32_t x) { s.byteSize = std::uint8_t(x); },
                    byteRange);
}

void claComm6_9::setCheckParity(bool v)
{
    // The bool is carried as 0 or 1 so it can use the shared int path. cur is updated through the
    // reference, and only on success or while closed.
    std::int32_t cur = m_checkParity ? 1 : 0;
    setLineProperty(cur, v ? 1 : 0, [](LineSettings &s, std::int32_t x) {
        s.flags = x ? (s.flags | kParityCheck) : (s.flags & ~kParityCheck);
    }, nullptr);
    m_checkParity = cur != 0;
}

void claComm6_9::setDtrControl(std::int32_t v)
{
    setLineProperty(m_dtrControl, v, [](LineSettings &s, std::int32_t x) {
        s.flags &= ~kDtrMask;
        if (x == 1)
            s.flags |= 0x10;
        else if (x == 2)
            s.flags |= 0x20;
    }, [](std::int32_t x) { return x >= 0 && x <= 2; });
}

void claComm6_9::setRtsControl(std::int32_t v)
{
    setLineProperty(m_rtsControl, v, [](LineSettings &s, std::int32_t x) {
        s.flags &= ~kRtsMask;
        // For example, rtsControl 3 shifts to 0x3000, which fills kRtsMask.
        s.flags |= std::uint32_t(x) << 12;
    }, [](std::int32_t x) { return x >= 0 && x <= 3; });
}

int claComm6_9::modemBits() const
{
    if (!Opened())
        return 0;
    int bits = 0;
    // A failed query returns 0, so every modem line then reads as off.
    if (::ioctl(m_fd, TIOCMGET, &bits) != 0)
        return 0;
    return bits;
}

bool claComm6_9::CTSStatus() const { return modemBits() & TIOCM_CTS; }
bool claComm6_9::DSRStatus() const { return modemBits() & TIOCM_DSR; }
bool claComm6_9::RINGStatus() const { return modemBits() & TIOCM_RI; }
bool claComm6_9::RLSDStatus() const { return modemBits() & TIOCM_CD; }

std::int32_t claComm6_9::OutBufferCount() const
{
    if (!Opened())
        return 0;
    int n = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &n) != 0)
        return 0;
    return n;
}

std::int32_t claComm6_9::InBufferCount() const
{
    if (!Opened())
        return 0;
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0)
        n = 0;
    // Text injected by PutToInputBuffer is added to the count. Win-1250 uses one byte per
    // character, so the two counts are in the same unit.
    return std::int32_t(n + m_pendingInput.size());
}

// The injected text is handed out ahead of any device input by the next CommInput.
void claComm6_9::PutToInputBuffer(const QString &vNewValue)
{
    m_pendingInput += vNewValue;
}

// Any break the line holds is cleared. The kernel's error counters are then compared with the
// previous snapshot, and a flag bit is set for each counter that moved; any buffer overrun also
// sets the overrun bit. The first call after open only stores the snapshot, and a device without
// counters reports 0.
void claComm6_9::clearBreakAndErrors(std::int32_t *comm_error)
{
    ::ioctl(m_fd, TIOCCBRK);
    std::int32_t flags = 0;
    serial_icounter_struct ic{};
    if (::ioctl(m_fd, TIOCGICOUNT, &ic) == 0) {
        if (m_icountValid) {
            if (ic.overrun != m_icountOverrun || ic.buf_overrun != 0)
                flags |= 0x2;
            if (ic.parity != m_icountParity)
                flags |= 0x4;
            if (ic.frame != m_icountFrame)
                flags |= 0x8;
            if (ic.brk != m_icountBrk)
                flags |= 0x10;
        }
        m_icountOverrun = ic.overrun;
        m_icountParity = ic.parity;
        m_icountFrame = ic.frame;
        m_icountBrk = ic.brk;
        m_icountValid = true;
    }
    if (comm_error)
        *comm_error = flags;
}

QString claComm6_9::CommInput(std::int32_t &comm_error)
{
    QString result = m_pendingInput;
    m_pendingInput.clear();
    // On a closed or lost port, only the pending text is returned and no read is attempted.
    if (Opened() && !m_lost) {
        int waiting = 0;
        if (::ioctl(m_fd, FIONREAD, &waiting) == 0) {
            clearBreakAndErrors(&comm_error);
            // The terminal hands out at most its own buffer at a time and
            // refills it from the driver as it is read, so read on until it
            // has nothing more rather than trusting the first count.
            QByteArray bytes;
            char buf[kReadBufferSize];
            // Reading stops at 1 MiB per call. Bytes beyond that stay in the driver for the next
            // call.
            while (bytes.size() < kMaxInputPerCall) {
                const ssize_t n = ::read(m_fd, buf, sizeof buf);
                if (n > 0) {
                    bytes.append(buf, n);
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    lostOn(errno);
                // A raw terminal without waiting also reads 0 when it is
                // merely empty; only the hang-up mark tells the two apart.
                else
                    checkHangup();
                break;
            }
            // Each byte decodes to one character, so a read that stops mid-buffer never splits a
            // character.
            result += Win1250Codec::toUnicode(bytes);
        } else {
            lostOn(errno);
        }
    }
    LogTraffic(result, false);
    return result;
}

QString claComm6_9::CommInput()
{
    std::int32_t e = 0;
    return CommInput(e);
}

qsizetype claComm6_9::writeNow(const QByteArray &bytes, qsizetype from)
{
    // Writing resumes at from and returns the new offset. A full driver buffer (EAGAIN) stops the
    // loop without marking the port lost, and any other error passes through lostOn.
    qsizetype done = from;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            lostOn(errno);
        break;
    }
    return done;
}

void claComm6_9::CommOutput(const QString &vNewValue)
{
    if (vNewValue.isEmpty())
        return;
    // Output is logged before the open check, so text meant for a closed or lost port still
    // appears in the log.
    LogTraffic(vNewValue, true);
    if (!Opened() || m_lost)
        return;
    const QByteArray bytes = Win1250Codec::fromUnicode(vNewValue);
    clearBreakAndErrors(nullptr);
    // The driver normally takes the bytes at once; a line that does not
    // drain (flow stopped, device gone) gets the time the bytes need plus a
    // margin, then the rest is dropped rather than hanging the program.
    const qint64 needMs = qint64(bytes.size()) * 10 * 1000 / qMax(1, m_baudRate);
    const qint64 deadline = monotonicMs() + 2 * needMs + 2000;
    qsizetype done = 0;
    while ((done = writeNow(bytes, done)) < bytes.size() && !m_lost) {
        const qint64 left = deadline - monotonicMs();
        if (left <= 0)
            break;
        pollfd p{m_fd, POLLOUT, 0};
        // The wait between attempts is at most 200 ms, and the remaining time is recomputed on
        // each pass.
        const int r = ::poll(&p, 1, int(qMin<qint64>(left, 200)));
        // An error or hang-up reported by poll ends the loop; checkHangup decides whether that
        // means the port is lost.
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            checkHangup();
            break;
        }
    }
}

qsizetype claComm6_9::CommOutputNoWait(const QString &vNewValue)
{
    if (vNewValue.isEmpty())
        return 0;
    // On a closed or lost port, everything is reported as written, so a caller that loops until
    // all is sent does not spin.
    if (!Opened() || m_lost) {
        LogTraffic(vNewValue, true);
        return vNewValue.size();
    }
    // One byte per character, so byte counts are character counts.
    const QByteArray bytes = Win1250Codec::fromUnicode(vNewValue);
    clearBreakAndErrors(nullptr);
    const qsizetype done = writeNow(bytes, 0);
    // Only the prefix the driver accepted is logged; the rest is left for the caller to send
    // again.
    LogTraffic(vNewValue.left(done), true);
    return m_lost ? vNewValue.size() : done;
}

bool claComm6_9::lostOn(int err)
{
    // EIO: a pseudo-terminal whose other side closed, or a hung-up line;
    // ENXIO and ENODEV: the device itself is gone.
    if (err == EIO || err == ENXIO || err == ENODEV || err == EBADF || err == EPIPE) {
        m_lost = true;
    }
    return m_lost;
}

bool claComm6_9::checkHangup()
{
    if (m_fd < 0 || m_lost)
        return m_lost;
    pollfd p{m_fd, POLLIN, 0};
    // A zero timeout makes this a check, not a wait.
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        m_lost = true;
    }
    return m_lost;
}

// Each byte is rendered readably. CR becomes <Cr>, LF becomes <Lf> plus a line break, and bytes 32
// to 127 are shown as themselves. Any other byte appears as unpadded uppercase hex, so 0x9A
// becomes <9A> and 7 becomes <7>.
QString claComm6_9::RenderTraffic(const QString &text)
{
    QString out;
    const QByteArray bytes = Win1250Codec::fromUnicode(text);
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b == 13)
            out += QLatin1String("<Cr>");
        else if (b == 10)
            out += QLatin1String("<Lf>\r\n");
        else if (b >= 32 && b <= 127)
            out += QLatin1Char(char(b));
        else
            out += QLatin1Char('<') + QString::number(b, 16).toUpper() + QLatin1Char('>');
    }
    return out;
}

// Leading slashes are dropped and every other slash, backslash or NUL becomes an underscore.
// "/dev/ttyUSB0" gives "dev_ttyUSB0"; an empty result or a dot name gives "_".
QString claComm6_9::PortnameForFiles(const QString &portname)
{
    QString p = portname;
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    p.replace(QLatin1Char('/'), QLatin1Char('_'));
    p.replace(QLatin1Char('\\'), QLatin1Char('_'));
    p.replace(QChar(0), QLatin1Char('_'));
    if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
        p = QStringLiteral("_");
    return p;
}

namespace {

// The folders and the file of a day's log under the base folder.
QStringList logPathParts(const QString &portname, const QDate &date)
{
    const QString p = QStringLiteral("DEBUG_") + claComm6_9::PortnameForFiles(portname);
    // The parts are the port folder, then year, month and day folders, then the day's file. Each
    // part repeats the full prefix, e.g. DEBUG_dev_ttyS0_yyyyMMdd.log.
    return {p, p + QLatin1Char('_') + date.toString(QStringLiteral("yyyy")),
            p + QLatin1Char('_') + date.toString(QStringLiteral("yyyyMM")),
            p + QLatin1Char('_') + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log")};
}

// Appends to the day's log. The log holds what the line carried, so it is
// made readable by its owner alone; below the base folder neither a folder
// nor the file is reached through a symbolic link, so a link planted there
// cannot send the traffic into another file. A failure only means the
// traffic is not logged.
void appendToLog(const QString &baseDir, const QStringList &parts, const QByteArray &bytes)
{
    FileDescriptor dir(::open(QFile::encodeName(baseDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Each level is created if missing; a mkdirat failure such as an existing folder is ignored.
    // The level is then opened with O_NOFOLLOW. The base folder itself is opened normally.
    for (qsizetype i = 0; i + 1 < parts.size() && dir.valid(); ++i) {
        const QByteArray name = QFile::encodeName(parts[i]);
        ::mkdirat(dir.get(), name.constData(), 0700);
        dir = FileDescriptor(::openat(dir.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!dir.valid())
        return;
    // O_NONBLOCK keeps the open from stalling on a FIFO, and the S_ISREG check then refuses
    // anything that is not a regular file.
    const FileDescriptor log(::openat(dir.get(), QFile::encodeName(parts.last()).constData(),
                                      O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st{};
    if (!log.valid() || ::fstat(log.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(log.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // An error or a zero-byte write ends the append, so a partial record can remain in the
        // file.
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

// The path is built from the same parts appendToLog uses, so it names the file that logging
// writes.
QString claComm6_9::LogFilePath(const QString &baseDir, const QString &portname, const QDate &date)
{
    QString base = baseDir;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + logPathParts(portname, date).join(QLatin1Char('/'));
}

// State carries across calls, so a password split over several chunks is still masked. Once a line
// starts with "@H=" or "H=", each later character up to CR or LF becomes '*'; "H=secret\r" gives
// "H=******\r". Only the first three characters of a line are examined, and the text is copied
// only when a character is actually masked.
QString claComm6_9::hidePassword(const QString &text, HidingState &state)
{
    QString out; // a copy only once a character is hidden
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            state = HidingState();
        } else if (state.hiding) {
            if (out.isNull())
                out = text;
            out[i] = QLatin1Char('*');
        } else if (state.lineStart.size() < 3) {
            state.lineStart += c;
            state.hiding = state.lineStart == QLatin1String("@H=") || state.lineStart == QLatin1String("H=");
        }
    }
    return out.isNull() ? text : out;
}

void claComm6_9::LogTraffic(const QString &text, bool sent)
{
    if (text.isEmpty())
        return;
    // Sent and received text keep separate states, so interleaved directions never mix their line
    // starts.
    const QString shown = hidePassword(text, sent ? m_hidingSent : m_hidingReceived);
    if (m_debugFileOn && !m_logFolder.isEmpty())
        appendToLog(m_logFolder, logPathParts(m_portname, TeboClock::now().date()), Win1250Codec::fromUnicode(shown));
    if (m_trafficListener)
        m_trafficListener(RenderTraffic(shown));
}
