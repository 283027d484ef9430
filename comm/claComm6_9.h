#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QDate;

// One serial port of the system: line settings, open by name, input that
// never waits, whole-string output, modem lines, queue counts and an
// optional mirror of the traffic into a daily log file and to a listener.
//
// Names accepted in portname: "comN" (also "\\.\comN", any case) for
// /dev/ttyS(N-1), a native name such as "ttyUSB0" for /dev/ttyUSB0, or an
// absolute device path (/dev/serial/by-id/..., /dev/pts/7).
class claComm6_9
{
public:
    // Recorded error codes.
    enum : int {
        ErrNone = 0,
        ErrInvalidPropertyValue = 380,
        ErrHardwareNotAvailable = 8000,
        ErrSetCommState = 8001,
        ErrGetCommState = 8002,
        ErrSetCommTimeouts = 8003,
    };

    // The line settings as the open port has them (the platform's record).
    struct LineSettings {
        std::uint32_t flags = 0;  // 0x1 binary, 0x2 parity check, 0x30 DTR, 0x3000 RTS
        std::int32_t baudRate = 0;
        std::uint8_t byteSize = 0;
        std::uint8_t parity = 0;
        std::uint8_t stopBits = 0;
    };

    claComm6_9();
    ~claComm6_9();
    claComm6_9(const claComm6_9 &) = delete;
    claComm6_9 &operator=(const claComm6_9 &) = delete;

    bool OpenPort();
    // True from OpenPort until the owner's ClosePort, also after the device
    // went away (see Lost).
    bool Opened() const { return m_fd >= 0; }
    void ClosePort();
    // The device went away while the port was open (adapter pulled, the
    // other side of a pseudo-terminal closed): a read or write saw a hang-up
    // or a device error. A lost port reads and writes nothing more; the
    // owner still closes it. Cleared by the next OpenPort.
    bool Lost() const { return m_lost; }
    // The descriptor of the open port (-1 while closed), for waiting on it.
    int PortHandle() const { return m_fd; }

    QString portname() const { return m_portname; }
    void setPortname(const QString &name) { m_portname = name; }

    std::int32_t Parity() const { return m_parity; }
    void setParity(std::int32_t v);
    bool CheckParity() const { return m_checkParity; }
    void setCheckParity(bool v);
    std::int32_t StopBits() const { return m_stopBits; }
    void setStopBits(std::int32_t v);
    std::int32_t ByteSize() const { return m_byteSize; }
    void setByteSize(std::int32_t v);
    std::int32_t BaudRate() const { return m_baudRate; }
    void setBaudRate(std::int32_t v);
    std::int32_t DtrControl() const { return m_dtrControl; }
    void setDtrControl(std::int32_t v);
    std::int32_t RtsControl() const { return m_rtsControl; }
    void setRtsControl(std::int32_t v);

    bool CTSStatus() const;
    bool DSRStatus() const;
    bool RINGStatus() const;
    bool RLSDStatus() const;

    std::int32_t OutBufferCount() const;
    std::int32_t InBufferCount() const;

    void PutToInputBuffer(const QString &vNewValue);
    // Everything received so far; returns at once. comm_error receives the
    // line error flags (0x2 overrun, 0x4 parity, 0x8 framing, 0x10 break)
    // when the port could be asked for them.
    QString CommInput(std::int32_t &comm_error);
    QString CommInput();
    void CommOutput(const QString &vNewValue);
    // Writes what the driver takes at once and returns how many characters
    // of the text that was; never waits. The part taken is logged as
    // CommOutput logs. A closed or lost port takes (and drops) everything.
    qsizetype CommOutputNoWait(const QString &vNewValue);

