#pragma once
// What the program leaves on the terminal. A user should see the program's own messages and the
// warnings that ask for something to be done, not the browser engine's report of its set-up or
// the warnings of fallbacks the program chose itself (no GL, software drawing) or that change
// nothing (a runtime folder taken under /tmp). --verbose, or QT_LOGGING_RULES naming a category,
// brings them back.

class QuietLogging {
public:
    // True when the arguments hold --verbose; read before any Qt object exists.
    static bool asksForVerbose(int argc, char** argv);
    // Installs the filter; call first thing in main(), before the application object, so that
    // the messages of its construction are filtered too. A verbose run changes nothing.
    static void install(bool verbose);
};
