// The real program under the running X server (scripts/bench starts a private Xvfb):
// start-up to ready and hot key to panel shown with a history of 2,000 items; start-up until
// the hot key works with 100,000 image items (a file of about 1.2 GB); a copy
// through the real clipboard until it is in the history; memory, CPU and wake-ups at rest
// with 10,000 items, with a panel shown, 10 s after 50 full-HD screenshots were copied and once
// their text is recognised; a 200 MB text copied with xclip into an empty history; a stored
// 50 MB text pasted; the main thread's CPU per text copy at 0, 10,000 and 100,000 items with the
// panel hidden after one showing and with it shown. Each benchmark also reports the machine's load (the one-minute average)
// as it ended.
#include "BenchRunner.h"
#include "app/windows/SingleInstance.h"
#include "core/capture/ClipboardMonitor.h"
#include "core/models/AppSettings.h"
#include "core/models/ClipboardModels.h"
#include "core/storage/BlobStore.h"
#include "core/storage/ClipboardDatabase.h"
#include "core/storage/ClipboardItemTable.h"
#include "core/storage/DatabasePool.h"
#include "core/storage/PayloadPropertyList.h"
#include "platform/desktop/QSettingsUserDefaults.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessarine {
namespace {

constexpr int kHistorySize = 2000;
constexpr int kFullHistorySize = 10000;
constexpr int kImageHistorySize = 100'000;

/// The one-minute load average of the machine, as uptime prints it.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

/// A PNG of random pixels: it compresses as little as a photo does.
QByteArray noisePng(int width, int height, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A home folder whose history holds `items` text items, a minute apart.
class BenchHome {
public:
    explicit BenchHome(int items)
    {
        const QString data = dataFolder();
        BlobStore blobs(QDir(data).filePath(QStringLiteral("Blobs")));
        ClipboardDatabase database(QDir(data).filePath(QStringLiteral("tessarine.sqlite")), blobs);
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-10);
        for (int i = 0; i < items; ++i) {
            const QString text = QStringLiteral("History item %1: the quick brown fox jumps over the lazy dog").arg(i);
            ExtractedClipboardPackage package;
            ClipboardItemRecord& record = package.record;
            record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            record.checksum =
                QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
            record.kind = ClipboardItemKind::text;
            record.textPreview = text;
            record.characterCount = text.size();
            record.lineCount = 1;
            record.byteCount = text.toUtf8().size();
            record.createdAt = start.addSecs(i * 60);
            record.lastUsedAt = record.createdAt;
            record.useCount = 1;
            database.upsertCapturedPackage(package);
        }
    }

    /// Then `images` more items, each an image whose payload and thumbnail live in the row:
    /// about 12 KB of the file each, as screenshots small enough to be kept inline.
    BenchHome(int items, int images) : BenchHome(items)
    {
        const QString data = dataFolder();
        BlobStore blobs(QDir(data).filePath(QStringLiteral("Blobs")));
        ClipboardDatabase database(QDir(data).filePath(QStringLiteral("tessarine.sqlite")), blobs);
        std::vector<QByteArray> payloads;
        std::vector<QByteArray> thumbnails;
        for (quint32 seed = 0; seed < 16; ++seed) {
            const QByteArray png = noisePng(55, 50, seed);
            payloads.push_back(encodePayloadPropertyList(
                StoredPasteboardPayload{.items = {StoredPasteboardItem{{{QStringLiteral("public.png"), png}}}},
                                        .plainTextFallback = std::nullopt,
                                        .fileURLStrings = {}}));
            thumbnails.push_back(noisePng(40, 30, seed + 100));
        }
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-20);
        constexpr int kBatch = 1000;
        for (int first = 0; first < images; first += kBatch) {
            database.dbWriter().write([&](SQLite::Database& db) {
                for (int i = first; i < std::min(images, first + kBatch); ++i) {
                    ClipboardItemRecord record;
                    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
                    record.checksum = QString::fromLatin1(
                        QCryptographicHash::hash(record.id.toUtf8(), QCryptographicHash::Sha256).toHex());
                    record.kind = ClipboardItemKind::image;
                    record.textPreview = QStringLiteral("图片 1920 × 1080");
                    record.imageWidth = 1920;
                    record.imageHeight = 1080;
                    record.inlinePayload = payloads[size_t(i) % payloads.size()];
                    record.byteCount = record.inlinePayload->size();
                    record.thumbnailPNG = thumbnails[size_t(i) % thumbnails.size()];
                    record.sourceBundleID = QStringLiteral("org.gnome.Screenshot");
                    record.sourceAppName = QStringLiteral("Screenshot");
                    record.createdAt = start.addSecs(i * 10);
                    record.lastUsedAt = record.createdAt;
                    record.useCount = 1;
                    ClipboardItemTable::insert(db, record);
                }
            });
        }
    }

    QString home() const { return m_dir.path(); }
    QString dataFolder() const { return QDir(m_dir.path()).filePath(QStringLiteral(".local/share/Tessarine")); }
    QString databasePath() const { return QDir(dataFolder()).filePath(QStringLiteral("tessarine.sqlite")); }
    QString configFolder() const { return QDir(m_dir.path()).filePath(QStringLiteral(".config")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home()).filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

private:
    QTemporaryDir m_dir;
};

BenchHome& benchHome()
{
    static BenchHome& home = BenchFixtures::keep(std::make_unique<BenchHome>(kHistorySize));
    return home;
}

BenchHome& imageBenchHome()
{
    static BenchHome& home = BenchFixtures::keep(std::make_unique<BenchHome>(0, kImageHistorySize));
    return home;
}

BenchHome& fullBenchHome()
{
    static BenchHome& home = BenchFixtures::keep(std::make_unique<BenchHome>(kFullHistorySize));
    return home;
}

/// CPU time of process `pid` (user and system) in seconds.
std::optional<double> cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    // Fields 14 and 15 of the line (utime, stime) are 12 and 13 after the command name.
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

/// CPU time of the main thread of process `pid` (its first thread), in seconds.
std::optional<double> mainThreadCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

/// One field of the scheduler's account of the main thread of process `pid`, in milliseconds.
std::optional<double> mainThreadSchedstatMs(qint64 pid, int field)
{
    QFile schedstat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> fields = schedstat.readAll().split(' ');
    if (fields.size() <= field)
        return std::nullopt;
    return fields[field].toDouble() / 1e6;
}

/// Time the main thread of process `pid` has run on a CPU, in milliseconds, as the scheduler
/// counts it (finer than the clock ticks of its stat file).
std::optional<double> mainThreadRunMs(qint64 pid)
{
    return mainThreadSchedstatMs(pid, 0);
}

/// Time the main thread of process `pid` has waited, ready to run, for a CPU, in
/// milliseconds: a stall made of this is the machine's load, not the thread's own work.
std::optional<double> mainThreadRunQueueMs(qint64 pid)
{
    return mainThreadSchedstatMs(pid, 1);
}

/// A "Name:   123 kB" line of /proc/PID/status in MiB.
std::optional<double> statusMegabytes(qint64 pid, const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray prefix = name + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return std::nullopt;
}

/// Resident memory split as the kernel counts it: all, anonymous, file-backed (the mapped
/// database among it).
void countResidentMemory(benchmark::State& state, qint64 pid)
{
    for (const char* name : {"VmRSS", "RssAnon", "RssFile"}) {
        if (const auto megabytes = statusMegabytes(pid, name))
            state.counters[QByteArray(name).append("_MB").toStdString()] = *megabytes;
    }
}

/// Resident memory of the processes `pid` started (text recognition), beside its own.
void countChildrenResidentMemory(benchmark::State& state, qint64 pid)
{
    double megabytes = 0;
    int children = 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        const qint64 child = entry.toLongLong(&isProcess);
        if (!isProcess)
            continue;
        QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray fields = stat.readAll();
        // The parent's id is the second field after the command's name.
        const QList<QByteArray> afterName = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (afterName.size() < 2 || afterName[1].toLongLong() != pid)
            continue;
        ++children;
        megabytes += statusMegabytes(child, "VmRSS").value_or(0);
    }
    state.counters["children"] = children;
    state.counters["children_VmRSS_MB"] = megabytes;
}

