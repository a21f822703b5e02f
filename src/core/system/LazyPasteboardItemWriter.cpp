#include "core/system/LazyPasteboardItemWriter.h"

namespace tessarine {

LazyPasteboardItemWriter::LazyPasteboardItemWriter(QMap<QString, QByteArray> representations,
                                                   const QString& selfBundleID)
    : m_representations(std::move(representations)), m_selfBundleIDData(selfBundleID.toUtf8())
{}

QStringList LazyPasteboardItemWriter::writableTypes() const
{
    // QMap keys come out in ascending order already.
    QStringList types = m_representations.keys();
    if (!types.contains(PasteboardType::source))
        types.append(PasteboardType::source);
    return types;
}

std::optional<QByteArray> LazyPasteboardItemWriter::pasteboardPropertyList(const QString& type) const
{
    if (type == PasteboardType::source)
        return m_selfBundleIDData;
    const auto it = m_representations.constFind(type);
    if (it == m_representations.cend())
        return std::nullopt;
    return *it;
}

PasteboardRepresentations LazyPasteboardItemWriter::pasteboardRepresentations() const
{
    PasteboardRepresentations result;
    for (const QString& type : writableTypes()) {
        if (auto bytes = pasteboardPropertyList(type))
            result.append({type, *bytes});
    }
    return result;
}

}  // namespace tessarine
