// tebo-sim: the door device, the transfer chip writer and the identifier
// reader on a pseudo-terminal, for tests and demonstrations without hardware.
//
//   tebo-sim door   [options]   device protocol: ?, P?, P, H=, C=, V, Z=
//   tebo-sim writer [options]   framed chip writer protocol with checksums
//   tebo-sim reader [options]   sends reader lines (K=..., K1=..., K2=..., K0)
//
// The first line printed is "PTY <device path>". Commands on standard input:
//   dump            print the state between "BEGIN STATE" and "END STATE"
//   chip / nochip   put a chip on the writer / take it away
//   send CODE       reader: send CODE with the current marker
//   raw TEXT        send TEXT as is (\r, \n, \\ and \xHH are understood)
//   quit
// SIGUSR1 puts a chip on the writer, or makes the reader send its next code.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// Self-pipe that carries signals into the poll loop: the handler writes one byte to the write end
// and `run` reads the bytes from the read end. main opens it non-blocking before any handler is
// installed.
int g_sigPipe[2] = {-1, -1};

// Stays async-signal-safe by doing only a `write`. SIGUSR1 becomes 'u' and every other caught
// signal becomes 'q'. errno is restored so the interrupted code sees its own value. When the pipe
// is full the byte is dropped.
void onSignal(int sig)
{
    const char c = sig == SIGUSR1 ? 'u' : 'q';
    const int saved = errno;
    ssize_t r = ::write(g_sigPipe[1], &c, 1);
    (void)r;
    errno = saved;
}

void usage()
{
    std::fputs(
        "usage: tebo-sim door|writer|reader [options]\n"
        "common:  --link PATH  --state FILE  --pace  --split N  --split-delay MS\n"
        "         --silent N  --noise TEXT  --vanish-after N\n"
        "         --late N  --late-ms MS  --lose N1,N2,...\n"
        "door:    --version TEXT  --capacity N  --codes C1,C2,...  --wrong-prefix N\n"
        "         --upper  --drop-lines N  --no-maximum  --store-limit N  --full-reply TEXT\n"
        "         --refuse PREFIX  --endless MS  --endless-text TEXT\n"
        "writer:  --version TEXT  --no-chip  --chip-after N  --bad-checksum N\n"
        "         --bad-readback K  --bad-readback-count N\n"
        "reader:  --codes C1,C2,...  --marker K=|K1=|K2=|K0|cycle  --interval MS\n"
        "         --start-delay MS  --pieces N  --garbage  --repeat\n",
        stderr);
}

// Filled by main from the command line. Simulator keeps its own copy and may change `version` and
// `noChip` while it runs.
struct Options {
    std::string mode;
    std::string link;
    std::string stateFile;
    // When set, bytes leave and arrive at the speed of a 9600-baud line instead of all at once.
    bool pace = false;
    // Every reply is written in pieces of this many bytes, with `splitDelayMs` between them. 0
    // writes the whole reply at once.
    int split = 0;
    int splitDelayMs = 30;
    // Requests numbered 1..silent are recorded but get no reply.
    int silent = 0;
    // Prepended to every reply line; a CHYBA line gets it too.
    std::string noise;
    // When request number vanishAfter (or a later one) arrives, the simulator records it, marks
    // itself vanished and quits without replying. 0 disables this.
    int vanishAfter = 0;
    // The reply to request number `late` leaves lateMs late; the requests
    // numbered in `lose` never reach the device (lost on the line).
    int late = 0;
    int lateMs = 1700;
    std::vector<int> lose;
    // door
    std::string version;
    // Z= past this many stored codes is answered with "ERR=FULL". P? reports this number as the
    // maximum.
    int capacity = 1000;
    std::vector<std::string> codes;
    // The first wrongPrefix door replies start with "@X" instead of "@".
    int wrongPrefix = 0;
    bool upper = false;
    // The listing sent for "P" leaves out this many codes from its end, while its header still
    // gives the full count.
    int dropLines = 0;
    bool noMaximum = false;
    // At most storeLimit codes are kept (-1: up to the capacity); an "Z="
    // past it is answered with fullReply and stores nothing.
    int storeLimit = -1;
    std::string fullReply = "OK";
    // Requests beginning with one of these are refused with "ERR".
    std::vector<std::string> refuse;
    // After the list of "P" the device never stops: every endlessMs one
    // more line (its codes again, or endlessText as it is).
    int endlessMs = 0;
    std::string endlessText;
    // writer
    bool noChip = false;
    // With no chip present, the chip appears once this many CHYBA lines have been sent. main
    // clears `noChip` when this is above 0.
    int chipAfter = 0;
    // The first badChecksum writer replies carry a checksum one higher than the right one.
    int badChecksum = 0;
    // Block badReadback reads back other bytes than it holds, the first
    // badReadbackCount times (0: always).
    int badReadback = -1;
    int badReadbackCount = 0;
    // reader
    std::string marker = "K=";
    int intervalMs = 500;
    int startDelayMs = 300;
    // Reader lines are written in pieces of this size; it overrides `split` for them.
    int pieces = 0;
    bool garbage = false;
    bool repeat = false;
};