/// Context switches of each thread of process `pid` so far, by thread id: each is a
/// wake-up or a preemption.
std::map<QString, qint64> contextSwitches(qint64 pid)
{
    std::map<QString, qint64> switches;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(thread + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        qint64 total = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        switches[thread] = total;
    }
    return switches;
}

/// Times the main thread of process `pid` went to sleep and was woken again so far (its
/// voluntary context switches; a preemption by other work on a loaded machine is no wake-up).
std::optional<qint64> mainThreadWakeUps(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/task/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return std::nullopt;
}

/// Context switches between two readings; a thread that ended in between is not counted.
qint64 switchesBetween(const std::map<QString, qint64>& before, const std::map<QString, qint64>& after)
{
    qint64 total = 0;
    for (const auto& [thread, count] : after) {
        const auto earlier = before.find(thread);
        total += count - (earlier == before.end() ? 0 : earlier->second);
    }
    return total;
}

/// One run of the program.
class RunningProgram {
public:
    explicit RunningProgram(const BenchHome& home)
        : m_serverName(SingleInstance::serverNameForCurrentUser(home.dataFolder()))
    {
        m_process.setProcessEnvironment(home.environment());
        // TESSARINE_BENCH_WRAPPER runs the program under a tool (say "heaptrack -o /tmp/t");
        // the figures read from /proc are then the tool's.
        QStringList command = qEnvironmentVariable("TESSARINE_BENCH_WRAPPER").split(u' ', Qt::SkipEmptyParts);
        // TESSARINE_BENCH_PROGRAM measures another build of the program (an earlier one, say).
        command.append(qEnvironmentVariable("TESSARINE_BENCH_PROGRAM", QStringLiteral(TESSARINE_PROGRAM_PATH)));
        m_process.setProgram(command.takeFirst());
        m_process.setArguments(command);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
    }

    ~RunningProgram()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void start() { m_process.start(); }
    qint64 pid() const { return m_process.processId(); }

    /// Waits until the program answers on its socket, which it does from its event
    /// loop once launching has finished. The request also shows its panel.
    bool waitUntilReady(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            QLocalSocket socket;
            socket.connectToServer(m_serverName);
            if (socket.waitForConnected(100)) {
                socket.write("reopen\n");
                socket.waitForBytesWritten(1000);
                while (!socket.canReadLine() && socket.waitForReadyRead(timeoutMs)) {
                }
                return socket.canReadLine() && socket.readLine() == "ok\n";
            }
            if (m_process.state() == QProcess::NotRunning)
                return false;
            QThread::usleep(500);
        }
        return false;
    }

private:
    QString m_serverName;
    QProcess m_process;
};

/// The X side: finds the program's panel, presses its hot key, watches the panel map.
class Display {
public:
    Display() : m_display(XOpenDisplay(nullptr)) {}
    ~Display()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }

    bool isOpen() const { return m_display != nullptr; }

    /// The shown window of process `pid` named "Tessarine" and at least 600 wide.
    std::optional<::Window> findPanel(qint64 pid) { return search(DefaultRootWindow(m_display), pid); }

    bool isMapped(::Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    /// Super+Shift+V, the default panel hot key, through XTest.
    void pressPanelHotKey()
    {
        const KeyCode super = XKeysymToKeycode(m_display, XK_Super_L);
        const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        const KeyCode v = XKeysymToKeycode(m_display, XK_v);
        for (const KeyCode key : {super, shift, v})
            XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        for (const KeyCode key : {v, shift, super})
            XTestFakeKeyEvent(m_display, key, False, CurrentTime);
        XFlush(m_display);
    }

    /// Return, which pastes the panel's selected item.
    void pressReturn()
    {
        const KeyCode key = XKeysymToKeycode(m_display, XK_Return);
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
        XFlush(m_display);
    }

    /// The window that owns CLIPBOARD; 0 for none.
    ::Window clipboardOwner() { return XGetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False)); }

    /// Waits until `window` is (or is not) mapped; the time it took, or none.
    std::optional<double> waitForMapState(::Window window, bool mapped, int timeoutMs)
    {
        const auto start = std::chrono::steady_clock::now();
        while (true) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (isMapped(window) == mapped)
                return seconds;
            if (seconds * 1000 > timeoutMs)
                return std::nullopt;
            QThread::usleep(200);
        }
    }

private:
    std::optional<::Window> search(::Window window, qint64 pid)
    {
        if (isCandidate(window, pid))
            return window;
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_display, window, &root, &parent, &children, &count) == 0)
            return std::nullopt;
        std::optional<::Window> found;
        for (unsigned int i = 0; i < count && !found; ++i)
            found = search(children[i], pid);
        if (children != nullptr)
            XFree(children);
        return found;
    }

    bool isCandidate(::Window window, qint64 pid)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, window, &attributes) == 0 || attributes.width < 600
            || attributes.map_state != IsViewable)
            return false;
        char* name = nullptr;
        if (XFetchName(m_display, window, &name) == 0 || name == nullptr)
            return false;
        const bool named = QByteArray(name) == "Tessarine";
        XFree(name);
        return named && windowPid(window) == pid;
    }

    qint64 windowPid(::Window window)
    {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        qint64 pid = 0;
        if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data)
                == Success
            && data != nullptr && count == 1 && format == 32)
            pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
        if (data != nullptr)
            XFree(data);
        return pid;
    }

    ::Display* m_display;
};

/// Presses the panel hot key into a focused window of its own until a press no longer reaches
/// it: then the program holds the key, and that one press is the program's. A press before
/// the program holds the key lands here and toggles nothing.
class HotKeyProbe {
public:
    HotKeyProbe() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        XSelectInput(m_display, m_window, KeyPressMask | StructureNotifyMask);
        XMapWindow(m_display, m_window);
        XEvent event;
        do
            XWindowEvent(m_display, m_window, StructureNotifyMask, &event);
        while (event.type != MapNotify);
    }
    ~HotKeyProbe()
    {
        if (m_display == nullptr)
            return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    HotKeyProbe(const HotKeyProbe&) = delete;
    HotKeyProbe& operator=(const HotKeyProbe&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    /// One press of Super+Shift+V; true when the program took it.
    bool pressReachesTheProgram()
    {
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        const KeyCode super = XKeysymToKeycode(m_display, XK_Super_L);
        const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        const KeyCode v = XKeysymToKeycode(m_display, XK_v);
        for (const KeyCode key : {super, shift, v})
            XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        for (const KeyCode key : {v, shift, super})
            XTestFakeKeyEvent(m_display, key, False, CurrentTime);
        // The server delivers the events the fake presses cause before it answers the sync.
        XSync(m_display, False);
        bool landedHere = false;
        XEvent event;
        while (XCheckWindowEvent(m_display, m_window, KeyPressMask, &event)) {
            if (event.xkey.keycode == v)
                landedHere = true;
        }
        return !landedHere;
    }

private:
    ::Display* m_display;
    ::Window m_window = 0;
};

/// A clipboard owner in this process, as an application that copies: it takes CLIPBOARD
/// with the given targets and answers the program's requests while serve() runs.
class SelectionOwner {
public:
    SelectionOwner() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
    }

    ~SelectionOwner()
    {
        if (m_display == nullptr)
            return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }

    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    bool isOpen() const { return m_display != nullptr; }

    /// The requests for content answered since the last copy().
    int asked() const { return m_asked; }

    /// Takes the clipboard with `contents`, target name to bytes; the targets in `delaysMs`
    /// are answered that many milliseconds late, as an application converting anew.
    void copy(const std::map<std::string, QByteArray>& contents, const std::map<std::string, int>& delaysMs = {})
    {
        m_contents.clear();
        m_delaysMs.clear();
        m_asked = 0;
        for (const auto& [target, bytes] : contents)
            m_contents[XInternAtom(m_display, target.c_str(), False)] = bytes;
        for (const auto& [target, delay] : delaysMs)
            m_delaysMs[XInternAtom(m_display, target.c_str(), False)] = delay;
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XFlush(m_display);
    }

    /// Answers what is asked, waiting at most `timeoutMs` for a first request.
    void serve(int timeoutMs)
    {
        if (XPending(m_display) == 0) {
            pollfd pfd{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&pfd, 1, timeoutMs);
        }
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == SelectionRequest)
                answer(event.xselectionrequest);
        }
    }

    /// Serves requests for `ms` milliseconds.
    void serveFor(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            serve(std::max<int>(1, ms - int(timer.elapsed())));
    }

