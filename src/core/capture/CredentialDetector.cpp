#include "core/capture/CredentialDetector.h"

#include "core/capture/PasteboardFilter.h"
#include "core/models/ColorParser.h"
#include "core/models/UnicodeText.h"

#include <QUrl>
#include <array>

namespace tessarine {

namespace {

constexpr qsizetype minPatternLength = 4;
constexpr qsizetype maxPatternLength = 1200;
constexpr qsizetype maxLabeledLines = 12;

constexpr std::array<QStringView, 18> chineseLabels{
    u"账号",     u"帐号",     u"账户",     u"帐户", u"用户名", u"登录名",   u"登录账号", u"密码", u"登录密码",
    u"初始密码", u"临时密码", u"动态口令", u"口令", u"授权码", u"访问密钥", u"私钥",     u"密钥", u"提取码",
};

constexpr std::array<char16_t, 4> chineseSeparators{u':', u'\uFF1A', u' ', u'='};

constexpr std::array<QStringView, 20> englishLabels{
    u"username",  u"user name",  u"account",       u"login",      u"password",     u"passwd",    u"passcode",
    u"pwd",       u"api_key",    u"apikey",        u"api-key",    u"access_key",   u"accesskey", u"secret_key",
    u"secretkey", u"app_secret", u"client_secret", u"auth_token", u"access_token", u"bearer",
};

constexpr QStringView allowedSymbols = u"!@#$%^&*~?+-=_:;,.<>[]{}|";
constexpr QStringView strongSymbols = u"!@#$%^&*~?+=<>|";

qsizetype length(QStringView text, qsizetype cap)
{
    return UnicodeText::graphemeCount(text, cap);
}

// Lines split at every line break, trimmed of spaces and tabs, empty ones
// dropped; at most limit of them are collected, so a caller can tell "more".
QList<QStringView> lines(QStringView text, qsizetype limit)
{
    QList<QStringView> result;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n && result.size() < limit; ++i) {
        if (i < n && !UnicodeText::isLineBreak(text[i]))
            continue;
        const QStringView line = UnicodeText::trimmedSpacesAndTabs(text.sliced(start, i - start));
        if (!line.isEmpty())
            result.append(line);
        start = i + 1;
    }
    return result;
}

bool isChineseSeparator(QChar c)
{
    for (char16_t separator : chineseSeparators) {
        if (c == separator)
            return true;
    }
    return false;
}

// A label directly followed by a separator anywhere in the line. Scans for
// separators first: they are few, and labels end in one of six characters.
bool hasChineseLabel(QStringView line)
{
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (!isChineseSeparator(line[i]))
            continue;
        const char16_t before = line[i - 1].unicode();
        if (before != u'号' && before != u'户' && before != u'名' && before != u'码' && before != u'令'
            && before != u'钥')
            continue;
        const QStringView head = line.first(i);
        for (QStringView label : chineseLabels) {
            if (head.endsWith(label))
                return true;
        }
    }
    return false;
}

// Full Unicode lower-casing, with a table-free path for the common ASCII line.
QString lowerCased(QStringView line)
{
    for (QChar c : line) {
        if (c.unicode() >= 0x80)
            return line.toString().toLower();
    }
    QString lower(line.size(), Qt::Uninitialized);
    QChar* out = lower.data();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t u = line[i].unicode();
        out[i] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return lower;
}

bool hasEnglishLabel(QStringView line)
{
    const QString lower = lowerCased(line);
    const QStringView view(lower);
    for (QStringView label : englishLabels) {
        if (!view.startsWith(label))
            continue;
        const QStringView rest = view.sliced(label.size());
        if (rest.startsWith(u':') || rest.startsWith(u" :") || rest.startsWith(u'=') || rest.startsWith(u" ="))
            return true;
    }
    // A quoted key anywhere: "label": or 'label':
    for (qsizetype i = 0; i < view.size(); ++i) {
        const QChar quote = view[i];
        if (quote != u'"' && quote != u'\'')
            continue;
        const QStringView after = view.sliced(i + 1);
        for (QStringView label : englishLabels) {
            if (after.size() >= label.size() + 2 && after.startsWith(label) && after[label.size()] == quote
                && after[label.size() + 1] == u':')
                return true;
        }
    }
    return false;
}

