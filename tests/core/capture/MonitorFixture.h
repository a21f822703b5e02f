#pragma once

#include "core/capture/ClipboardMonitor.h"
#include "core/models/AppSettings.h"
#include "core/storage/BlobStore.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/InMemoryUserDefaults.h"

#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace tessarine::testing {

/// A clipboard monitor over the fake platform, its blob store and settings, and the packages
/// it captured.
class MonitorFixture {
protected:
    static inline const QString selfBundleID = QStringLiteral("com.tessarine.app");

    /// A monitor that records its captures in m_captured; started by the caller.
    std::unique_ptr<ClipboardMonitor> makeMonitor()
    {
        auto monitor =
            std::make_unique<ClipboardMonitor>(m_fake.pasteboard(), m_fake.workspace(), m_blobStore, m_defaults,
                                               m_fake.clock(), selfBundleID, [this] { return m_settings; });
        monitor->onPackageCaptured = [this](const ExtractedClipboardPackage& package) { m_captured.append(package); };
        return monitor;
    }

    QTemporaryDir m_blobs;
    BlobStore m_blobStore{m_blobs.path()};
    FakePlatform m_fake;
    InMemoryUserDefaults m_defaults;
    AppSettings m_settings;
    std::unique_ptr<ClipboardMonitor> m_monitor;
    QList<ExtractedClipboardPackage> m_captured;
};

}  // namespace tessarine::testing
