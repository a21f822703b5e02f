#pragma once

#include "ClipboardOwners.h"
#include "support/PrintTo.h"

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
    friend void PrintTo(const FileManagerCopy& c, std::ostream* os) { tessarine::testing::printCase(os, c.name); }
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

/// Emacs's copy of `text`: its text forms and what it says of itself beside them.
inline QList<OfferedTarget> emacsTextCopy(const QByteArray& text)
{
    return {
        {QStringLiteral("TEXT"), text},
        {QStringLiteral("COMPOUND_TEXT"), text},
        {QStringLiteral("UTF8_STRING"), text},
        {QStringLiteral("STRING"), text},
        {QStringLiteral("HOST_NAME"), QByteArray("workstation.example")},
        {QStringLiteral("USER"), QByteArray("alice")},
        {QStringLiteral("CLASS"), QByteArray("Emacs")},
        {QStringLiteral("NAME"), QByteArray("emacs")},
        {QStringLiteral("OWNER_OS"), QByteArray("GNU/Linux")},
        {QStringLiteral("LENGTH"), QByteArray::number(text.size())},
        {QStringLiteral("DELETE"), std::nullopt},
        {QStringLiteral("SAVE_TARGETS"), std::nullopt},
    };
}

/// Program-internal targets other programs put beside a text (a file manager's portal tokens,
/// a browser's and a text editor's own handles, an office suite's identity of its copy).
inline QList<OfferedTarget> internalTargetsBesideText(const QByteArray& text)
{
    return {
        {QStringLiteral("application/vnd.portal.filetransfer"), QByteArray("7f3c9a1e")},
        {QStringLiteral("application/vnd.portal.files"), QByteArray("a41c02d9")},
        {QStringLiteral("chromium/x-internal-source-rfh-token"), QByteArray("0F1E2D3C4B5A69788796A5B4C3D2E1F0")},
        {QStringLiteral("GTK_TEXT_BUFFER_CONTENTS"), QByteArray("\x10\x7f\x3a\x55\x00\x00\x00\x00", 8)},
        {QStringLiteral("application/x-libreoffice-internal-id-4242"), QByteArray("")},
        {QStringLiteral("UTF8_STRING"), text},
        {QStringLiteral("text/plain;charset=utf-8"), text},
    };
}

/// A GTK program's copy of `lines` (Mousepad, gedit, the VTE terminals): UTF8_STRING with LF,
/// its text/plain forms with CRLF.
inline QList<OfferedTarget> gtkTextCopy(const QStringList& lines)
{
    return {
        {QStringLiteral("GTK_TEXT_BUFFER_CONTENTS"), QByteArray("\x10\x7f\x3a\x55\x00\x00\x00\x00", 8)},
        {QStringLiteral("application/x-gtk-text-buffer-rich-text"), std::nullopt},
        {QStringLiteral("UTF8_STRING"), joined(lines, "\n")},
        {QStringLiteral("COMPOUND_TEXT"), joined(lines, "\n")},
        {QStringLiteral("TEXT"), joined(lines, "\n")},
        {QStringLiteral("STRING"), joined(lines, "\n")},
        {QStringLiteral("text/plain;charset=utf-8"), joined(lines, "\r\n")},
        {QStringLiteral("text/plain"), joined(lines, "\r\n")},
    };
}

/// An office suite's picture forms beside the standard PNG of the same picture.
inline QStringList officePictureForms()
{
    return {
        QStringLiteral("application/x-openoffice-bitmap;windows_formatname=\"Bitmap\""),
        QStringLiteral("image/x-emf"),
        QStringLiteral("image/x-wmf"),
        QStringLiteral("application/x-openoffice-gdimetafile;windows_formatname=\"GDIMetaFile\""),
        QStringLiteral("application/x-openoffice-svxb;windows_formatname=\"SVXB (StarView Bitmap/Animation)\""),
    };
}

/// LibreOffice's copy of `picture`: the PNG, its five own forms of the picture (each as large
/// as the picture or more) and its identity of the copy.
inline QList<OfferedTarget> libreOfficeImageCopy(const QImage& picture)
{
    QList<OfferedTarget> targets{{QStringLiteral("application/x-libreoffice-internal-id-31337"), QByteArray("")}};
    const QByteArray bmp = encoded(picture, "bmp");
    for (const QString& form : officePictureForms())
        targets.append({form, form.contains(QStringLiteral("bitmap")) ? bmp : bmp + QByteArray(4096, 'm')});
    targets.append({QStringLiteral("image/png"), encoded(picture, "png")});
    return targets;
}

/// The targets of a vector drawing program's copy of a shape, 30 in all: every export it
/// knows, each converted anew when asked for.
inline QStringList drawingTargets()
{
    return {
        QStringLiteral("image/x-inkscape-svg"),
        QStringLiteral("image/svg+xml"),
        QStringLiteral("image/x-inkscape-svg-compressed"),
        QStringLiteral("image/svg+xml-compressed"),
        QStringLiteral("application/pdf"),
        QStringLiteral("application/postscript"),
        QStringLiteral("image/x-e-postscript"),
        QStringLiteral("image/png"),
        QStringLiteral("image/x-emf"),
        QStringLiteral("image/x-wmf"),
        QStringLiteral("text/x-povray-script"),
        QStringLiteral("application/x-tex"),
        QStringLiteral("application/x-fxg"),
        QStringLiteral("application/xaml+xml"),
        QStringLiteral("text/plain"),
        QStringLiteral("text/html"),
        QStringLiteral("application/zip"),
        QStringLiteral("application/x-tar"),
        QStringLiteral("image/x-xfig"),
        QStringLiteral("image/vnd.dxf"),
        QStringLiteral("application/vnd.oasis.opendocument.graphics"),
        QStringLiteral("image/x-hpgl"),
        QStringLiteral("application/x-sif"),
        QStringLiteral("text/x-gcode"),
        QStringLiteral("application/x-java-fx"),
        QStringLiteral("text/x-csrc"),
        QStringLiteral("application/x-gimp-gradient"),
        QStringLiteral("image/x-portable-anymap"),
        QStringLiteral("application/x-pcl"),
        QStringLiteral("application/x-ms-xps"),
    };
}

/// That program's copy: the SVG, a PNG of the shape, its text, every other export (some
/// empty) answered after `delayMs`.
inline QList<OfferedTarget> drawingCopy(const QByteArray& svg, const QByteArray& png, const QByteArray& text,
                                        int delayMs)
{
    QList<OfferedTarget> targets;
    for (const QString& target : drawingTargets()) {
        QByteArray bytes = "export of the shape as " + target.toUtf8();
        if (target.contains(QStringLiteral("svg")))
            bytes = svg;
        else if (target == QStringLiteral("image/png"))
            bytes = png;
        else if (target == QStringLiteral("text/plain"))
            bytes = text;
        else if (target == QStringLiteral("text/html") || target.endsWith(QStringLiteral("zip"))
                 || target.endsWith(QStringLiteral("tar")))
            bytes = QByteArray();
        targets.append({target, bytes, delayMs});
    }
    return targets;
}

}  // namespace real_copies