bool isUuid(QStringView text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t u = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (u != u'-')
                return false;
        } else if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))) {
            return false;
        }
    }
    return true;
}

bool isWebAddressWithPassword(QStringView text)
{
    // Tolerant, as the link check: an address a browser takes is judged by its user information.
    const QUrl url(text.toString(), QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    return !url.userName().isEmpty() && !url.password().isEmpty();
}

}  // namespace

// The same identifiers as the capture filter's: one list to keep up to date.
const QSet<QString>& CredentialDetector::credentialManagerBundleIDs()
{
    static const QSet<QString> ids(PasteboardFilter::defaultExcludedBundleIDs().cbegin(),
                                   PasteboardFilter::defaultExcludedBundleIDs().cend());
    return ids;
}

bool CredentialDetector::isCredentialManager(const QString& bundleID)
{
    if (credentialManagerBundleIDs().contains(bundleID))
        return true;
    // Window classes differ in case between versions and packagings ("KeePassXC", "keepassxc");
    // desktop-file ids and bundle identifiers (dotted) are names that keep their case.
    if (bundleID.contains(QLatin1Char('.')))
        return false;
    static const QSet<QString> lowered = [] {
        QSet<QString> ids;
        for (const QString& id : PasteboardFilter::linuxPasswordManagerIDs()) {
            if (!id.contains(QLatin1Char('.')))
                ids.insert(id.toLower());
        }
        return ids;
    }();
    return lowered.contains(bundleID.toLower());
}

const QSet<QString>& CredentialDetector::concealedUTIs()
{
    return PasteboardFilter::concealedUTIs();
}

bool CredentialDetector::isCredential(const std::optional<QString>& text, const QList<QStringList>& itemTypeStrings,
                                      const std::optional<QString>& sourceBundleID)
{
    if (sourceBundleID && isCredentialManager(*sourceBundleID) && text && !UnicodeText::trimmed(*text).isEmpty())
        return true;
    for (const QStringList& types : itemTypeStrings) {
        for (const QString& type : types) {
            if (concealedUTIs().contains(type))
                return true;
        }
    }
    return text && matchesCredentialTextPattern(*text);
}

bool CredentialDetector::matchesCredentialTextPattern(QStringView text)
{
    const QStringView trimmed = UnicodeText::trimmed(text);
    const qsizetype count = length(trimmed, maxPatternLength);
    if (count < minPatternLength || count > maxPatternLength)
        return false;

    if (UnicodeText::startsWithLowerCased(trimmed, u"http://")
        || UnicodeText::startsWithLowerCased(trimmed, u"https://")) {
        // A bare web address is decided by its user information alone.
        if (!UnicodeText::containsWhiteSpace(trimmed))
            return isWebAddressWithPassword(trimmed);
    }
    if ((trimmed.startsWith(u'/') || trimmed.startsWith(u"~/")) && !trimmed.contains(u'\n'))
        return false;
    if (ColorParser::parse(trimmed))
        return false;

    return PasteboardFilter::looksLikeSensitiveSecret(trimmed) || looksLikeJWTToken(trimmed)
        || matchesLabeledAccountOrPassword(trimmed) || matchesCompactAccountPasswordPair(trimmed)
        || looksLikeStandaloneStrongPassword(trimmed);
}

bool CredentialDetector::looksLikeJWTToken(QStringView text)
{
    if (UnicodeText::containsWhiteSpace(text) || !text.startsWith(u"eyJ"))
        return false;
    QStringView parts[3];
    qsizetype partCount = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'.')
            continue;
        if (i > start) {
            if (partCount == 3)
                return false;
            parts[partCount++] = text.sliced(start, i - start);
        }
        start = i + 1;
    }
    return partCount == 3 && length(parts[0], 10) >= 10 && length(parts[1], 10) >= 10;
}

