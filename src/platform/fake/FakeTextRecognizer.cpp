#include "platform/fake/FakeTextRecognizer.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace tessarine {

void FakeTextRecognizer::recognizeLines(ImageSource source, QObject* context, Completion completion)
{
    Request request{std::move(source), QPointer<QObject>(context), context != nullptr, std::move(completion)};
    if (m_holding)
        m_held.append(std::move(request));
    else
        answer(std::move(request));
}

void FakeTextRecognizer::answer(Request request)
{
    if (request.hasContext && !request.context)
        return;
    const std::optional<QByteArray> bytes = request.source ? request.source() : std::nullopt;
    m_requests.append(bytes.value_or(QByteArray()));
    QObject* receiver = request.hasContext ? request.context.data() : QCoreApplication::instance();
    const std::optional<QStringList> result = bytes ? m_result : std::nullopt;
    QTimer::singleShot(0, receiver, [result, completion = std::move(request.completion)] {
        if (completion)
            completion(result);
    });
}

void FakeTextRecognizer::holdRequests()
{
    m_holding = true;
}

void FakeTextRecognizer::answerHeldRequests()
{
    m_holding = false;
    const QList<Request> held = std::exchange(m_held, {});
    for (const Request& request : held)
        answer(request);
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
