// The real program under the running X server (scripts/bench starts a private Xvfb):
// start-up to ready, hot key to panel shown, memory and CPU at rest, each with a
// history of 2,000 items.
#include "BenchRunner.h"
#include "app/windows/SingleInstance.h"
#include "core/models/ClipboardModels.h"
#include "core/storage/BlobStore.h"
#include "core/storage/ClipboardDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>

namespace tessarine {
namespace {

constexpr int kHistorySize = 2000;

/// A home folder whose history holds 2,000 text items.
class BenchHome {
public:
    BenchHome()
    {
        const QString data = dataFolder();
        BlobStore blobs(QDir(data).filePath(QStringLiteral("Blobs")));
        ClipboardDatabase database(QDir(data).filePath(QStringLiteral("tessarine.sqlite")), blobs);
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-10);
        for (int i = 0; i < kHistorySize; ++i) {
            const QString text = QStringLiteral("History item %1: the quick brown fox jumps over the lazy dog").arg(i);
            ExtractedClipboardPackage package;
            ClipboardItemRecord& record = package.record;
            record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            record.checksum = QString::fromLatin1(
                QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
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

    QString home() const { return m_dir.path(); }
    QString dataFolder() const { return QDir(m_dir.path()).filePath(QStringLiteral(".local/share/Tessarine")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home()).filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home()).filePath(QStringLiteral(".config")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

private:
    QTemporaryDir m_dir;
};

BenchHome& benchHome()
{
    static BenchHome home;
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

std::optional<double> residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return std::nullopt;
}

/// Context switches of every thread of process `pid` so far: each is a wake-up or a
/// preemption.
std::optional<qint64> contextSwitches(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    for (const QString& thread : threads) {
        QFile status(tasks.filePath(thread + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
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
        m_process.setProgram(QStringLiteral(TESSARINE_PROGRAM_PATH));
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
    std::optional<::Window> findPanel(qint64 pid)
    {
        return search(DefaultRootWindow(m_display), pid);
    }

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

void BM_AtRest(benchmark::State& state)
{
    constexpr int kRestSeconds = 60;
    RunningProgram program(benchHome());
    program.start();
    if (!program.waitUntilReady(20000)) {
        state.SkipWithError("the program did not become ready");
        return;
    }
    Display display;
    // The readiness request showed the panel; at rest it is hidden again.
    if (display.isOpen()) {
        if (const auto panel = display.findPanel(program.pid())) {
            display.pressPanelHotKey();
            display.waitForMapState(*panel, false, 5000);
        }
    }
    QThread::sleep(3);
    for (auto _ : state) {
        const auto before = cpuSeconds(program.pid());
        const auto switchesBefore = contextSwitches(program.pid());
        const auto start = std::chrono::steady_clock::now();
        QThread::sleep(kRestSeconds);
        const auto after = cpuSeconds(program.pid());
        const auto switchesAfter = contextSwitches(program.pid());
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto rss = residentMegabytes(program.pid());
        if (!before || !after || !rss) {
            state.SkipWithError("the program's /proc entries could not be read");
            break;
        }
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = (*after - *before) / wall * 100.0;
        state.counters["rss_MB"] = *rss;
        if (switchesBefore && switchesAfter)
            state.counters["switches_per_s"] = double(*switchesAfter - *switchesBefore) / wall;
    }
}
BENCHMARK(BM_AtRest)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tessarine

int main(int argc, char** argv)
{
    // The program under test needs the real display; the harness itself draws nothing.
    return tessarine::runBenchmarks<QCoreApplication>(argc, argv, false);
}