private:
    void answer(const XSelectionRequestEvent& request)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = m_display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        // Obsolete requestors leave the property to the owner.
        const Atom property = request.property == None ? request.target : request.property;
        if (request.target == m_targets) {
            std::vector<Atom> atoms{m_targets};
            for (const auto& entry : m_contents)
                atoms.push_back(entry.first);
            XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
            reply.property = property;
        } else if (const auto it = m_contents.find(request.target); it != m_contents.end()) {
            ++m_asked;
            if (const auto delay = m_delaysMs.find(request.target); delay != m_delaysMs.end())
                QThread::msleep(delay->second);
            XChangeProperty(m_display, request.requestor, property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(it->second.constData()), int(it->second.size()));
            reply.property = property;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(m_display);
    }

    ::Display* m_display;
    ::Window m_window = 0;
    Atom m_clipboard = 0;
    Atom m_targets = 0;
    std::map<Atom, QByteArray> m_contents;
    std::map<Atom, int> m_delaysMs;
    int m_asked = 0;
};

/// Reads the program's history file as it is written, over a read-only connection.
class HistoryProbe {
public:
    explicit HistoryProbe(const QString& path)
        : m_database(path.toStdString(), SQLite::OPEN_READONLY),
          m_newest(m_database, "SELECT textPreview FROM clipboard_items ORDER BY rowid DESC LIMIT 1"),
          m_images(m_database, "SELECT count(*) FROM clipboard_items WHERE kind = 'image'"),
          m_recognized(m_database, "SELECT count(*) FROM clipboard_items WHERE kind = 'image' AND ocrText IS NOT NULL")
    {
        m_database.exec("PRAGMA busy_timeout = 1000");
    }

    /// The text of the row inserted last.
    std::string newestText()
    {
        std::string text;
        read(m_newest, [&](const SQLite::Column& column) { text = column.getString(); });
        return text;
    }
    int imageCount() { return count(m_images); }
    /// Images whose recognised text is stored.
    int recognizedImageCount() { return count(m_recognized); }

private:
    int count(SQLite::Statement& statement)
    {
        int value = 0;
        read(statement, [&](const SQLite::Column& column) { value = column.getInt(); });
        return value;
    }

    /// Runs `statement` and hands its first column to `take`. The statement is reset at
    /// once: a statement left stepping would hold the connection on an old snapshot.
    template <typename Take>
    void read(SQLite::Statement& statement, Take take)
    {
        if (statement.executeStep())
            take(statement.getColumn(0));
        statement.reset();
    }

    SQLite::Database m_database;
    SQLite::Statement m_newest;
    SQLite::Statement m_images;
    SQLite::Statement m_recognized;
};

