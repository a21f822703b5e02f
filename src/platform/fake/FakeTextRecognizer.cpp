#include "platform/fake/FakeTextRecognizer.h"

#include <QCoreApplication>
#include <QTimer>

namespace tessarine {

void FakeTextRecognizer::recognizeLines(const QByteArray& imageBytes, QObject* context,
                                        Completion completion)
{
    m_requests.append(imageBytes);
    QObject* receiver = context ? context : QCoreApplication::instance();
    QTimer::singleShot(0, receiver, [result = m_result, completion = std::move(completion)] {
        if (completion)
            completion(result);
    });
}

void FakeTextRecognizer::setResult(std::optional<QStringList> lines)
{
    m_result = std::move(lines);
}

const QList<QByteArray>& FakeTextRecognizer::requests() const
{
    return m_requests;
}

}  // namespace tessarine
