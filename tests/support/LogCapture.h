#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

// Collects what is logged while it lives, with every tessarine category switched on
// down to debug, as QT_LOGGING_RULES="tessarine.*=true" would.
class LogCapture {
public:
    struct Entry {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture()
    {
        s_current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("tessarine.*=true"));
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QList<Entry>& entries() const { return m_entries; }

    // Whether an entry of `category` holds every one of `parts`.
    bool contains(const QString& category, const QStringList& parts) const
    {
        for (const Entry& entry : m_entries) {
            if (entry.category != category)
                continue;
            bool all = true;
            for (const QString& part : parts)
                all = all && entry.message.contains(part);
            if (all)
                return true;
        }
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (s_current)
            s_current->m_entries.append({type, QString::fromUtf8(context.category ? context.category : ""), message});
    }

    static inline LogCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QList<Entry> m_entries;
};
