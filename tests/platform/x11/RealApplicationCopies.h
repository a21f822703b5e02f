#pragma once

#include "ClipboardOwners.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QString>
#include <QStringList>

// Copies as real applications offer them on X11: their exact targets, bytes and answer
// times. PCManFM 1.3.2, Thunar 4.18.4 and Caja 1.26.1 were read off Debian 12's packages
// under Xvfb (two files copied with Ctrl+A, Ctrl+C); the others as their toolkits write them.
namespace real_copies {

using clipboard_owners::OfferedTarget;

inline QByteArray nul()
{
    return QByteArray(1, '\0');
}

inline QByteArray joined(const QStringList& lines, const QByteArray& separator)
{
    return lines.join(QString::fromLatin1(separator)).toUtf8();
}

/// A file manager's copy of the files `uris` (percent-encoded) at `paths`.
struct FileManagerCopy {
    const char* name;
    QList<OfferedTarget> (*offer)(const QStringList& uris, const QStringList& paths);
};

inline const QList<FileManagerCopy>& fileManagerCopies()
{
    static const QList<FileManagerCopy> copies{
        // CRLF between the addresses and the C string's NUL after the last.
        {"PCManFM",
         [](const QStringList& uris, const QStringList&) {
             return QList<OfferedTarget>{
                 {QStringLiteral("text/uri-list"), joined(uris, "\r\n") + nul()},
                 {QStringLiteral("x-special/gnome-copied-files"), "copy\n" + joined(uris, "\n") + nul()},
                 {QStringLiteral("application/x-kde-cutselection"), std::nullopt},
             };
         }},
        {"Thunar",
         [](const QStringList& uris, const QStringList& paths) {
             return QList<OfferedTarget>{
                 {QStringLiteral("text/uri-list"), joined(uris, "\r\n") + "\r\n"},
                 {QStringLiteral("x-special/gnome-copied-files"), "copy\n" + joined(uris, "\n")},
                 {QStringLiteral("UTF8_STRING"), joined(paths, "\n")},
             };
         }},
        {"Caja",
         [](const QStringList& uris, const QStringList& paths) {
             return QList<OfferedTarget>{
                 {QStringLiteral("x-special/mate-copied-files"), "copy\n" + joined(uris, "\n")},
                 {QStringLiteral("text/uri-list"), joined(uris, "\r\n") + "\r\n"},
                 {QStringLiteral("UTF8_STRING"), joined(paths, "\n")},
                 {QStringLiteral("COMPOUND_TEXT"), joined(paths, "\n")},
                 {QStringLiteral("TEXT"), joined(paths, "\n")},
                 {QStringLiteral("STRING"), joined(paths, "\n")},
                 {QStringLiteral("text/plain;charset=utf-8"), joined(paths, "\r\n")},
                 {QStringLiteral("text/plain"), joined(paths, "\r\n")},
             };
         }},
        // GTK 4's file list: the GNOME form first, no line break after its last address.
        {"Nautilus",
         [](const QStringList& uris, const QStringList& paths) {
             return QList<OfferedTarget>{
                 {QStringLiteral("x-special/gnome-copied-files"), "copy\n" + joined(uris, "\n")},
                 {QStringLiteral("text/uri-list"), joined(uris, "\r\n") + "\r\n"},
                 {QStringLiteral("text/plain;charset=utf-8"), joined(paths, "\n")},
             };
         }},
        // Qt's uri-list (each address ended by CRLF) and KDE's own forms beside it.
        {"Dolphin",
         [](const QStringList& uris, const QStringList&) {
             QByteArray mozUrl;
             const QString mozText = uris.join(QLatin1Char('\n'));
             mozUrl.append(reinterpret_cast<const char*>(mozText.utf16()), mozText.size() * 2);
             return QList<OfferedTarget>{
                 {QStringLiteral("text/uri-list"), joined(uris, "\r\n") + "\r\n"},
                 {QStringLiteral("text/x-moz-url"), mozUrl},
                 {QStringLiteral("application/x-kde4-urilist"), joined(uris, "\r\n") + "\r\n"},
                 {QStringLiteral("application/x-kde-cutselection"), QByteArray("0")},
             };
         }},
        // GNOME's older file managers offered their own form and text, no uri-list.
        {"CopiedFilesAlone",
         [](const QStringList& uris, const QStringList& paths) {
             return QList<OfferedTarget>{
                 {QStringLiteral("x-special/gnome-copied-files"), "copy\n" + joined(uris, "\n") + "\n"},
                 {QStringLiteral("UTF8_STRING"), joined(paths, "\n")},
             };
         }},
    };
    return copies;
}

/// KeePassXC clearing its copy after the delay: the empty text and the password-manager hint,
/// with the text targets Qt offers for it.
inline QList<OfferedTarget> keePassXCClearing()
{
    return {
        {QStringLiteral("SAVE_TARGETS"), std::nullopt},
        {QStringLiteral("text/plain"), QByteArray()},
        {QStringLiteral("UTF8_STRING"), QByteArray()},
        {QStringLiteral("STRING"), QByteArray()},
        {QStringLiteral("TEXT"), QByteArray()},
        {QStringLiteral("COMPOUND_TEXT"), QByteArray()},
        {QStringLiteral("x-kde-passwordManagerHint"), QByteArray("secret")},
    };
}

/// A photo-like picture of `width` × `height`.
inline QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 90, 160));
    gradient.setColorAt(0.5, QColor(240, 200, 80));
    gradient.setColorAt(1, QColor(40, 120, 60));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return {};
    return bytes;
}

