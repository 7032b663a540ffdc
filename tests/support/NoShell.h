#pragma once
// A desktop shell that opens nothing: wiring tests must not start a browser or file manager.
#include "core/DesktopShell.h"

class NoShell final : public DesktopShell {
public:
    bool open(const QString&) override { return true; }
};
