#include "platform/fake/FakeKeySynthesizer.h"

namespace tessarine {

bool FakeKeySynthesizer::isTrusted(bool promptIfNeeded)
{
    if (promptIfNeeded)
        ++m_promptCount;
    return m_trusted;
}

PasteShortcutResult FakeKeySynthesizer::postPasteShortcut(quint64 targetWindow)
{
    ++m_postCount;
    if (m_onPost)
        m_onPost();
    if (!m_trusted || m_postFails)
        return PasteShortcutResult::notPosted;
    constexpr int chordKeys = 2;
    for (int key = 0; key < chordKeys; ++key) {
        if (m_onKey)
            m_onKey(key);
        const std::optional<quint64> focused = m_focusedWindow ? m_focusedWindow() : std::optional(targetWindow);
        if (targetWindow != 0 && focused != targetWindow)
            return PasteShortcutResult::targetLost;
        if (focused)
            ++m_keysByWindow[*focused];
    }
    return m_onlyInSomeModes ? PasteShortcutResult::postedPastesOnlyInSomeModes : PasteShortcutResult::posted;
}

void FakeKeySynthesizer::setOnKey(std::function<void(int key)> onKey)
{
    m_onKey = std::move(onKey);
}

void FakeKeySynthesizer::setFocusProvider(std::function<std::optional<quint64>()> focusedWindow)
{
    m_focusedWindow = std::move(focusedWindow);
}

const QMap<quint64, int>& FakeKeySynthesizer::keysByWindow() const
{
    return m_keysByWindow;
}

void FakeKeySynthesizer::openSettingsLocation(const QString& url)
{
    m_openedLocations.append(url);
}

bool FakeKeySynthesizer::canTrustChange() const
{
    return !m_trustFixed;
}

void FakeKeySynthesizer::setTrusted(bool trusted)
{
    m_trusted = trusted;
}

void FakeKeySynthesizer::setTrustFixed(bool fixed)
{
    m_trustFixed = fixed;
}

void FakeKeySynthesizer::setPostFails(bool fails)
{
    m_postFails = fails;
}

void FakeKeySynthesizer::setOnPost(std::function<void()> onPost)
{
    m_onPost = std::move(onPost);
}

int FakeKeySynthesizer::postCount() const
{
    return m_postCount;
}

int FakeKeySynthesizer::promptCount() const
{
    return m_promptCount;
}

const QStringList& FakeKeySynthesizer::openedLocations() const
{
    return m_openedLocations;
}

}  // namespace tessarine
