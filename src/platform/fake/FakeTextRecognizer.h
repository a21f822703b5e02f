#pragma once

#include "core/platform/TextRecognizer.h"

#include <QList>

namespace tessarine {

/// Answers every recognition with a set result, on a later turn of the event loop.
class FakeTextRecognizer final : public TextRecognizer {
public:
    FakeTextRecognizer() = default;

    void recognizeLines(const QByteArray& imageBytes, QObject* context,
                        Completion completion) override;

    /// What every later recognition answers; none by default.
    void setResult(std::optional<QStringList> lines);
    /// The image bytes of every request, in order.
    const QList<QByteArray>& requests() const;

private:
    std::optional<QStringList> m_result;
    QList<QByteArray> m_requests;
};

}  // namespace tessarine
