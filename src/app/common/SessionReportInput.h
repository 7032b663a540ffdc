#pragma once
// The drop report's input as the window's session holds it now: the router, the last reading with
// sync, the record's events, the user graphs' names and the image folder. What the Line Drops
// window's export and the report to the provider both start from.
#include "drops/DropReport.h"

class QComboBox;
struct WindowServices;

namespace SessionReportInput {

// user1Choice, user2Choice: the Advanced tab's user graph boxes, whose texts name the quantities.
DropReport::Input read(WindowServices& services, const QComboBox& user1Choice,
                       const QComboBox& user2Choice);

} // namespace SessionReportInput
