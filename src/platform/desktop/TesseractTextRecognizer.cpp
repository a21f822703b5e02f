#include "platform/desktop/TesseractTextRecognizer.h"

#include "platform/desktop/RecognitionFrames.h"

#include <QCoreApplication>
#include <QPointer>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <thread>

extern char** environ;

namespace tessarine {

const QString TesseractTextRecognizer::defaultLanguages = QStringLiteral("chi_sim+chi_tra+eng");
const QString TesseractTextRecognizer::programFileName = QStringLiteral("tessarine-recognize-text");

namespace frames = RecognitionFrames;

class TesseractTextRecognizer::Worker final {
public:
    Worker(QString languages, QString dataPath, std::chrono::milliseconds engineIdleRelease, QString program)
        : m_languages(std::move(languages)),
          m_dataPath(std::move(dataPath)),
          m_program(std::move(program)),
          m_engineIdleRelease(engineIdleRelease),
          m_thread([this] { run(); })
    {}

    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_jobs.clear();
            // A page in the middle of recognition is not waited for. The worker reaps the
            // process only after clearing its id, so the id is still ours here.
            if (m_processId > 0)
                kill(m_processId, SIGKILL);
        }
        m_wake.notify_one();
        m_thread.join();
        // Answers already posted to m_receiver die with it, unanswered.
    }

    void submit(ImageSource source, QObject* context, Completion completion)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(
                Job{std::move(source), QPointer<QObject>(context), context != nullptr, std::move(completion)});
        }
        m_wake.notify_one();
    }

    bool isEngineLoaded() const { return m_engineLoaded; }

    qint64 processId() const
    {
        std::lock_guard lock(m_mutex);
        return m_processId;
    }

private:
    struct Job {
        ImageSource source;
        QPointer<QObject> context;
        bool hasContext = false;
        Completion completion;
    };

    void run()
    {
        // The process started from here inherits the lower priority; it also sets it itself.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                const auto due = [this] { return m_stopping || !m_jobs.empty(); };
                if (m_socket >= 0 && !m_wake.wait_for(lock, m_engineIdleRelease, due)) {
                    // Idle: the language models and the buffers of the last page go back to
                    // the system with the process; the next request starts it again.
                    lock.unlock();
                    endProcess();
                    lock.lock();
                }
                m_wake.wait(lock, due);
                if (m_stopping)
                    break;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            std::optional<QStringList> lines = recognize(job.source);
            job.source = nullptr;
            {
                // A page cut short by the destructor has no answer.
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    break;
            }
            // The context pointer is only read on the main thread, where it lives.
            QMetaObject::invokeMethod(
                &m_receiver,
                [job = std::move(job), lines = std::move(lines)]() {
                    if (job.hasContext && !job.context)
                        return;
                    if (job.completion)
                        job.completion(lines);
                },
                Qt::QueuedConnection);
        }
        endProcess();
    }

    bool startProcess()
    {
        if (m_socket >= 0)
            return true;
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        const QByteArray program = m_program.toLocal8Bit();
        const QByteArray languages = m_languages.toLocal8Bit();
        const QByteArray dataPath = m_dataPath.toLocal8Bit();
        char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(languages.constData()),
                              const_cast<char*>(dataPath.constData()), nullptr};

        // One end becomes the process's input and output; its diagnostics go nowhere.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // Signals the program blocks or ignores are the process's own business again.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        pid_t pid = 0;
        const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (failed != 0) {
            close(ends[0]);
            return false;
        }
        m_socket = ends[0];
        {
            std::lock_guard lock(m_mutex);
            m_processId = pid;
            // The destructor may have come between the start and this line.
            if (m_stopping)
                kill(pid, SIGKILL);
        }
        m_engineLoaded = true;
        return true;
    }

    void endProcess()
    {
        if (m_socket >= 0) {
            close(m_socket);
            m_socket = -1;
        }
        pid_t pid = 0;
        {
            std::lock_guard lock(m_mutex);
            pid = pid_t(m_processId);
            m_processId = 0;
        }
        if (pid > 0) {
            // Idle or broken: nothing of it is worth waiting for.
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        m_engineLoaded = false;
    }

    std::optional<QStringList> recognize(const ImageSource& source)
    {
        std::optional<frames::Answer> answer;
        {
            std::optional<QByteArray> bytes = source ? source() : std::nullopt;
            // An image refused by its size does not start the engine.
            if (!bytes || !announcesAcceptedSize(*bytes) || m_engineFailed || !startProcess())
                return std::nullopt;
            if (frames::writeRequest(m_socket, *bytes)) {
                // The process has its own copy now.
                bytes.reset();
                answer = frames::readAnswer(m_socket);
            }
        }
        if (!answer) {
            // The process died on this page (or was ended): the next page gets a fresh one.
            endProcess();
            return std::nullopt;
        }
        switch (answer->status) {
        case frames::Status::lines: {
            const QStringList lines = QString::fromUtf8(answer->text).split(u'\n', Qt::SkipEmptyParts);
            if (lines.isEmpty())
                return std::nullopt;
            return lines;
        }
        case frames::Status::engineUnavailable:
            // The languages are missing; asking again would not find them.
            m_engineFailed = true;
            endProcess();
            return std::nullopt;
        case frames::Status::noText:
        case frames::Status::failed:
            break;
        }
        return std::nullopt;
    }

    const QString m_languages;
    const QString m_dataPath;
    const QString m_program;
    QObject m_receiver;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    qint64 m_processId = 0;
    const std::chrono::milliseconds m_engineIdleRelease;
    // Worker thread only.
    int m_socket = -1;
    std::atomic<bool> m_engineLoaded = false;
    bool m_engineFailed = false;
    std::thread m_thread;
};

TesseractTextRecognizer::TesseractTextRecognizer(QString languages, QString dataPath,
                                                 std::chrono::milliseconds engineIdleRelease, QString program)
    : m_worker(std::make_unique<Worker>(
        std::move(languages), std::move(dataPath), engineIdleRelease,
        program.isEmpty() ? QCoreApplication::applicationDirPath() + u'/' + programFileName : std::move(program)))
{}

bool TesseractTextRecognizer::isEngineLoaded() const
{
    return m_worker->isEngineLoaded();
}

qint64 TesseractTextRecognizer::engineProcessId() const
{
    return m_worker->processId();
}

TesseractTextRecognizer::~TesseractTextRecognizer() = default;

void TesseractTextRecognizer::recognizeLines(ImageSource source, QObject* context, Completion completion)
{
    m_worker->submit(std::move(source), context, std::move(completion));
}

}  // namespace tessarine