// Splits on commas and drops empty items, so "a,,b," gives {"a","b"}.
std::vector<std::string> splitList(const std::string &s)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// The cast to unsigned char keeps `tolower` defined for bytes above 127.
std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upperStr(std::string s)
{
    for (char &c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An empty string is not hex, so callers reject empty fields through this check.
bool isHex(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// Only the low byte is printed, so 0x1a5 gives "a5". This is what makes the checksum wrap at 256.
std::string hex2(unsigned v)
{
    char b[3];
    std::snprintf(b, sizeof b, "%02x", v & 0xffu);
    return b;
}

// Monotonic, so a change of the wall clock cannot move reader, late or endless timers.
long long nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// When a signal interrupts the sleep, it resumes with the time that was left.
void sleepUs(long us)
{
    timespec ts{us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

long long nowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

// clock_nanosleep returns the error number instead of setting errno, so the return value is
// compared with EINTR directly. Absolute times keep paced bytes on schedule after a late wake-up.
void sleepUntilUs(long long t)
{
    timespec ts{time_t(t / 1000000), long((t % 1000000) * 1000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

// Ten bits per byte at 9600 baud.
constexpr long long kByteUs = 1042;

// Turns \r, \n, \\ and \xHH into their bytes.
std::string unescapeArg(const std::string &s)
{
    // "A\x41\r" becomes "AA" and a carriage return. A trailing lone backslash stays as it is. "\x"
    // without two hex digits after it stays literal, and what follows is copied byte by byte.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // When the backslash is the last character there is nothing to escape, so it is copied as
        // it is.
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char n = s[++i];
        if (n == 'r')
            out += '\r';
        else if (n == 'n')
            out += '\n';
        else if (n == '\\')
            out += '\\';
        else if (n == 'x' && i + 2 < s.size()) {
            const std::string h = s.substr(i + 1, 2);
            if (h.size() == 2 && isHex(h)) {
                out += char(std::strtol(h.c_str(), nullptr, 16));
                i += 2;
            } else {
                out += "\\x";
            }
        } else {
            out += '\\';
            out += n;
        }
    }
    return out;
}

// Plays one device, chosen by `opt.mode`, on the master side of a pseudo-terminal. Requests come
// in through readLine and handleRequest. Replies go out through send, which can hold them, split
// them or pace them. Each change is mirrored to the state file.
class Simulator
{
public:
    explicit Simulator(const Options &o) : opt(o)
    {
        // 8160 bytes are 255 blocks of 32. Block numbers above 254 are refused, so k*32+31 stays
        // within 8159.
        memory.assign(8160, 0);
        if (opt.mode == "door") {
            if (opt.version.empty())
                opt.version = "TAVELINO1_SIM";
            for (const auto &c : opt.codes)
                deviceCodes.push_back(lower(c));
        } else if (opt.mode == "writer") {
            if (opt.version.empty())
                opt.version = "USB1_SIM";
            // Without --no-chip or --chip-after, the writer starts with a chip on it.
            chipPresent = !opt.noChip && opt.chipAfter <= 0;
        }
    }

    bool openPty()
    {
        // Both ends are close-on-exec, so a child process does not inherit the terminal.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            std::perror("tebo-sim: pseudo-terminal");
            return false;
        }
        char name[256];
        if (::ptsname_r(master, name, sizeof name) != 0) {
            std::perror("tebo-sim: ptsname");
            return false;
        }
        slavePath = name;
        // Our own slave descriptor keeps the line up while the program
        // closes and reopens its side.
        slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        // Raw mode turns off echo and CR/LF translation, so request and reply bytes pass through
        // unchanged.
        termios t{};
        if (slave >= 0 && ::tcgetattr(slave, &t) == 0) {
            cfmakeraw(&t);
            cfsetispeed(&t, B9600);
            cfsetospeed(&t, B9600);
            ::tcsetattr(slave, TCSANOW, &t);
        }
        // The master is non-blocking: readLine drains it until read fails, and writeRaw waits with
        // poll when the line is full.
        const int fl = ::fcntl(master, F_GETFL);
        ::fcntl(master, F_SETFL, fl | O_NONBLOCK);
        // Only a leftover symbolic link is replaced. A regular file at that path makes `symlink`
        // fail, and startup fails with it.
        if (!opt.link.empty()) {
            struct stat st{};
            if (::lstat(opt.link.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                ::unlink(opt.link.c_str());
            if (::symlink(name, opt.link.c_str()) != 0) {
                std::perror("tebo-sim: link");
                return false;
            }
            linked = true;
        }
        // The state exists before anyone learns the terminal's name.
        writeState();
        // Callers read this line to learn which device to open.
        std::printf("PTY %s\n", name);
        if (linked)
            std::printf("LINK %s\n", opt.link.c_str());
        std::fflush(stdout);
        return true;
    }

    // Removes the link only when this process created it.
    ~Simulator()
    {
        if (linked)
            ::unlink(opt.link.c_str());
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }

    // Single-threaded loop. It waits on the terminal, the signal pipe and standard input, then
    // runs the due timers. The wait is at most 1000 ms, shorter when a reader code, a late reply
    // or an endless line falls due sooner.
    int run()
    {
        nextReaderMs = nowMs() + opt.startDelayMs;
        startMs = nowMs();
        bool stdinOpen = true;
        std::string stdinBuf;
        while (!quit) {
            // After standard input ends, its slot gets fd -1, which poll ignores.
            pollfd fds[3] = {{master, POLLIN, 0}, {g_sigPipe[0], POLLIN, 0}, {stdinOpen ? 0 : -1, POLLIN, 0}};
            int timeout = 1000;
            if (opt.mode == "reader" && readerAutomatic())
                timeout = int(std::max(0LL, nextReaderMs - nowMs()));
            for (const auto &d : delayed)
                timeout = int(std::min<long long>(timeout, std::max(0LL, d.dueMs - nowMs())));
            if (endlessOn)
                timeout = int(std::min<long long>(timeout, std::max(0LL, endlessNextMs - nowMs())));
            const int r = ::poll(fds, 3, timeout);
            // A signal interrupts poll with EINTR. Its byte is already in the pipe, so the loop
            // just goes round again.
            if (r < 0 && errno != EINTR)
                return 1;
            if (fds[1].revents & POLLIN) {
                char c;
                // The pipe is drained completely, so several signals received during one wait are
                // each handled.
                while (::read(g_sigPipe[0], &c, 1) == 1) {
                    if (c == 'q')
                        quit = true;
                    else
                        onUser1();
                }
            }
            if (fds[0].revents & POLLIN)
                readLine();
            // POLLHUP is read as well, so a closed standard input is seen as end of file and stops
            // being polled.
            if (stdinOpen && (fds[2].revents & (POLLIN | POLLHUP))) {
                char buf[1024];
                const ssize_t n = ::read(0, buf, sizeof buf);
                if (n <= 0) {
                    stdinOpen = false;
                } else {
                    stdinBuf.append(buf, size_t(n));
                    size_t pos;
                    // A command runs only once its newline has arrived. A partial line stays in
                    // `stdinBuf` for the next read.
                    while ((pos = stdinBuf.find('\n')) != std::string::npos) {
                        std::string cmd = stdinBuf.substr(0, pos);
                        stdinBuf.erase(0, pos + 1);
                        if (!cmd.empty() && cmd.back() == '\r')
                            cmd.pop_back();
                        onCommand(cmd);
                    }
                }
            }
            // Runs on every pass, whatever woke the loop, so late replies and endless lines go out
            // even while requests keep coming.
            sendDelayed();
            sendEndless();
            // The next automatic reader code is timed from the moment this send finishes, not from
            // when it was due.
            if (opt.mode == "reader" && readerAutomatic() && nowMs() >= nextReaderMs) {
                sendNextReaderCode();
                nextReaderMs = nowMs() + opt.intervalMs;
            }
        }
        return 0;
    }

private:
    // An interval of 0 turns automatic sending off. Without --repeat it stops after the last code.
    bool readerAutomatic() const
    {
        return opt.intervalMs > 0 && !opt.codes.empty() && (opt.repeat || readerIndex < opt.codes.size());
    }

    // ---- output ------------------------------------------------------

    // With pacing every byte leaves at its time on a 9600-baud line; the
    // schedule is absolute so that sleeping late does not add up.
    void writeRaw(const char *p, size_t n)
    {
        // With pacing, three bytes written at time t leave at t, t+1042 and t+2084 µs. Writes that
        // follow close behind continue from `lineFreeUs` rather than from the current time.
        size_t done = 0;
        // Raised to the current time if it lies in the past, so a quiet line does not let the next
        // bytes rush out to catch up.
        if (opt.pace)
            lineFreeUs = std::max(lineFreeUs, nowUs());
        while (done < n) {
            const size_t step = opt.pace ? 1 : n - done;
            if (opt.pace)
                sleepUntilUs(lineFreeUs);
            const ssize_t w = ::write(master, p + done, step);
            if (w > 0) {
                done += size_t(w);
                if (opt.pace)
                    lineFreeUs += kByteUs;
            } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd pf{master, POLLOUT, 0};
                ::poll(&pf, 1, 100);
            } else {
                return;
            }
        }
    }

    // While a request is being handled, output is only queued in `held`. Otherwise a 10-byte reply
    // with pieces of 4 goes out as 4, 4 and 2 bytes, with the split delay between them.
    void send(const std::string &data, int pieceSize = 0)
    {
        if (holdReplies) {
            held.emplace_back(data, pieceSize);
            return;
        }
        const int piece = pieceSize > 0 ? pieceSize : opt.split;
        if (piece <= 0) {
            writeRaw(data.data(), data.size());
            return;
        }
        for (size_t i = 0; i < data.size(); i += size_t(piece)) {
            if (i > 0)
                sleepUs(long(opt.splitDelayMs) * 1000);
            writeRaw(data.data() + i, std::min(size_t(piece), data.size() - i));
        }
    }

    // ---- input -------------------------------------------------------

    void readLine()
    {
        // Reads until the non-blocking read returns 0 or -1, so all bytes already waiting are
        // taken at once.
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            inbuf.append(buf, size_t(n));
            // A request takes its time on the line before the device has it.
            if (opt.pace) {
                // Incoming bytes are charged the same per-byte time as outgoing ones. The sleep
                // blocks the whole loop, just as a slow line would hold up a real device.
                const long long start = std::max(lineInUs, nowUs());
                lineInUs = start + kByteUs * n;
                sleepUntilUs(lineInUs);
            }
        }
        // Input that never ends its lines cannot grow past 1 MiB. It is cut to its last 64 KiB.
        if (inbuf.size() > (1u << 20))
            inbuf.erase(0, inbuf.size() - (1u << 16));
        size_t pos;
        // Requests end in CR LF. Everything before the first '@' is thrown away, so "xx@?" is
        // handled as "?", and a line without '@' is ignored.
        while ((pos = inbuf.find("\r\n")) != std::string::npos) {
            std::string line = inbuf.substr(0, pos);
            inbuf.erase(0, pos + 2);
            const size_t at = line.find('@');
            if (at == std::string::npos)
                continue;
            handleRequest(line.substr(at + 1));
        }
    }

    // Every request is numbered from 1. The silent, lose, late and vanish options, and the
    // request_ms lines of the state, all go by this number.
    void handleRequest(const std::string &body)
    {
        if (quit)
            return;
        ++requests;
        requestMs.push_back(nowMs() - startMs);
        // The device goes away (adapter pulled) when this request arrives.
        if (opt.vanishAfter > 0 && requests >= opt.vanishAfter) {
            received.push_back(body);
            vanished = true;
            writeState();
            quit = true;
            return;
        }
        // The reply leaves only after the state file holds this request, so
        // whoever has the reply in hand reads a state that includes it.
        holdReplies = true;
        if (opt.mode == "door")
            handleDoor(body);
        else if (opt.mode == "writer")
            handleWriter(body);
        else
            received.push_back(body); // the reader ignores what it is sent
        holdReplies = false;
        writeState();
        std::vector<std::pair<std::string, int>> out;
        out.swap(held);
        for (const auto &h : out) {
            // Only the replies to the request numbered `late` wait `lateMs`. With late at 0
            // nothing is delayed, since numbering starts at 1.
            if (requests == opt.late)
                delayed.push_back({nowMs() + opt.lateMs, h.first});
            else
                send(h.first, h.second);
        }
    }

    // A lost request is still recorded in the state, just never answered.
    bool lost(int request) const
    {
        return std::find(opt.lose.begin(), opt.lose.end(), request) != opt.lose.end();
    }

    // An entry is removed before its text is sent, and the index is not advanced after a removal.
    // Delayed text is split by the global `split` setting, not by the piece size it was queued
    // with.
    void sendDelayed()
    {
        const long long now = nowMs();
        for (size_t i = 0; i < delayed.size();) {
            if (delayed[i].dueMs <= now) {
                const std::string text = delayed[i].text;
                delayed.erase(delayed.begin() + long(i));
                send(text);
            } else {
                ++i;
            }
        }
    }

    // A device that never stops: a line each endlessMs, written only when
    // the line takes it at once, so a reader that went away cannot block
    // the simulator.
    void sendEndless()
    {
        // Writes straight to the master, skipping holding, splitting and pacing. A full line makes
        // the write fail or fall short, and that line is lost.
        if (!endlessOn || nowMs() < endlessNextMs)
            return;
        endlessNextMs = nowMs() + opt.endlessMs;
        std::string line = opt.endlessText;
        if (line.empty()) {
            // Without configured codes, one fixed code is repeated.
            const std::string code = deviceCodes.empty() ? std::string("021cb801000000a2")
                                                         : deviceCodes[endlessIndex % deviceCodes.size()];
            line = "@" + code + "\r\n";
        }
        ++endlessIndex;
        ssize_t w = ::write(master, line.data(), line.size());
        (void)w;
    }

    // ---- door device -------------------------------------------------

    bool hasPasswordStep() const
    {
        // rfind at position 0 is a prefix test. Only these two version families accept "H=".
        return opt.version.rfind("TAVELINO1_", 0) == 0 || opt.version.rfind("SORVEL1_", 0) == 0;
    }
    bool isSorvel() const { return opt.version.rfind("SORVEL1_", 0) == 0; }

    // With wrongPrefix 2, the first two replies start with "@X" and the third with "@". The
    // listing for "P" also counts as a reply.
    void doorReply(const std::string &text)
    {
        std::string line = opt.noise;
        ++replies;
        line += replies <= opt.wrongPrefix ? "@X" : "@";
        line += text;
        line += "\r\n";
        send(line);
    }

    // The command is recorded before the silent and lost checks, so the state shows requests that
    // went unanswered.
    void handleDoor(const std::string &cmd)
    {
        received.push_back(cmd);
        if (requests <= opt.silent || lost(requests))
            return;
        // Refusal is decided by prefix before the command is parsed, so even "?" can be refused.
        for (const auto &r : opt.refuse) {
            if (cmd.rfind(r, 0) == 0) {
                doorReply("ERR");
                return;
            }
        }
        if (cmd == "?") {
            doorReply("?=" + opt.version);
        } else if (cmd == "P?") {
            // With --no-maximum the answer leaves out the capacity field.
            if (opt.noMaximum)
                doorReply("P=" + std::to_string(deviceCodes.size()));
            else
                doorReply("P=" + std::to_string(deviceCodes.size()) + "," + std::to_string(opt.capacity));
        } else if (cmd == "P") {
            std::string out = opt.noise + "@P=" + std::to_string(deviceCodes.size()) + "\r\n";
            const size_t keep = deviceCodes.size() > size_t(std::max(0, opt.dropLines))
                ? deviceCodes.size() - size_t(std::max(0, opt.dropLines)) : 0;
            for (size_t i = 0; i < keep; ++i)
                out += "@" + (opt.upper ? upperStr(deviceCodes[i]) : deviceCodes[i]) + "\r\n";
            ++replies;
            send(out);
            if (opt.endlessMs > 0) {
                endlessOn = true;
                endlessNextMs = nowMs() + opt.endlessMs;
            }
        } else if (cmd.rfind("H=", 0) == 0) {
            // The password must be exactly 10 characters after "H=".
            if (!hasPasswordStep() || cmd.size() != 12) {
                doorReply("ERR");
                return;
            }
            password = cmd.substr(2);
            doorReply("OK");
        } else if (cmd.rfind("C=", 0) == 0) {
            const std::string v = cmd.substr(2);
            // The opening code must be exactly two hex digits in 1..30, or 1..50 for a SORVEL1_
            // version. "1F" (31) is refused unless SORVEL1_.
            const long code = (v.size() == 2 && isHex(v)) ? std::strtol(v.c_str(), nullptr, 16) : -1;
            if (code < 1 || code > (isSorvel() ? 50 : 30)) {
                doorReply("ERR");
                return;
            }
            openingCode = v;
            doorReply("OK");
        } else if (cmd == "V") {
            deviceCodes.clear();
            doorReply("OK");
        } else if (cmd.rfind("Z=", 0) == 0) {
            // Codes are stored in lower case, so upper and lower case spellings of one code count
            // as a duplicate. A duplicate is answered "OK" and not stored again.
            const std::string code = lower(cmd.substr(2));
            if (code.size() != 16 || !isHex(code)) {
                doorReply("ERR");
                return;
            }
            if (std::find(deviceCodes.begin(), deviceCodes.end(), code) == deviceCodes.end()) {
                // The store limit is checked before the capacity. With --store-limit 2 and two
                // codes stored, a new code gets `fullReply` and nothing is added.
                if (opt.storeLimit >= 0 && int(deviceCodes.size()) >= opt.storeLimit) {
                    doorReply(opt.fullReply);
                    return;
                }
                if (int(deviceCodes.size()) >= opt.capacity) {
                    doorReply("ERR=FULL");
                    return;
                }
                deviceCodes.push_back(code);
            }
            doorReply("OK");
        } else {
            doorReply("ERR");
        }
    }

    // ---- chip writer -------------------------------------------------

    static std::string checksum(const std::string &s)
    {
        // The byte sum wraps at 256 through hex2 and is written as two lower-case hex digits.
        unsigned sum = 0;
        for (unsigned char c : s)
            sum += c;
        return hex2(sum);
    }

    // Keeps '@', CR and LF out of the frame body, because those bytes delimit lines. "a@b" becomes
    // "a#0b".
    static std::string escape(const std::string &s)
    {
        std::string out;
        for (char c : s) {
            if (c == '#')
                out += "#1";
            else if (c == '@')
                out += "#0";
            else if (c == '\r')
                out += "#2";
            else if (c == '\n')
                out += "#3";
            else
                out += c;
        }
        return out;
    }

    static std::string unescape(const std::string &s)
    {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            // Reverses `escape`: '#' followed by '0'..'3' becomes '@', '#', CR or LF. A '#'
            // followed by anything else is copied unchanged.
            if (s[i] == '#' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
                static const char map[] = {'@', '#', '\r', '\n'};
                out += map[s[++i] - '0'];
            } else {
                out += s[i];
            }
        }
        return out;
    }

    // A reply frame is "eeff", the text and the checksum of both, escaped and preceded by '@'. The
    // damaged checksum for --bad-checksum wraps from ff to 00.
    void writerReply(const std::string &text)
    {
        std::string frame = "eeff" + text;
        std::string sum = checksum(frame);
        ++replies;
        if (replies <= opt.badChecksum)
            sum = hex2(unsigned(std::strtol(sum.c_str(), nullptr, 16)) + 1);
        send(opt.noise + "@" + escape(frame + sum) + "\r\n");
    }

    void handleWriter(const std::string &escaped)
    {
        // A request frame must be "ffee", a command and two hex digits of checksum; the received
        // digits are compared in lower case. A bad frame is recorded with a leading '!' and gets
        // no reply, but it still counts as a request.
        const std::string frame = unescape(escaped);
        if (frame.size() < 6 || frame.compare(0, 4, "ffee") != 0
            || lower(frame.substr(frame.size() - 2)) != checksum(frame.substr(0, frame.size() - 2))) {
            ++badFrames;
            received.push_back("!" + escaped);
            return;
        }
        const std::string cmd = frame.substr(4, frame.size() - 6);
        received.push_back(cmd);
        if (requests <= opt.silent || lost(requests))
            return;
        if (cmd == "?") {
            writerReply("?=" + opt.version);
            return;
        }
        // Block commands are 'B', a two-hex-digit block number, then '=' or '?'. Any other shape
        // is answered "ERR".
        if (cmd.size() >= 4 && cmd[0] == 'B' && isHex(cmd.substr(1, 2))) {
            const long k = std::strtol(cmd.substr(1, 2).c_str(), nullptr, 16);
            if (k > 254) {
                writerReply("ERR");
                return;
            }
            // With no chip there is a bare "CHYBA" line, without framing, '@' or checksum, and it
            // is not counted as a reply. With --chip-after 2 the first two block commands get
            // CHYBA and the third finds the chip.
            if (!chipPresent) {
                ++chybaSent;
                if (opt.chipAfter > 0 && chybaSent >= opt.chipAfter && !opt.noChip)
                    chipPresent = true;
                send(opt.noise + "CHYBA\r\n");
                return;
            }
            const std::string kk = cmd.substr(1, 2);
            // Writing needs exactly 64 hex digits, which fill the 32 bytes of block k. Block 2,
            // for example, fills bytes 64..95.
            if (cmd[3] == '=' && cmd.size() == 4 + 64 && isHex(cmd.substr(4))) {
                for (int i = 0; i < 32; ++i)
                    memory[size_t(k * 32 + i)] = (unsigned char)std::strtol(cmd.substr(4 + 2 * i, 2).c_str(), nullptr, 16);
                blocksWritten.push_back(lower(kk));
                writerReply("OK");
                return;
            }
            if (cmd[3] == '?' && cmd.size() == 4) {
                std::string data;
                for (int i = 0; i < 32; ++i)
                    data += hex2(memory[size_t(k * 32 + i)]);
                // Only the reply is damaged: the first byte is XORed with 0xa5 and memory stays
                // correct. The default of -1 never matches a block number.
                if (k == opt.badReadback && (opt.badReadbackCount == 0 || badReadbacks < opt.badReadbackCount)) {
                    ++badReadbacks;
                    data.replace(0, 2, hex2(memory[size_t(k * 32)] ^ 0xa5u));
                }
                blocksRead.push_back(lower(kk));
                writerReply("B" + kk + "=" + data);
                return;
            }
        }
        writerReply("ERR");
    }

    // ---- reader ------------------------------------------------------

    std::string markerFor(size_t i) const
    {
        if (opt.marker != "cycle")
            return opt.marker;
        static const char *variants[] = {"K=", "k1=", "K2=", "07K=", "xk="};
        return variants[i % 5];
    }

    // Counted in the state before the line leaves, as replies are: whoever
    // has the line in hand reads a count that includes it.
    void sendReaderLine(const std::string &line)
    {
        ++linesSent;
        writeState();
        send(line, opt.pieces);
    }

    // With --garbage, a junk line goes out before every code except the very first line. The list
    // starts over only with --repeat.
    void sendNextReaderCode()
    {
        if (opt.codes.empty())
            return;
        if (readerIndex >= opt.codes.size()) {
            if (!opt.repeat)
                return;
            readerIndex = 0;
        }
        if (opt.garbage && linesSent > 0) {
            static const char *junk[] = {"HELLO\r\n", "K0\r\n", "K=XYZ\r\n", "\r", "noise\n"};
            sendReaderLine(junk[garbageIndex++ % 5]);
        }
        sendReaderLine(markerFor(readerIndex) + opt.codes[readerIndex] + "\r\n");
        ++readerIndex;
    }

    // ---- control -----------------------------------------------------

    void onUser1()
    {
        if (opt.mode == "writer") {
            chipPresent = true;
            opt.noChip = false;
            writeState();
        } else if (opt.mode == "reader") {
            if (readerIndex >= opt.codes.size() && opt.repeat)
                readerIndex = 0;
            sendNextReaderCode();
        }
    }

    // Unknown commands are ignored. "chip" and "next" both act like SIGUSR1, so in reader mode
    // "chip" sends a code.
    void onCommand(const std::string &cmd)
    {
        if (cmd == "quit") {
            quit = true;
        } else if (cmd == "dump") {
            std::printf("BEGIN STATE\n%sEND STATE\n", stateText().c_str());
            std::fflush(stdout);
        } else if (cmd == "chip") {
            onUser1();
        } else if (cmd == "nochip") {
            chipPresent = false;
            opt.noChip = true;
            writeState();
        } else if (cmd.rfind("send ", 0) == 0) {
            // The marker is picked by the number of lines sent so far, not by the position in the
            // code list.
            sendReaderLine(markerFor(linesSent) + cmd.substr(5) + "\r\n");
        } else if (cmd.rfind("raw ", 0) == 0) {
            ++linesSent;
            writeState();
            send(unescapeArg(cmd.substr(4)));
        } else if (cmd == "next") {
            onUser1();
        }
    }

    // One key=value per line. Request lines come in arrival order, followed by their arrival
    // times.
    std::string stateText() const
    {
        std::string s = "mode=" + opt.mode + "\n";
        s += "requests=" + std::to_string(requests) + "\n";
        s += "replies=" + std::to_string(replies) + "\n";
        if (vanished)
            s += "vanished=1\n";
        if (opt.mode == "door") {
            s += "version=" + opt.version + "\n";
            s += "password=" + password + "\n";
            s += "opening_code=" + openingCode + "\n";
            s += "capacity=" + std::to_string(opt.capacity) + "\n";
            s += "count=" + std::to_string(deviceCodes.size()) + "\n";
            for (const auto &c : deviceCodes)
                s += "code=" + c + "\n";
        } else if (opt.mode == "writer") {
            s += "version=" + opt.version + "\n";
            s += std::string("chip=") + (chipPresent ? "1" : "0") + "\n";
            s += "chyba=" + std::to_string(chybaSent) + "\n";
            s += "bad_frames=" + std::to_string(badFrames) + "\n";
            std::string w, r;
            for (const auto &k : blocksWritten)
                w += (w.empty() ? "" : ",") + k;
            for (const auto &k : blocksRead)
                r += (r.empty() ? "" : ",") + k;
            s += "written=" + w + "\n";
            s += "read=" + r + "\n";
            std::string m;
            m.reserve(memory.size() * 2);
            for (unsigned char b : memory)
                m += hex2(b);
            s += "memory=" + m + "\n";
        } else {
            s += "lines_sent=" + std::to_string(linesSent) + "\n";
        }
        for (const auto &r : received)
            s += "request=" + r + "\n";
        // When each request came, in milliseconds since the start.
        for (long long t : requestMs)
            s += "request_ms=" + std::to_string(t) + "\n";
        return s;
    }

    // Writes a temporary file and renames it over the state file, so a reader sees either the old
    // state or the new one whole. After a failed write the old state stays in place.
    void writeState() const
    {
        if (opt.stateFile.empty())
            return;
        const std::string tmp = opt.stateFile + ".tmp";
        FILE *f = std::fopen(tmp.c_str(), "wb");
        if (!f)
            return;
        const std::string s = stateText();
        const bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
        if (std::fclose(f) == 0 && ok)
            std::rename(tmp.c_str(), opt.stateFile.c_str());
    }

    Options opt;
    int master = -1;
    int slave = -1;
    std::string slavePath;
    bool linked = false;
    bool quit = false;
    std::string inbuf;
    int requests = 0;
    int replies = 0;
    std::vector<std::string> received;
    // Set only while a request is being handled, so replies wait in `held` until the state is
    // written.
    bool holdReplies = false;
    bool vanished = false;
    // Time in µs when the outgoing line is next free; only pacing uses it.
    long long lineFreeUs = 0;
    // Time in µs when the last incoming byte has finished arriving.
    long long lineInUs = 0;
    // Queued replies with their piece size, 0 meaning `opt.split`.
    std::vector<std::pair<std::string, int>> held;
    struct Delayed {
        long long dueMs;
        std::string text;
    };
    std::vector<Delayed> delayed;
    long long startMs = 0;
    std::vector<long long> requestMs;
    bool endlessOn = false;
    long long endlessNextMs = 0;
    size_t endlessIndex = 0;
    // door
    std::vector<std::string> deviceCodes;
    std::string password;
    std::string openingCode;
    // writer
    std::vector<unsigned char> memory;
    // The constructor sets this for the writer from --no-chip and --chip-after.
    bool chipPresent = true;
    int chybaSent = 0;
    int badFrames = 0;
    int badReadbacks = 0;
    std::vector<std::string> blocksWritten, blocksRead;
    // reader
    size_t readerIndex = 0;
    int linesSent = 0;
    int garbageIndex = 0;
    long long nextReaderMs = 0;
};

// Accepts only a whole decimal number from 0 to 100000000. "-1" and "12x" are refused, so negative
// defaults such as the store limit cannot be given on the command line.
bool parseInt(const char *s, int *out)
{
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    if (errno || !end || *end || v < 0 || v > 100000000)
        return false;
    *out = int(v);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        usage();
        return 2;
    }
    Options o;
    o.mode = argv[1];
    if (o.mode != "door" && o.mode != "writer" && o.mode != "reader") {
        usage();
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // A missing value ends the program with status 2.
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tebo-sim: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&]() {
            int v = 0;
            const char *s = value();
            if (!parseInt(s, &v)) {
                std::fprintf(stderr, "tebo-sim: %s: not a number: %s\n", a.c_str(), s);
                std::exit(2);
            }
            return v;
        };
        // A repeated option overrides the earlier one. --refuse collects every prefix, while
        // --codes replaces the list.
        if (a == "--link") o.link = value();
        else if (a == "--state") o.stateFile = value();
        else if (a == "--pace") o.pace = true;
        else if (a == "--split") o.split = number();
        else if (a == "--split-delay") o.splitDelayMs = number();
        else if (a == "--silent") o.silent = number();
        else if (a == "--noise") o.noise = unescapeArg(value());
        else if (a == "--vanish-after") o.vanishAfter = number();
        else if (a == "--late") o.late = number();
        else if (a == "--late-ms") o.lateMs = number();
        else if (a == "--lose") {
            for (const auto &n : splitList(value())) {
                int v = 0;
                if (!parseInt(n.c_str(), &v)) {
                    std::fprintf(stderr, "tebo-sim: --lose: not a number: %s\n", n.c_str());
                    return 2;
                }
                o.lose.push_back(v);
            }
        }
        else if (a == "--store-limit") o.storeLimit = number();
        else if (a == "--full-reply") o.fullReply = value();
        else if (a == "--refuse") o.refuse.push_back(value());
        else if (a == "--endless") o.endlessMs = number();
        else if (a == "--endless-text") o.endlessText = unescapeArg(value());
        else if (a == "--bad-readback") o.badReadback = number();
        else if (a == "--bad-readback-count") o.badReadbackCount = number();
        else if (a == "--no-maximum") o.noMaximum = true;
        else if (a == "--version") o.version = value();
        else if (a == "--capacity") o.capacity = number();
        else if (a == "--codes") o.codes = splitList(value());
        else if (a == "--wrong-prefix") o.wrongPrefix = number();
        else if (a == "--upper") o.upper = true;
        else if (a == "--drop-lines") o.dropLines = number();
        else if (a == "--no-chip") o.noChip = true;
        else if (a == "--chip-after") o.chipAfter = number();
        else if (a == "--bad-checksum") o.badChecksum = number();
        else if (a == "--marker") o.marker = value();
        else if (a == "--interval") o.intervalMs = number();
        else if (a == "--start-delay") o.startDelayMs = number();
        else if (a == "--pieces") o.pieces = number();
        else if (a == "--garbage") o.garbage = true;
        else if (a == "--repeat") o.repeat = true;
        else if (a == "--help" || a == "-h") { usage(); return 0; }
        else {
            std::fprintf(stderr, "tebo-sim: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    // --chip-after wins over --no-chip, whichever order they were given in.
    if (o.mode == "writer" && o.chipAfter > 0)
        o.noChip = false;

    // A simulator started by a test goes away with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The pipe exists before the first handler is installed, so a handler never writes to fd -1.
    if (::pipe2(g_sigPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    // No SA_RESTART: a signal interrupts poll, which returns EINTR, and the loop then reads the
    // pipe.
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR1, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    // Writing to a terminal whose other side has closed then fails with an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    Simulator sim(o);
    if (!sim.openPty())
        return 1;
    return sim.run();
}