bool CredentialDetector::matchesLabeledAccountOrPassword(QStringView text)
{
    const QList<QStringView> textLines = lines(text, maxLabeledLines + 1);
    if (textLines.size() > maxLabeledLines)
        return false;
    for (QStringView line : textLines) {
        if (hasChineseLabel(line) || hasEnglishLabel(line))
            return true;
    }
    return false;
}

bool CredentialDetector::isLikelyAccountIdentifier(QStringView text)
{
    const qsizetype count = length(text, 80);
    if (count < 4 || count > 80)
        return false;
    if (text.contains(u' '))
        return false;
    const qsizetype at = text.indexOf(u'@');
    if (at > 0 && text.sliced(at + 1).contains(u'.'))
        return true;
    if (text.size() == 11 && text[0] == u'1') {
        bool allDigits = true;
        for (QChar c : text)
            allDigits = allDigits && c.isDigit();
        if (allDigits)
            return true;
    }
    return false;
}

bool CredentialDetector::matchesCompactAccountPasswordPair(QStringView text)
{
    const QList<QStringView> textLines = lines(text, 3);
    if (textLines.size() == 1) {
        const QStringView line = textLines.first();
        const qsizetype firstSeparator = line.indexOf(u"----");
        if (firstSeparator >= 0) {
            const qsizetype secondStart = firstSeparator + 4;
            const qsizetype secondSeparator = line.indexOf(u"----", secondStart);
            const QStringView first = line.first(firstSeparator);
            const QStringView second = secondSeparator < 0 ? line.sliced(secondStart)
                                                           : line.sliced(secondStart, secondSeparator - secondStart);
            if (length(first, 3) >= 3 && length(second, 5) >= 5)
                return true;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon >= 0 && !line.contains(u"://")) {
            const QStringView left = UnicodeText::trimmedSpacesAndTabs(line.first(colon));
            const QStringView right = UnicodeText::trimmedSpacesAndTabs(line.sliced(colon + 1));
            if (isLikelyAccountIdentifier(left) && length(right, 6) >= 6 && !right.contains(u' '))
                return true;
        }
        return false;
    }
    if (textLines.size() == 2) {
        const QStringView second = textLines[1];
        const qsizetype count = length(second, 64);
        return isLikelyAccountIdentifier(textLines[0]) && count >= 6 && count <= 64 && !second.contains(u' ');
    }
    return false;
}

bool CredentialDetector::looksLikeStandaloneStrongPassword(QStringView text)
{
    const qsizetype count = length(text, 64);
    if (count < 8 || count > 64)
        return false;
    if (UnicodeText::containsWhiteSpace(text))
        return false;
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    if (isUuid(text))
        return false;
    if (text.contains(u"()") || text.contains(u"->") || text.contains(u"::") || text.contains(u"//"))
        return false;

    bool hasUpper = false;
    bool hasLower = false;
    bool hasDigit = false;
    bool hasSymbol = false;
    bool hasStrong = false;
    qsizetype symbolCount = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') {
            hasUpper = true;
        } else if (u >= u'a' && u <= u'z') {
            hasLower = true;
        } else if (u >= u'0' && u <= u'9') {
            hasDigit = true;
        } else if (allowedSymbols.contains(c)) {
            hasSymbol = true;
            ++symbolCount;
            hasStrong = hasStrong || strongSymbols.contains(c);
        } else {
            return false;
        }
    }

    // Hyphens, underscores and punctuation alone are common in identifiers.
    if (hasSymbol && !hasStrong && !(hasUpper && hasLower && hasDigit && count >= 12))
        return false;
    if (hasStrong && (hasUpper || hasLower) && hasDigit)
        return true;

    // A generated password in three hyphenated groups.
    const QList<QStringView> groups = text.split(u'-', Qt::SkipEmptyParts);
    if (groups.size() == 3 && hasUpper && hasLower && hasDigit) {
        bool sized = true;
        for (QStringView group : groups)
            sized = sized && group.size() >= 4 && group.size() <= 7;
        if (sized)
            return true;
    }
    return hasUpper && hasLower && hasDigit && count >= 14 && symbolCount >= 1;
}

}  // namespace tessarine
