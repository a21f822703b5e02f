#pragma once

#include "core/platform/TextRecognizer.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace tessarine {

/// Answers every recognition with a set result, on a later turn of the event loop. It reads
/// each image from its source at once, unless told to hold the requests.
class FakeTextRecognizer final : public TextRecognizer {
public:
    FakeTextRecognizer() = default;

    using TextRecognizer::recognizeLines;
    void recognizeLines(ImageSource source, QObject* context, Completion completion) override;

    /// What every later recognition answers; none by default.
    void setResult(std::optional<QStringList> lines);
    /// The image bytes of every request read so far, in order (empty for a source that gave none).
    const QList<QByteArray>& requests() const;
    /// Test control: later requests wait, unread, until answerHeldRequests().
    void holdRequests();
    /// Test control: reads and answers the held requests in order, and holds no more.
    void answerHeldRequests();

private:
    struct Request {
        ImageSource source;
        QPointer<QObject> context;
        bool hasContext = false;
        Completion completion;
    };
    void answer(Request request);

    bool m_holding = false;
    QList<Request> m_held;
    std::optional<QStringList> m_result;
    QList<QByteArray> m_requests;
};

}  // namespace tessarine
