// What the real program leaves on the terminal from its start, through samples of the simulated
// router, to its end: only its own messages, unless --verbose or QT_LOGGING_RULES asks for the
// browser engine's report of its set-up. Without XDG_RUNTIME_DIR, as under a bare X session,
// where Qt warns of its fallback.
#include "e2e/ProgramScenario.h"

namespace {

class StartOutput : public ProgramScenario {};

TEST_F(StartOutput, OnlyTheProgramsOwnLinesUnlessVerboseOrLoggingRulesAsk) {
    ASSERT_TRUE(sim.start(QStringLiteral("pw"))) << sim.error().toStdString();
    writeSettings(QStringLiteral("pw"));
    struct Case {
        const char* name;
        QStringList arguments;
        std::optional<QString> loggingRules;
        bool engineReport; // the engine's set-up summary
        bool qtFallbacks;  // Qt's warnings of the runtime folder and graphics fallbacks
    };
    const Case cases[] = {
        {"plain", {}, std::nullopt, false, false},
        {"--verbose", {QStringLiteral("--verbose")}, std::nullopt, true, true},
        {"rules asking for the engine's category",
         {},
         QStringLiteral("qt.webenginecontext.info=true"),
         true,
         false},
        {"rules for another category",
         {},
         QStringLiteral("qt.network.ssl.warning=false"),
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto program = std::make_unique<ProgramProcess>(home.path());
        program->setTimeScale(kScale, origin);
        program->setArguments(c.arguments);
        program->setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"));
        program->setEnvironment(QStringLiteral("QT_LOGGING_RULES"), c.loggingRules);
        program->setEnvironment(QStringLiteral("QT_MESSAGE_PATTERN"));
        program->captureErrorOutput();
        ASSERT_TRUE(program->start()) << program->error().toStdString();
        // Pages loaded and read: the engine has done its work, and said what it says.
        ASSERT_TRUE(waitForDataLines(dataLines().size() + 2));
        EXPECT_TRUE(program->terminate()) << program->error().toStdString();
        const QString output = QString::fromUtf8(program->errorOutput());

        EXPECT_EQ(output.contains(QStringLiteral("qt.webenginecontext:")), c.engineReport)
            << output.toStdString();
        EXPECT_EQ(output.contains(QStringLiteral("GL Type:")), c.engineReport);
        EXPECT_EQ(output.contains(QStringLiteral("XDG_RUNTIME_DIR not set")), c.qtFallbacks);
        EXPECT_EQ(output.contains(QStringLiteral("No suitable graphics backend found")),
                  c.qtFallbacks);
        if (!c.engineReport && !c.qtFallbacks) {
            // Nothing but the program's own lines (the time scale, the sandbox as root).
            for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                EXPECT_TRUE(line.startsWith(QStringLiteral("lintrove5a: "))) << line.toStdString();
        }
    }
}

} // namespace
