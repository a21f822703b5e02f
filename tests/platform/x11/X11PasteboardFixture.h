#pragma once

#include "platform/x11/X11Pasteboard.h"
#include "support/SkipOrFail.h"
#include "ClipboardOwners.h"
#include "OwnerNotices.h"

#include <QGuiApplication>

#include <memory>

#include <gtest/gtest.h>

// This program's clipboard on the test's X server, with xclip playing the other clients.
class X11PasteboardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            SKIP_OR_FAIL_UNDER_CI("needs an X display (running on " << QGuiApplication::platformName().toStdString()
                                                                    << ")");
        if (!clipboard_owners::hasXclip())
            SKIP_OR_FAIL_UNDER_CI("xclip is not installed");
        m_pasteboard = std::make_unique<tessarine::X11Pasteboard>(*QGuiApplication::clipboard());
    }

    OwnerNotices m_notices;
    std::unique_ptr<tessarine::X11Pasteboard> m_pasteboard;
};