/// A full-HD screenshot of a desktop with text for recognition: a window with a title bar
/// and lines of prose, different for every `seed`.
QByteArray screenshotPng(int seed)
{
    static const QStringList words = {
        QStringLiteral("clipboard"), QStringLiteral("history"), QStringLiteral("window"), QStringLiteral("search"),
        QStringLiteral("image"),     QStringLiteral("program"), QStringLiteral("memory"), QStringLiteral("quick"),
        QStringLiteral("brown"),     QStringLiteral("fox"),     QStringLiteral("jumps"),  QStringLiteral("over"),
        QStringLiteral("lazy"),      QStringLiteral("dog"),     QStringLiteral("report"), QStringLiteral("meeting"),
        QStringLiteral("budget"),    QStringLiteral("server"),  QStringLiteral("update"), QStringLiteral("notes"),
    };
    QRandomGenerator random(quint32(seed) + 1);
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient desktop(0, 0, 1920, 1080);
    desktop.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 120, 200));
    desktop.setColorAt(1, QColor::fromHsv((seed * 37 + 90) % 360, 160, 110));
    painter.fillRect(image.rect(), desktop);
    const QRect window(120 + seed % 7 * 20, 80 + seed % 5 * 16, 1500, 880);
    painter.fillRect(window, QColor(250, 250, 248));
    painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 44)), QColor(225, 225, 230));
    painter.setPen(QColor(30, 30, 30));
    painter.setFont(QFont(QStringLiteral("Sans"), 14));
    painter.drawText(window.left() + 16, window.top() + 30, QStringLiteral("Document %1 - Editor").arg(seed));
    painter.setFont(QFont(QStringLiteral("Sans"), 18));
    for (int line = 0; line < 16; ++line) {
        QStringList sentence;
        for (int w = 0; w < 9; ++w)
            sentence.append(words.at(int(random.bounded(words.size()))));
        painter.drawText(window.left() + 40, window.top() + 100 + line * 46, sentence.join(u' '));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// Starts the program for `home`, waits until ready and hides the panel the readiness
/// request showed (its window goes to `panelWindow` when given). False when it did not come up.
bool startHidden(RunningProgram& program, Display& display, std::optional<::Window>* panelWindow = nullptr)
{
    program.start();
    if (!program.waitUntilReady(20000))
        return false;
    if (display.isOpen()) {
        std::optional<::Window> panel;
        for (int i = 0; i < 200 && !panel; ++i) {
            panel = display.findPanel(program.pid());
            if (!panel)
                QThread::msleep(10);
        }
        if (panel) {
            display.pressPanelHotKey();
            display.waitForMapState(*panel, false, 5000);
        }
        if (panelWindow)
            *panelWindow = panel;
    }
    return true;
}

void countMedian(benchmark::State& state, std::vector<double> milliseconds)
{
    if (milliseconds.empty())
        return;
    std::sort(milliseconds.begin(), milliseconds.end());
    const size_t n = milliseconds.size();
    const double median = n % 2 ? milliseconds[n / 2] : (milliseconds[n / 2 - 1] + milliseconds[n / 2]) / 2;
    state.counters["median_ms"] = median;
    state.counters["min_ms"] = milliseconds.front();
    state.counters["max_ms"] = milliseconds.back();
}

void BM_StartUpToReady(benchmark::State& state)
{
    BenchHome& home = benchHome();
    double programCpu = 0;
    for (auto _ : state) {
        RunningProgram program(home);
        const auto start = std::chrono::steady_clock::now();
        program.start();
        if (!program.waitUntilReady(20000)) {
            state.SkipWithError("the program did not become ready");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // The program's own work, which other load on the machine does not stretch.
        programCpu += cpuSeconds(program.pid()).value_or(0);
    }
    state.counters["program_cpu_ms"] = benchmark::Counter(programCpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartUpToReady)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// From the program's start until the hot key shows the panel, with the history of `home`.
void startUntilTheHotKeyWorks(benchmark::State& state, BenchHome& home)
{
    Display display;
    HotKeyProbe probe;
    if (!display.isOpen() || !probe.isOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    std::vector<double> times;
    std::vector<double> mainThreadMs;
    for (auto _ : state) {
        RunningProgram program(home);
        const auto start = std::chrono::steady_clock::now();
        const auto elapsed = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        program.start();
        bool taken = false;
        while (!taken && elapsed() < 120) {
            taken = probe.pressReachesTheProgram();
            if (!taken)
                QThread::usleep(2000);
        }
        std::optional<::Window> panel;
        while (taken && !panel && elapsed() < 120) {
            panel = display.findPanel(program.pid());
            if (!panel)
                QThread::usleep(1000);
        }
        if (!panel) {
            state.SkipWithError("the hot key did not show the panel within 120 s");
            break;
        }
        state.SetIterationTime(elapsed());
        times.push_back(elapsed() * 1000);
        // What the start cost the main thread, which the machine's load does not stretch.
        if (const std::optional<double> run = mainThreadRunMs(program.pid()))
            mainThreadMs.push_back(*run);
    }
    countMedian(state, times);
    if (!mainThreadMs.empty()) {
        std::sort(mainThreadMs.begin(), mainThreadMs.end());
        state.counters["main_thread_cpu_ms"] = mainThreadMs[mainThreadMs.size() / 2];
    }
    state.counters["file_MB"] = double(QFileInfo(home.databasePath()).size()) / (1024.0 * 1024.0);
    state.counters["load1"] = loadAverage();
}

// With 100,000 image items in a file of about 1.2 GB (the page cache holds it: it was just
// written).
void BM_StartWithImagesUntilTheHotKeyWorks(benchmark::State& state)
{
    startUntilTheHotKeyWorks(state, imageBenchHome());
}
BENCHMARK(BM_StartWithImagesUntilTheHotKeyWorks)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// With an empty history: what the program itself costs to start.
void BM_StartEmptyUntilTheHotKeyWorks(benchmark::State& state)
{
    static BenchHome& empty = BenchFixtures::keep(std::make_unique<BenchHome>(0));
    startUntilTheHotKeyWorks(state, empty);
}
BENCHMARK(BM_StartEmptyUntilTheHotKeyWorks)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_HotKeyToPanelShown(benchmark::State& state)
{
    Display display;
    if (!display.isOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    RunningProgram program(benchHome());
    program.start();
    if (!program.waitUntilReady(20000)) {
        state.SkipWithError("the program did not become ready");
        return;
    }
    std::optional<::Window> panel;
    for (int i = 0; i < 200 && !panel; ++i) {
        panel = display.findPanel(program.pid());
        if (!panel)
            QThread::msleep(10);
    }
    if (!panel) {
        state.SkipWithError("the panel was not found");
        return;
    }
    for (auto _ : state) {
        if (display.isMapped(*panel)) {
            display.pressPanelHotKey();
            if (!display.waitForMapState(*panel, false, 5000)) {
                state.SkipWithError("the hot key did not hide the panel");
                break;
            }
        }
        display.pressPanelHotKey();
        const std::optional<double> shown = display.waitForMapState(*panel, true, 5000);
        if (!shown) {
            state.SkipWithError("the hot key did not show the panel");
            break;
        }
        state.SetIterationTime(*shown);
    }
}
BENCHMARK(BM_HotKeyToPanelShown)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

/// Copies `contents` and answers the program until its newest row shows `text`: the seconds
/// that took, or none past `limitSeconds`.
std::optional<double> copyUntilStored(SelectionOwner& owner, HistoryProbe& probe,
                                      const std::map<std::string, QByteArray>& contents,
                                      const std::map<std::string, int>& delaysMs, const QByteArray& text,
                                      double limitSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    owner.copy(contents, delaysMs);
    double seconds = 0;
    while (seconds < limitSeconds) {
        owner.serve(1);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (probe.newestText() == text.toStdString())
            return seconds;
    }
    return std::nullopt;
}

void BM_CopyToHistory(benchmark::State& state)
{
    SelectionOwner owner;
    Display display;
    if (!owner.isOpen() || !display.isOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    const BenchHome& home = state.range(0) == kFullHistorySize ? fullBenchHome() : benchHome();
    RunningProgram program(home);
    if (!startHidden(program, display)) {
        state.SkipWithError("the program did not become ready");
        return;
    }
    HistoryProbe probe(home.databasePath());
    owner.serveFor(500);
    std::vector<double> times;
    std::vector<double> mainThreadMs;
    int copy = 0;
    for (auto _ : state) {
        const std::optional<double> runBefore = mainThreadRunMs(program.pid());
        const QByteArray text = QStringLiteral("Copied line %1 %2")
                                    .arg(copy++)
                                    .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                                    .toUtf8();
        const std::optional<double> stored = copyUntilStored(
            owner, probe, {{"UTF8_STRING", text}, {"text/plain;charset=utf-8", text}, {"STRING", text}}, {}, text, 5);
        if (!stored) {
            state.SkipWithError("the copy did not reach the history");
            break;
        }
        const double seconds = *stored;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        // A user copies again a while later, not at once.
        owner.serveFor(200);
        // Everything the copy cost the main thread, the work after storing it included.
        if (const std::optional<double> runAfter = mainThreadRunMs(program.pid()); runBefore && runAfter)
            mainThreadMs.push_back(*runAfter - *runBefore);
    }
    countMedian(state, times);
    if (!mainThreadMs.empty()) {
        std::sort(mainThreadMs.begin(), mainThreadMs.end());
        state.counters["main_thread_cpu_ms"] = mainThreadMs[mainThreadMs.size() / 2];
    }
}
BENCHMARK(BM_CopyToHistory)
    ->Arg(kHistorySize)
    ->Arg(kFullHistorySize)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

/// A small picture of its own for every copy, so that no copy is taken for an earlier one.
QByteArray numberedPng(int number)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((number * 47) % 360, 160, 220));
    QPainter painter(&image);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// From the copy until its row is stored, for a drawing program offering 30 exports of a shape
// that each take it 0.3 s to make, answered one after the other (goal: within 1.5 s). The
// counter `asked` is the number of exports the program asked for per copy.
void BM_ManyFormatCopyToRow(benchmark::State& state)
{
    constexpr int kConversionMs = 300;
    SelectionOwner owner;
    Display display;
    if (!owner.isOpen() || !display.isOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    const BenchHome& home = benchHome();
    RunningProgram program(home);
    if (!startHidden(program, display)) {
        state.SkipWithError("the program did not become ready");
        return;
    }
    HistoryProbe probe(home.databasePath());
    owner.serveFor(500);
    static const std::vector<std::string> exports{
        "image/x-inkscape-svg",
        "image/svg+xml",
        "image/x-inkscape-svg-compressed",
        "image/svg+xml-compressed",
        "application/pdf",
        "application/postscript",
        "image/x-e-postscript",
        "image/png",
        "image/x-emf",
        "image/x-wmf",
        "text/x-povray-script",
        "application/x-tex",
        "application/x-fxg",
        "application/xaml+xml",
        "text/plain",
        "text/html",
        "application/zip",
        "application/x-tar",
        "image/x-xfig",
        "image/vnd.dxf",
        "application/vnd.oasis.opendocument.graphics",
        "image/x-hpgl",
        "application/x-sif",
        "text/x-gcode",
        "application/x-java-fx",
        "text/x-csrc",
        "application/x-gimp-gradient",
        "image/x-portable-anymap",
        "application/x-pcl",
        "application/x-ms-xps",
    };
    std::vector<double> times;
    int copy = 0;
    int asked = 0;
    for (auto _ : state) {
        const QByteArray text =
            QStringLiteral("Shape %1 %2").arg(copy).arg(QUuid::createUuid().toString(QUuid::WithoutBraces)).toUtf8();
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>" + text + "</text></svg>";
        std::map<std::string, QByteArray> contents;
        std::map<std::string, int> delays;
        for (const std::string& target : exports) {
            contents[target] = "export " + QByteArray::fromStdString(target);
            delays[target] = kConversionMs;
        }
        for (const char* svgTarget : {"image/x-inkscape-svg", "image/svg+xml"})
            contents[svgTarget] = svg;
        contents["image/png"] = numberedPng(copy++);
        contents["text/plain"] = text;
        const std::optional<double> seconds = copyUntilStored(owner, probe, contents, delays, text, 20);
        if (!seconds) {
            state.SkipWithError("the copy did not reach the history within 20 s");
            break;
        }
        state.SetIterationTime(*seconds);
        times.push_back(*seconds * 1000);
        owner.serveFor(500);
        asked += owner.asked();
    }
    countMedian(state, times);
    state.counters["asked"] = benchmark::Counter(asked, benchmark::Counter::kAvgIterations);
    state.counters["load1"] = loadAverage();
}
BENCHMARK(BM_ManyFormatCopyToRow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

/// A text item of the sized histories below.
ClipboardItemRecord sizedHistoryText(int i, const QDateTime& at)
{
    const QString text = QStringLiteral("History item %1: the quick brown fox jumps over the lazy dog").arg(i);
    ClipboardItemRecord record;
    record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record.checksum = QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    record.kind = ClipboardItemKind::text;
    record.textPreview = text;
    record.characterCount = text.size();
    record.lineCount = 1;
    record.byteCount = text.toUtf8().size();
    record.createdAt = at;
    record.lastUsedAt = at;
    record.useCount = 1;
    return record;
}

/// One home per size for the per-copy figures, kept across the shown and hidden runs: `items`
/// text items written in batches (closer than a minute apart in a large history, so that all
/// of them lie in the past), and a count limit of the history's size, so that a new copy at a
/// large size also prunes one.
BenchHome& sizedBenchHome(int items)
{
    static std::map<int, BenchHome*> homes;
    BenchHome*& home = homes[items];
    if (home)
        return *home;
    home = &BenchFixtures::keep(std::make_unique<BenchHome>(0));
    {
        BlobStore blobs(QDir(home->dataFolder()).filePath(QStringLiteral("Blobs")));
        ClipboardDatabase database(home->databasePath(), blobs);
        const qint64 spacing = std::min<qint64>(60, 50LL * 86'400 / std::max(1, items));
        const QDateTime start =
            QDateTime::currentDateTimeUtc().addSecs(-std::max<qint64>(10LL * 86'400, spacing * items));
        constexpr int kBatch = 2'000;
        for (int first = 0; first < items; first += kBatch) {
            database.dbWriter().write([&](SQLite::Database& db) {
                for (int i = first; i < std::min(items, first + kBatch); ++i)
                    ClipboardItemTable::insert(db, sizedHistoryText(i, start.addSecs(i * spacing)));
            });
        }
    }
    AppSettings settings;
    settings.maxHistoryCount = std::max(items, 2000);
    QSettingsUserDefaults defaults(QDir(home->configFolder()).filePath(QStringLiteral("tessarine/tessarine.conf")));
    AppSettings::save(settings, defaults);
    return *home;
}

/// The main thread's CPU for one text copy, from the copy until the program has stored and
/// listed it and gone quiet again, less what it spends meanwhile without a copy (the shown
/// panel's own timers). Args: history size, whether the panel stays shown (otherwise it is
/// shown once and hidden, as after a first use). The first copy after the start is counted
/// apart (first_copy_ms): what is set up on first use would otherwise hide in the median.
void BM_MainThreadCpuPerCopy(benchmark::State& state)
{
    // After the row is in the file the pass still lists it; then the program rests.
    constexpr int kSettleMs = 400;
    constexpr int kIdleMs = 3000;
    const int items = int(state.range(0));
    const bool shown = state.range(1) != 0;
    SelectionOwner owner;
    Display display;
    if (!owner.isOpen() || !display.isOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    BenchHome& home = sizedBenchHome(items);
    RunningProgram program(home);
    if (shown) {
        program.start();
        if (!program.waitUntilReady(60000)) {
            state.SkipWithError("the program did not become ready");
            return;
        }
    } else if (!startHidden(program, display)) {
        state.SkipWithError("the program did not become ready");
        return;
    }
    HistoryProbe probe(home.databasePath());
    owner.serveFor(1000);
    const auto idleBefore = mainThreadRunMs(program.pid());
    QElapsedTimer idle;
    idle.start();
    owner.serveFor(kIdleMs);
    const auto idleAfter = mainThreadRunMs(program.pid());
    if (!idleBefore || !idleAfter) {
        state.SkipWithError("the program's schedstat could not be read");
        return;
    }
    const double idleMsPerMs = (*idleAfter - *idleBefore) / double(idle.elapsed());
    std::vector<double> cpu;
    int copy = 0;
    for (auto _ : state) {
        const QByteArray text = QStringLiteral("Copied line %1 %2")
                                    .arg(copy++)
                                    .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
                                    .toUtf8();
        const double before = mainThreadRunMs(program.pid()).value_or(0);
        QElapsedTimer wall;
        wall.start();
        owner.copy({{"UTF8_STRING", text}, {"text/plain;charset=utf-8", text}, {"STRING", text}});
        bool stored = false;
        while (wall.elapsed() < 10000) {
            owner.serve(1);
            if (probe.newestText() == text.toStdString()) {
                stored = true;
                break;
            }
        }
        if (!stored) {
            state.SkipWithError("the copy did not reach the history");
            break;
        }
        owner.serveFor(kSettleMs);
        const double after = mainThreadRunMs(program.pid()).value_or(0);
        const double ms = (after - before) - idleMsPerMs * double(wall.elapsed());
        state.SetIterationTime(std::max(ms, 0.0) / 1000.0);
        cpu.push_back(ms);
        // A user copies again a while later, not at once.
        owner.serveFor(200);
    }
    if (!cpu.empty()) {
        state.counters["first_copy_ms"] = cpu.front();
        cpu.erase(cpu.begin());
    }
    countMedian(state, cpu);
    state.counters["idle_main_thread_percent"] = idleMsPerMs * 100.0;
    state.counters["load1"] = loadAverage();
}
BENCHMARK(BM_MainThreadCpuPerCopy)
    ->ArgNames({"items", "shown"})
    ->ArgsProduct({{0, 10'000, 100'000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

/// CPU, wake-ups and memory of the program over `seconds` while it does nothing.
void measureRest(benchmark::State& state, qint64 pid, int seconds)
{
    const auto before = cpuSeconds(pid);
    const auto switchesBefore = contextSwitches(pid);
    const auto mainBefore = mainThreadRunMs(pid);
    const auto wakeUpsBefore = mainThreadWakeUps(pid);
    const auto start = std::chrono::steady_clock::now();
    QThread::sleep(seconds);
    const auto after = cpuSeconds(pid);
    const auto switchesAfter = contextSwitches(pid);
    const auto mainAfter = mainThreadRunMs(pid);
    const auto wakeUpsAfter = mainThreadWakeUps(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!before || !after) {
        state.SkipWithError("the program's /proc entries could not be read");
        return;
    }
    state.SetIterationTime(wall);
    state.counters["cpu_percent"] = (*after - *before) / wall * 100.0;
    if (!switchesBefore.empty() && !switchesAfter.empty())
        state.counters["switches_per_s"] = double(switchesBetween(switchesBefore, switchesAfter)) / wall;
    const QString mainThread = QString::number(pid);
    if (switchesBefore.count(mainThread) && switchesAfter.count(mainThread))
        state.counters["main_switches_per_s"] =
            double(switchesAfter.at(mainThread) - switchesBefore.at(mainThread)) / wall;
    if (mainBefore && mainAfter)
        state.counters["main_cpu_percent"] = (*mainAfter - *mainBefore) / 1000.0 / wall * 100.0;
    countResidentMemory(state, pid);
    if (wakeUpsBefore && wakeUpsAfter)
        state.counters["main_wakeups_per_s"] = double(*wakeUpsAfter - *wakeUpsBefore) / wall;
    state.counters["load1"] = loadAverage();
}

void BM_AtRest(benchmark::State& state)
{
    constexpr int kRestSeconds = 60;
    Display display;
    RunningProgram program(fullBenchHome());
    if (!startHidden(program, display)) {
        state.SkipWithError("the program did not become ready");
        return;
    }
    QThread::sleep(3);
    for (auto _ : state)
        measureRest(state, program.pid(), kRestSeconds);
}
BENCHMARK(BM_AtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_PanelShownAtRest(benchmark::State& state)
{
    constexpr int kRestSeconds = 20;
    RunningProgram program(fullBenchHome());
    program.start();
    // The readiness request shows the panel; it stays shown.
    if (!program.waitUntilReady(20000)) {
        state.SkipWithError("the program did not become ready");
        return;
    }
    QThread::sleep(3);
    for (auto _ : state)
        measureRest(state, program.pid(), kRestSeconds);
}
BENCHMARK(BM_PanelShownAtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

constexpr int kScreenshots = 50;

/// Copies the full-HD screenshots one after the other, each once the last is in the history.
bool copyScreenshots(SelectionOwner& owner, HistoryProbe& probe)
{
    for (int i = 0; i < kScreenshots; ++i) {
        owner.copy({{"image/png", screenshotPng(i)}});
        QElapsedTimer timer;
        timer.start();
        while (probe.imageCount() < i + 1 && timer.elapsed() < 30000)
            owner.serve(5);
        if (probe.imageCount() != i + 1)
            return false;
    }
    return true;
}

/// Starts the program in a fresh profile, copies the screenshots into it and hands over to
/// `after` with the time the copying began. False (and the state skipped) when any step failed.
template <typename After>
bool runAfterScreenshots(benchmark::State& state, After after)
{
    SelectionOwner owner;
    Display display;
    if (!owner.isOpen() || !display.isOpen()) {
        state.SkipWithError("no X display");
        return false;
    }
    const BenchHome home(0);
    RunningProgram program(home);
    if (!startHidden(program, display)) {
        state.SkipWithError("the program did not become ready");
        return false;
    }
    HistoryProbe probe(home.databasePath());
    const auto start = std::chrono::steady_clock::now();
    if (!copyScreenshots(owner, probe)) {
        state.SkipWithError("a screenshot did not reach the history");
        return false;
    }
    after(owner, probe, program.pid(), start);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    countResidentMemory(state, program.pid());
    countChildrenResidentMemory(state, program.pid());
    state.counters["load1"] = loadAverage();
    return true;
}

// Resident memory 10 s after 50 full-HD screenshots were copied, whatever text recognition
// has still to do by then.
void BM_MemoryAfterScreenshots(benchmark::State& state)
{
    constexpr int kAfterSeconds = 10;
    for (auto _ : state) {
        const bool ran = runAfterScreenshots(
            state,
            [&](SelectionOwner& owner, HistoryProbe& probe, qint64 pid, std::chrono::steady_clock::time_point start) {
                state.counters["copying_s"] =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                owner.serveFor(kAfterSeconds * 1000);
                if (const auto peak = statusMegabytes(pid, "VmHWM"))
                    state.counters["VmHWM_MB"] = *peak;
                state.counters["recognized"] = probe.recognizedImageCount();
            });
        if (!ran)
            return;
    }
}
BENCHMARK(BM_MemoryAfterScreenshots)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_RestAfterScreenshots(benchmark::State& state)
{
    // Longer than it takes the recognition engine to be released once its queue is empty.
    constexpr int kRestSeconds = 40;
    for (auto _ : state) {
        const bool ran = runAfterScreenshots(
            state,
            [&](SelectionOwner& owner, HistoryProbe& probe, qint64 pid, std::chrono::steady_clock::time_point start) {
                QElapsedTimer timer;
                timer.start();
                while (probe.recognizedImageCount() < kScreenshots && timer.elapsed() < 30 * 60 * 1000)
                    owner.serve(100);
                state.counters["recognized"] = probe.recognizedImageCount();
                state.counters["capture_and_ocr_s"] =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (const auto peak = statusMegabytes(pid, "VmHWM"))
                    state.counters["VmHWM_MB"] = *peak;
                owner.serveFor(kRestSeconds * 1000);
            });
        if (!ran)
            return;
    }
}
BENCHMARK(BM_RestAfterScreenshots)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

/// How long the program's event loop takes to serve a local-socket request: connect, send a
/// line too long to be a request, wait until the program drops the connection. Nothing
/// else happens in the program, so the round trip is the wait for its main thread.
class MainThreadProbe {
public:
    explicit MainThreadProbe(QString serverName) : m_serverName(std::move(serverName))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~MainThreadProbe() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    /// The longest round trip, in milliseconds.
    double longestMs() const { return m_longestMs; }
    /// The longest round trip that ended since the last call, in milliseconds.
    double takeLongestMs() { return m_longestSinceTakeMs.exchange(0); }
    int probes() const { return m_probes; }

private:
    void run()
    {
        while (!m_stop) {
            const auto start = std::chrono::steady_clock::now();
            QLocalSocket socket;
            socket.connectToServer(m_serverName);
            if (socket.waitForConnected(60000)) {
                socket.write(QByteArray(100, 'x'));
                socket.waitForBytesWritten(60000);
                if (socket.state() == QLocalSocket::ConnectedState)
                    socket.waitForDisconnected(60000);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                m_longestMs = std::max(m_longestMs.load(), ms);
                m_longestSinceTakeMs = std::max(m_longestSinceTakeMs.load(), ms);
                ++m_probes;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    QString m_serverName;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_longestMs{0};
    std::atomic<double> m_longestSinceTakeMs{0};
    std::atomic<int> m_probes{0};
    std::thread m_thread;
};

/// Sends a window of the program a _NET_WM_PING every 2 ms, over a connection of its own, and
/// times each answer: the toolkit answers from the main thread's event loop, so every stall
/// of it shows, however short it falls between two probes. The probe's thread runs before
/// other work where the system lets it, so that its own waits for a processor are not taken
/// for the program's.
class PingProbe {
public:
    explicit PingProbe(::Window window) : m_window(window)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~PingProbe() { stop(); }
    PingProbe(const PingProbe&) = delete;
    PingProbe& operator=(const PingProbe&) = delete;

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    /// What the pings found: the longest wait for an answer and the stalls over the threshold.
    struct Stalls {
        double longestMs = 0;
        int over50Ms = 0;
        int answered = 0;
        int sent = 0;
    };

    /// The stalls over `thresholdMs`: each a run of pings answered late, counted once, as long
    /// as its longest wait. Pings never answered count as waiting until the probe stopped.
    Stalls stalls(double thresholdMs) const
    {
        Stalls found;
        found.sent = int(m_sent.size());
        double stallEnd = -1;
        for (size_t i = 0; i < m_sent.size(); ++i) {
            const double answered = m_answered[i] >= 0 ? m_answered[i] : m_stoppedAt;
            const double waited = answered - m_sent[i];
            if (m_answered[i] >= 0)
                ++found.answered;
            found.longestMs = std::max(found.longestMs, waited);
            if (waited <= thresholdMs)
                continue;
            // A ping sent before the stall it waited in ended belongs to that stall.
            if (m_sent[i] > stallEnd)
                ++found.over50Ms;
            stallEnd = std::max(stallEnd, answered);
        }
        return found;
    }

private:
    double nowMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

    void run()
    {
        sched_param priority{};
        priority.sched_priority = 10;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
        ::Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        const ::Window root = DefaultRootWindow(display);
        // The answer goes to the root window, to those that listen for its changes (the
        // toolkit's mask) or its children's (where window managers expect _NET_WM_PING to go).
        XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
        const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
        XSync(display, False);
        double nextSend = nowMs();
        while (!m_stop) {
            if (nowMs() >= nextSend) {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = m_window;
                event.xclient.message_type = protocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = long(ping);
                event.xclient.data.l[1] = long(m_sent.size());
                event.xclient.data.l[2] = long(m_window);
                m_sent.push_back(nowMs());
                m_answered.push_back(-1);
                XSendEvent(display, m_window, False, NoEventMask, &event);
                XFlush(display);
                nextSend += 2;
            }
            pollfd pfd{ConnectionNumber(display), POLLIN, 0};
            ::poll(&pfd, 1, std::max(0, int(nextSend - nowMs())));
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != ClientMessage || event.xclient.window != root || Atom(event.xclient.data.l[0]) != ping
                    || ::Window(event.xclient.data.l[2]) != m_window)
                    continue;
                const auto index = size_t(event.xclient.data.l[1]);
                if (index < m_answered.size() && m_answered[index] < 0)
                    m_answered[index] = nowMs();
            }
        }
        m_stoppedAt = nowMs();
        XCloseDisplay(display);
    }

    ::Window m_window;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::atomic<bool> m_stop{false};
    std::vector<double> m_sent;
    std::vector<double> m_answered;
    double m_stoppedAt = 0;
    std::thread m_thread;
};

/// Lines of prose, about `bytes` long.
QByteArray largeText(qsizetype bytes, bool cjk)
{
    const QByteArray line = cjk
        ? QByteArray("The quick brown fox jumps over the lazy dog; 敏捷的棕色狐狸跳过了懒狗。 0123456789\n")
        : QByteArray("The quick brown fox jumps over the lazy dog; 0123456789 pack my box.\n");
    QByteArray text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    text.truncate(bytes);
    return text;
}

/// A 200 MB text copied with xclip into the program with an empty history: time until the
/// row is stored, CPU of the main thread and of the process meanwhile, the longest wait of
/// the event loop (probed over the program's socket every 20 ms, and by a _NET_WM_PING every
/// 2 ms: its longest stall and the stalls over 50 ms), peak and final resident memory.
void BM_LargeTextCopy(benchmark::State& state)
{
    const bool cjk = state.range(0) != 0;
    Display display;
    if (!display.isOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    BenchHome home(0);
    const QString textPath = QDir(home.home()).filePath(QStringLiteral("large.txt"));
    {
        QFile file(textPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(largeText(200'000'000, cjk)) != 200'000'000) {
            state.SkipWithError("the text could not be written");
            return;
        }
    }
    RunningProgram program(home);
    // Hidden after its first showing, as the program is while someone copies elsewhere.
    std::optional<::Window> panel;
    if (!startHidden(program, display, &panel) || !panel) {
        state.SkipWithError("the program did not become ready");
        return;
    }
    QThread::sleep(1);
    SQLite::Database db(QDir(home.dataFolder()).filePath(QStringLiteral("tessarine.sqlite")).toStdString(),
                        SQLite::OPEN_READONLY);
    const auto storedCount = [&db] {
        try {
            SQLite::Statement count(db, "SELECT COUNT(*) FROM clipboard_items");
            return count.executeStep() ? count.getColumn(0).getInt() : 0;
        } catch (const SQLite::Exception&) {
            return 0;
        }
    };

    for (auto _ : state) {
        const double mainBefore = mainThreadCpuSeconds(program.pid()).value_or(0);
        const double cpuBefore = cpuSeconds(program.pid()).value_or(0);
        MainThreadProbe probe(SingleInstance::serverNameForCurrentUser(home.dataFolder()));
        PingProbe ping(*panel);
        QProcess xclip;
        xclip.setStandardOutputFile(QProcess::nullDevice());
        xclip.setStandardErrorFile(QProcess::nullDevice());
        const auto start = std::chrono::steady_clock::now();
        // -quiet keeps xclip in the foreground, serving the selection until it is killed.
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"), textPath});
        bool stored = false;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
            if (storedCount() > 0) {
                stored = true;
                break;
            }
            QThread::msleep(20);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        probe.stop();
        ping.stop();
        xclip.kill();
        xclip.waitForFinished(5000);
        if (!stored) {
            state.SkipWithError("the copy was not stored within 120 s");
            break;
        }
        state.SetIterationTime(wall);
        state.counters["main_thread_cpu_s"] = mainThreadCpuSeconds(program.pid()).value_or(0) - mainBefore;
        state.counters["process_cpu_s"] = cpuSeconds(program.pid()).value_or(0) - cpuBefore;
        state.counters["longest_wait_ms"] = probe.longestMs();
        const PingProbe::Stalls stalls = ping.stalls(50);
        state.counters["longest_stall_ms"] = stalls.longestMs;
        state.counters["stalls_over_50ms"] = stalls.over50Ms;
        state.counters["pings_answered"] = stalls.answered;
        state.counters["pings_sent"] = stalls.sent;
        state.counters["peak_rss_MB"] = statusMegabytes(program.pid(), "VmHWM").value_or(0);
        QThread::sleep(2);
        state.counters["rss_after_MB"] = statusMegabytes(program.pid(), "VmRSS").value_or(0);
    }
}
BENCHMARK(BM_LargeTextCopy)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

/// A browser's "Copy Image" of a 1024 × 683 photo (one per `seed`): the page's targets, answered at once, and
/// fifteen conversions of the picture, each made anew in `imageDelayMs` when asked for.
std::pair<std::map<std::string, QByteArray>, std::map<std::string, int>> browserImageCopy(int imageDelayMs, int seed)
{
    QImage picture(1024, 683, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1024, 683);
    // Each copy a picture of its own, so none is taken for the one before.
    gradient.setColorAt(0, QColor(30, 90, (160 + seed * 7) % 256));
    gradient.setColorAt(1, QColor(240, 200, 80));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    const auto encode = [&picture](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    };
    const QByteArray png = encode("PNG");
    const QByteArray bmp = encode("BMP");
    const QByteArray jpeg = encode("JPEG");
    std::map<std::string, QByteArray> contents{
        {"text/html", "<img src=\"https://example.org/photo.jpg\" alt=\"Photo\">"},
        {"text/_moz_htmlinfo", QByteArray(reinterpret_cast<const char*>(u"0,0"), 6)},
    };
    std::map<std::string, int> delays;
    for (const char* target : {"image/png", "image/bmp", "image/x-bmp", "image/x-MS-bmp", "image/x-icon", "image/x-ico",
                               "image/x-win-bitmap", "image/vnd.microsoft.icon", "application/ico", "image/ico",
                               "image/icon", "text/ico", "image/jpeg", "image/tiff", "image/jpg"}) {
        const std::string name(target);
        contents[name] = name == "image/png" ? png : name == "image/jpeg" || name == "image/jpg" ? jpeg : bmp;
        delays[name] = imageDelayMs;
    }
    return {contents, delays};
}

/// The hot key pressed while the program reads a copy that takes long to hand over: a
/// browser's image copy whose 15 image targets take 0.5 s each (0), or a 200 MB text (1).
/// Time until the panel shows (each press, and their spread), the longest wait of the event
/// loop meanwhile, the main thread's time on a CPU and kept waiting for one until the panel
/// shows, and the time from the copy's debounce until it is stored (of the copies stored at all).
void BM_HotKeyDuringSlowRead(benchmark::State& state)
{
    constexpr int kImageDelayMs = 500;
    const bool bigText = state.range(0) != 0;
    Display display;
    if (!display.isOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    BenchHome home(0);
    const QString textPath = QDir(home.home()).filePath(QStringLiteral("large.txt"));
    if (bigText) {
        QFile file(textPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(largeText(200'000'000, false)) != 200'000'000) {
            state.SkipWithError("the text could not be written");
            return;
        }
    }
    RunningProgram program(home);
    program.start();
    if (!program.waitUntilReady(20000)) {
        state.SkipWithError("the program did not become ready");
        return;
    }
    std::optional<::Window> panel;
    for (int i = 0; i < 200 && !panel; ++i) {
        panel = display.findPanel(program.pid());
        if (!panel)
            QThread::msleep(10);
    }
    if (!panel) {
        state.SkipWithError("the panel was not found");
        return;
    }
    display.pressPanelHotKey();
    display.waitForMapState(*panel, false, 5000);
    SQLite::Database db(home.databasePath().toStdString(), SQLite::OPEN_READONLY);
    db.exec("PRAGMA busy_timeout = 1000");
    const auto storedCount = [&db] {
        try {
            SQLite::Statement count(db, "SELECT COUNT(*) FROM clipboard_items");
            return count.executeStep() ? count.getColumn(0).getInt() : 0;
        } catch (const SQLite::Exception&) {
            return 0;
        }
    };

    std::vector<double> hotKeyMs;
    std::vector<double> recordedMs;
    // The event loop's longest wait while the copy is read, while the panel opens, and after.
    double readWaitMs = 0;
    double panelWaitMs = 0;
    double laterWaitMs = 0;
    // Of the main thread from a press until the panel shows, the most over the presses: time on
    // a CPU, and time ready to run but waiting for one.
    double panelRunMs = 0;
    double panelQueuedMs = 0;
    int copyIndex = 0;
    for (auto _ : state) {
        ++copyIndex;
        const int before = storedCount();
        MainThreadProbe probe(SingleInstance::serverNameForCurrentUser(home.dataFolder()));
        std::atomic<bool> serving{true};
        QProcess xclip;
        std::thread owner;
        const auto start = std::chrono::steady_clock::now();
        if (bigText) {
            xclip.setStandardOutputFile(QProcess::nullDevice());
            xclip.setStandardErrorFile(QProcess::nullDevice());
            xclip.start(
                QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"), textPath});
        } else {
            // An owner of its own on a thread of its own: it answers while this thread measures.
            std::atomic<bool> copied{false};
            owner = std::thread([&] {
                SelectionOwner selectionOwner;
                const auto [contents, delays] = browserImageCopy(kImageDelayMs, copyIndex);
                selectionOwner.copy(contents, delays);
                copied = true;
                while (serving)
                    selectionOwner.serve(20);
            });
            while (!copied)
                QThread::msleep(1);
        }
        // Past the debounce, with the read under way.
        QThread::msleep(ClipboardMonitor::debounceIntervalMs + (bigText ? 600 : 200));
        readWaitMs = std::max(readWaitMs, probe.takeLongestMs());
        const auto pressed = std::chrono::steady_clock::now();
        const double runBefore = mainThreadRunMs(program.pid()).value_or(0);
        const double queuedBefore = mainThreadRunQueueMs(program.pid()).value_or(0);
        display.pressPanelHotKey();
        const std::optional<double> shown = display.waitForMapState(*panel, true, 20000);
        panelWaitMs = std::max(panelWaitMs, probe.takeLongestMs());
        panelRunMs = std::max(panelRunMs, mainThreadRunMs(program.pid()).value_or(0) - runBefore);
        panelQueuedMs = std::max(panelQueuedMs, mainThreadRunQueueMs(program.pid()).value_or(0) - queuedBefore);
        if (!shown) {
            state.SkipWithError("the hot key did not show the panel");
            serving = false;
            if (owner.joinable())
                owner.join();
            break;
        }
        hotKeyMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count());
        // A copy the program drops never comes: the wait ends, and the copy counts as not stored.
        bool stored = false;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(bigText ? 180 : 20)) {
            if (storedCount() > before) {
                stored = true;
                break;
            }
            QThread::msleep(5);
        }
        if (stored)
            recordedMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
                - ClipboardMonitor::debounceIntervalMs);
        probe.stop();
        laterWaitMs = std::max(laterWaitMs, probe.takeLongestMs());
        serving = false;
        if (owner.joinable())
            owner.join();
        xclip.kill();
        xclip.waitForFinished(5000);
        display.pressPanelHotKey();
        display.waitForMapState(*panel, false, 5000);
        state.SetIterationTime(hotKeyMs.back() / 1000);
    }
    countMedian(state, hotKeyMs);
    for (size_t i = 0; i < hotKeyMs.size(); ++i)
        state.counters["press" + std::to_string(i + 1) + "_ms"] = hotKeyMs[i];
    state.counters["main_run_panel_ms"] = panelRunMs;
    state.counters["main_queued_panel_ms"] = panelQueuedMs;
    state.counters["stored"] = double(recordedMs.size());
    if (!recordedMs.empty()) {
        std::sort(recordedMs.begin(), recordedMs.end());
        state.counters["stored_after_debounce_ms"] = recordedMs[recordedMs.size() / 2];
    }
    state.counters["wait_reading_ms"] = readWaitMs;
    state.counters["wait_panel_ms"] = panelWaitMs;
    state.counters["wait_after_ms"] = laterWaitMs;
}
BENCHMARK(BM_HotKeyDuringSlowRead)->Arg(0)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HotKeyDuringSlowRead)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A stored 50 MB text pasted from the panel (hot key, then Return) by a program started
/// afresh: the longest wait of the event loop from Return until the clipboard is the
/// program's and a reader has read the whole text; the time to each; the main thread's
/// CPU, and its time ready to run but kept waiting for a CPU; peak resident memory before
/// and after.
void BM_LargeTextPaste(benchmark::State& state)
{
    constexpr qsizetype kTextBytes = 50'000'000;
    Display display;
    if (!display.isOpen()) {
        state.SkipWithError("no X display");
        return;
    }
    BenchHome home(0);
    const QString textPath = QDir(home.home()).filePath(QStringLiteral("large.txt"));
    {
        QFile file(textPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(largeText(kTextBytes, false)) != kTextBytes) {
            state.SkipWithError("the text could not be written");
            return;
        }
    }
    // The program stores the text as it would any copy, then quits.
    {
        RunningProgram program(home);
        if (!startHidden(program, display)) {
            state.SkipWithError("the program did not become ready");
            return;
        }
        QProcess xclip;
        xclip.setStandardOutputFile(QProcess::nullDevice());
        xclip.setStandardErrorFile(QProcess::nullDevice());
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"), textPath});
        SQLite::Database db(home.databasePath().toStdString(), SQLite::OPEN_READONLY);
        bool stored = false;
        for (int i = 0; i < 6000 && !stored; ++i) {
            try {
                SQLite::Statement count(db, "SELECT COUNT(*) FROM clipboard_items WHERE externalBlobKey IS NOT NULL");
                stored = count.executeStep() && count.getColumn(0).getInt() > 0;
            } catch (const SQLite::Exception&) {
            }
            if (!stored)
                QThread::msleep(20);
        }
        xclip.kill();
        xclip.waitForFinished(5000);
        if (!stored) {
            state.SkipWithError("the text was not stored within 120 s");
            return;
        }
    }

    for (auto _ : state) {
        RunningProgram program(home);
        if (!startHidden(program, display)) {
            state.SkipWithError("the program did not become ready");
            break;
        }
        display.pressPanelHotKey();
        std::optional<::Window> panel;
        for (int i = 0; i < 500 && !panel; ++i) {
            panel = display.findPanel(program.pid());
            if (!panel)
                QThread::msleep(10);
        }
        if (!panel) {
            state.SkipWithError("the hot key did not show the panel");
            break;
        }
        QThread::sleep(1);
        const double peakBefore = statusMegabytes(program.pid(), "VmHWM").value_or(0);
        const double mainBefore = mainThreadCpuSeconds(program.pid()).value_or(0);
        MainThreadProbe probe(SingleInstance::serverNameForCurrentUser(home.dataFolder()));
        QThread::msleep(300);
        const double queuedBefore = mainThreadRunQueueMs(program.pid()).value_or(0);
        const auto start = std::chrono::steady_clock::now();
        display.pressReturn();
        while (display.clipboardOwner() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
            QThread::msleep(1);
        const auto owned = std::chrono::steady_clock::now();
        if (display.clipboardOwner() == 0) {
            probe.stop();
            state.SkipWithError("the paste did not reach the clipboard within 60 s");
            break;
        }
        QProcess reader;
        reader.start(QStringLiteral("xclip"),
                     {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                      QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
        QByteArray pasted;
        while (reader.state() != QProcess::NotRunning || reader.bytesAvailable() > 0) {
            reader.waitForReadyRead(100);
            pasted += reader.readAllStandardOutput();
            if (std::chrono::steady_clock::now() - owned > std::chrono::seconds(60))
                break;
        }
        const auto read = std::chrono::steady_clock::now();
        reader.kill();
        reader.waitForFinished(5000);
        probe.stop();
        if (pasted.size() != kTextBytes) {
            state.SkipWithError("the clipboard did not hold the whole text");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(read - start).count());
        state.counters["owned_s"] = std::chrono::duration<double>(owned - start).count();
        state.counters["read_s"] = std::chrono::duration<double>(read - owned).count();
        state.counters["longest_wait_ms"] = probe.longestMs();
        state.counters["main_thread_cpu_s"] = mainThreadCpuSeconds(program.pid()).value_or(0) - mainBefore;
        state.counters["main_queued_ms"] = mainThreadRunQueueMs(program.pid()).value_or(0) - queuedBefore;
        state.counters["peak_rss_before_MB"] = peakBefore;
        state.counters["peak_rss_MB"] = statusMegabytes(program.pid(), "VmHWM").value_or(0);
    }
}
BENCHMARK(BM_LargeTextPaste)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessarine

int main(int argc, char** argv)
{
    // The harness draws its screenshots offscreen; the program under test gets the real
    // display (its environment drops the platform choice).
    return tessarine::runBenchmarks<QGuiApplication>(argc, argv);
}