    // Receives the traffic as RenderTraffic shows it, both directions, as it
    // passes; an empty function switches it off.
    using TrafficListener = std::function<void(const QString &rendered)>;
    void setTrafficListener(TrafficListener listener) { m_trafficListener = std::move(listener); }
    bool DebugFileOn() const { return m_debugFileOn; }
    void setDebugFileOn(bool on) { m_debugFileOn = on; }
    // The folder under which the daily log files go (see LogFilePath);
    // without one the traffic is not logged.
    QString LogFolder() const { return m_logFolder; }
    void setLogFolder(const QString &folder) { m_logFolder = folder; }

    // The last recorded error: its code (0 when none), its text, and the
    // operating system's reason where there is one.
    int LastError() const { return m_lastError; }
    QString LastErrorText() const { return m_lastErrorText; }
    int LastSystemErrno() const { return m_lastErrno; }
    QString LastSystemError() const;
    void ClearError();

    // The settings the open port accepted last (zero while closed).
    LineSettings PortSettings() const { return m_settings; }
    // The device path OpenPort used or would use.
    QString DevicePath() const { return DevicePathFor(m_portname); }

    // Device path for a port name; empty when the name cannot be one (com0).
    static QString DevicePathFor(const QString &portname);
    // Opens and closes the device at once, as the exclusive open would; 0 on
    // success, else the reason (errno).
    static int TrialOpen(const QString &devicePath);
    // How traffic is shown to a person: <Cr>, <Lf> and a line break,
    // printable characters, <hex> for the rest.
    static QString RenderTraffic(const QString &text);
    // Path of the day's log file for a port name under a base folder.
    static QString LogFilePath(const QString &baseDir, const QString &portname, const QDate &date);
    // The port name as a file-name part: path separators replaced.
    static QString PortnameForFiles(const QString &portname);

    static constexpr int kReadBufferSize = 2048;

private:
    bool applySettings(const LineSettings &s);
    void setLineProperty(std::int32_t &field, std::int32_t value,
                         void (*change)(LineSettings &, std::int32_t), bool (*valid)(std::int32_t));
    void record(int code, const QString &text, int sysErrno = 0);
    // sent: the direction, each with its own password hiding.
    void LogTraffic(const QString &text, bool sent);
    int modemBits() const;
    void clearBreakAndErrors(std::int32_t *comm_error);
    // Writes what the driver takes now from bytes[from...]; returns the end
    // of what was written. A device error marks the port lost.
    qsizetype writeNow(const QByteArray &bytes, qsizetype from);
    // Marks the port lost when err says the device is gone; returns whether.
    bool lostOn(int err);
    // Marks the port lost when the descriptor reports a hang-up or error.
    bool checkHangup();

    std::int32_t m_dtrControl = 0;
    std::int32_t m_rtsControl = 0;
    QString m_pendingInput;
    QString m_portname = QStringLiteral("\\\\.\\COM1");
    std::int32_t m_baudRate = 9600;
    std::int32_t m_parity = 0;
    bool m_checkParity = false;
    std::int32_t m_stopBits = 0;
    std::int32_t m_byteSize = 8;
    int m_fd = -1;
    bool m_lost = false;
    LineSettings m_settings;
    TrafficListener m_trafficListener;
    bool m_debugFileOn = false;
    QString m_logFolder;
    // Where a line of the traffic stands for hiding the password of the
    // "H=" command: the line's start so far, and whether the rest of the
    // line is the password. A command may pass in several pieces.
    struct HidingState {
        QString lineStart;
        bool hiding = false;
    };
    HidingState m_hidingSent;
    HidingState m_hidingReceived;
    // The traffic as it is logged and shown: the device password after
    // "H=" at the start of a line is replaced by "*" up to the line end.
    static QString hidePassword(const QString &text, HidingState &state);

    int m_lastError = 0;
    QString m_lastErrorText;
    int m_lastErrno = 0;
    // Line error counters at the last look (where the driver keeps them).
    int m_icountFrame = 0, m_icountOverrun = 0, m_icountParity = 0, m_icountBrk = 0;
    bool m_icountValid = false;
};
