#include "app/common/SessionReportInput.h"

#include "app/common/WindowServices.h"
#include "capture/CaptureFolder.h"
#include "core/Clock.h"
#include "drops/DropRecord.h"
#include "storage/Settings.h"

#include <QComboBox>

namespace SessionReportInput {

DropReport::Input read(WindowServices& services, const QComboBox& user1Choice,
                       const QComboBox& user2Choice) {
    const Settings& settings = services.settings;
    DropReport::Input in;
    in.router = settings.Address;
    in.lastSynced = services.session.lastSyncedReading();
    in.user1Name = user1Choice.currentText();
    in.user2Name = user2Choice.currentText();
    // Loaded if nothing has read the record yet: the report may come before the Line Drops
    // window was ever opened.
    in.events = services.session.loadedDrops().events().all();
    in.now = services.clock.now();
    in.imageFolder = CaptureFolder::resolve(settings.Capture, services.programFolder);
    return in;
}

} // namespace SessionReportInput
