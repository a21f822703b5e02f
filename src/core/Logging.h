#pragma once

#include <QLoggingCategory>

// Development categories, one per concern. Debug and info are off by default; warnings show.
// Never log clipboard content, titles, or anything the user typed.
Q_DECLARE_LOGGING_CATEGORY(tessarineStore)
Q_DECLARE_LOGGING_CATEGORY(tessarineCapture)
Q_DECLARE_LOGGING_CATEGORY(tessarinePaste)
Q_DECLARE_LOGGING_CATEGORY(tessarineHotKeys)
Q_DECLARE_LOGGING_CATEGORY(tessarineSettings)