inline QByteArray utf16(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

/// The image targets of a browser's "Copy Image": every type the toolkit's image library
/// writes, under all their names, 15 in all; each one converted anew when asked for.
inline QStringList browserImageTargets()
{
    return {
        QStringLiteral("image/png"),          QStringLiteral("image/bmp"),
        QStringLiteral("image/x-bmp"),        QStringLiteral("image/x-MS-bmp"),
        QStringLiteral("image/x-icon"),       QStringLiteral("image/x-ico"),
        QStringLiteral("image/x-win-bitmap"), QStringLiteral("image/vnd.microsoft.icon"),
        QStringLiteral("application/ico"),    QStringLiteral("image/ico"),
        QStringLiteral("image/icon"),         QStringLiteral("text/ico"),
        QStringLiteral("image/jpeg"),         QStringLiteral("image/tiff"),
        QStringLiteral("image/jpg"),
    };
}

/// The non-image targets of that copy: the HTML of the image and the browser's own.
inline QList<OfferedTarget> browserPageTargets()
{
    return {
        {QStringLiteral("text/_moz_htmlcontext"), utf16(QStringLiteral("<html><body></body></html>"))},
        {QStringLiteral("text/_moz_htmlinfo"), utf16(QStringLiteral("0,0"))},
        {QStringLiteral("text/html"), QByteArray("<img src=\"https://example.org/photo.jpg\" alt=\"Photo\">")},
        {QStringLiteral("text/x-moz-url-priv"), utf16(QStringLiteral("https://example.org/photo.jpg"))},
    };
}

/// A browser's "Copy Image" of `picture`, every image target answered after `imageDelayMs`
/// (the icon types carry the BMP here: no icon holds a picture this large).
inline QList<OfferedTarget> browserImageCopy(const QImage& picture, int imageDelayMs)
{
    QList<OfferedTarget> targets = browserPageTargets();
    const QByteArray png = encoded(picture, "png");
    const QByteArray bmp = encoded(picture, "bmp");
    const QByteArray jpeg = encoded(picture, "jpeg");
    const QByteArray tiff = encoded(picture, "tiff");
    for (const QString& target : browserImageTargets()) {
        QByteArray bytes = bmp;
        if (target == QStringLiteral("image/png"))
            bytes = png;
        else if (target == QStringLiteral("image/jpeg") || target == QStringLiteral("image/jpg"))
            bytes = jpeg;
        else if (target == QStringLiteral("image/tiff") && !tiff.isEmpty())
            bytes = tiff;
        targets.append({target, bytes, imageDelayMs});
    }
    return targets;
}

}  // namespace real_copies
