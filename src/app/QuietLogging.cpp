#include "app/QuietLogging.h"

#include <QLoggingCategory>
#include <QString>
#include <cstring>

namespace {

QtMessageHandler previousHandler = nullptr;

// Printed by Qt under the default category, so only their words tell them apart.
constexpr const char* kNoisePrefixes[] = {
    // The engine's sandbox is off when run as root; main() has already said so in its own words.
    "Sandboxing disabled by user.",
    // Qt then uses /tmp/runtime-<user>, which serves the program as well.
    "QStandardPaths: XDG_RUNTIME_DIR not set",
    // The program turns the X11 GL integration off and draws in software on purpose.
    "QXcbIntegration: Cannot create platform OpenGL context",
    "No suitable graphics backend found",
};

bool isNoise(QtMsgType type, const char* category, const QString& message) {
    if (type != QtWarningMsg && type != QtInfoMsg)
        return false;
    if (category != nullptr && std::strcmp(category, "default") != 0)
        return false;
    for (const char* prefix : kNoisePrefixes)
        if (message.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

void filteredHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!isNoise(type, context.category, message))
        previousHandler(type, context, message);
}

} // namespace

bool QuietLogging::asksForVerbose(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--verbose") == 0)
            return true;
    return false;
}

void QuietLogging::install(bool verbose) {
    if (verbose)
        return;
    // The engine's report of its GL and command-line set-up. QT_LOGGING_RULES outranks this, so a
    // user who asks for the category there gets it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    previousHandler = qInstallMessageHandler(filteredHandler);
}
