#include "core/Logging.h"

Q_LOGGING_CATEGORY(tessarineStore, "tessarine.store", QtWarningMsg)
Q_LOGGING_CATEGORY(tessarineCapture, "tessarine.capture", QtWarningMsg)
Q_LOGGING_CATEGORY(tessarinePaste, "tessarine.paste", QtWarningMsg)
Q_LOGGING_CATEGORY(tessarineHotKeys, "tessarine.hotkeys", QtWarningMsg)
Q_LOGGING_CATEGORY(tessarineSettings, "tessarine.settings", QtWarningMsg)
