#include "platform/fake/FakePasteboard.h"

#include <QStringDecoder>

#include <utility>

namespace tessarine {

int FakePasteboard::changeCount() const
{
    return m_changeCount;
}

int FakePasteboard::itemCount() const
{
    return int(m_items.size());
}

QStringList FakePasteboard::types(int index) const
{
    QStringList result;
    if (index < 0 || index >= m_items.size())
        return result;
    for (const auto& [type, bytes] : m_items[index])
        result.append(type);
    return result;
}

std::optional<QByteArray> FakePasteboard::data(int index, const QString& type) const
{
    ++m_dataReads;
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    for (const auto& [itemType, bytes] : m_items[index]) {
        if (itemType == type)
            return bytes;
    }
    return std::nullopt;
}

std::optional<QString> FakePasteboard::string(const QString& type) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (auto bytes = data(i, type)) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString text = decoder(*bytes);
            if (decoder.hasError())
                return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}

bool FakePasteboard::contentsUnreadable() const
{
    return m_unreadable;
}

PasteboardReadFailure FakePasteboard::unreadableReason() const
{
    return m_unreadableReason;
}

PasteboardAccessBehavior FakePasteboard::accessBehavior() const
{
    return m_accessBehavior;
}

void FakePasteboard::clearContents()
{
    m_items.clear();
    m_unreadable = false;
    advance();
}

bool FakePasteboard::writeItems(const QList<PasteboardRepresentations>& items)
{
    clearContents();
    if (m_refusesWrites || items.isEmpty())
        return false;
    m_items = items;
    advance();
    return true;
}

bool FakePasteboard::writeString(const QString& text)
{
    return writeItems({PasteboardRepresentations{{PasteboardType::utf8PlainText, text.toUtf8()}}});
}

void FakePasteboard::simulateCopy(const QList<PasteboardRepresentations>& items)
{
    m_items = items;
    m_unreadable = false;
    advance();
}

bool FakePasteboard::announcesChanges() const
{
    return m_announcesChanges;
}

void FakePasteboard::setChangeHandler(std::function<void()> handler)
{
    m_changeHandler = std::move(handler);
}

void FakePasteboard::loadContents(std::function<void()> ready)
{
    if (!m_defersLoads) {
        ready();
        return;
    }
    m_waitingLoad = std::move(ready);
}

void FakePasteboard::setDefersLoads(bool defers)
{
    m_defersLoads = defers;
}

bool FakePasteboard::finishLoad()
{
    if (!m_waitingLoad)
        return false;
    const std::function<void()> ready = std::exchange(m_waitingLoad, {});
    ready();
    return true;
}

void FakePasteboard::setAnnouncesChanges(bool announces)
{
    m_announcesChanges = announces;
}

void FakePasteboard::advance()
{
    ++m_changeCount;
    if (m_announcesChanges && m_changeHandler)
        m_changeHandler();
}

void FakePasteboard::setContentsUnreadable(bool unreadable, PasteboardReadFailure reason)
{
    m_unreadable = unreadable;
    m_unreadableReason = reason;
}

void FakePasteboard::setAccessBehavior(PasteboardAccessBehavior behavior)
{
    m_accessBehavior = behavior;
}

void FakePasteboard::setRefusesWrites(bool refuses)
{
    m_refusesWrites = refuses;
}

const QList<PasteboardRepresentations>& FakePasteboard::items() const
{
    return m_items;
}

int FakePasteboard::dataReads() const
{
    return m_dataReads;
}

int FakePasteboard::msUntilOldTypesForgotten() const
{
    return int(m_oldTypesKept.remainingTime());
}

void FakePasteboard::keepOldTypesFor(int ms)
{
    m_oldTypesKept = QDeadlineTimer(ms, Qt::PreciseTimer);
}

}  // namespace tessarine
