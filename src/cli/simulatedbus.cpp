/*
 * Builds the virtual HID platform for --simulate with one virtual fan plugged in, and turns on the
 * fault named by --simulate-fault.
 */
#include "cli/simulatedbus.h"

#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"

namespace {

// Where the stalling fan falls silent and the leaving fan leaves: far
// enough in that the download is well under way.
constexpr int kStallAfterReports = 10;
constexpr int kLeaveAfterReports = 20;

} // namespace

QStringList SimulatedFaults()
{
    return {QStringLiteral("silent"), QStringLiteral("stall"), QStringLiteral("unplug"), QStringLiteral("denied"),
            QStringLiteral("absent")};
}

SimulatedBus MakeSimulatedBus(const QString &fault)
{
    SimulatedBus bus;
    // An unknown name returns a bus whose platform and fan are both null; the empty name passes
    // and gives a fan with no fault.
    if (!fault.isEmpty() && !SimulatedFaults().contains(fault))
        return bus;
    bus.platform = std::make_unique<VirtualHidPlatform>();
    // With "absent" the platform has nothing plugged in, so fan stays null.
    if (fault == QLatin1String("absent"))
        return bus;
    bus.fan = std::make_shared<VirtualFan>(QStringLiteral("simulated-fan"));
    if (fault == QLatin1String("silent"))
        bus.fan->setSilent(true);
    else if (fault == QLatin1String("stall"))
        bus.fan->setAnswerLimit(kStallAfterReports);
    else if (fault == QLatin1String("unplug"))
        bus.fan->vanishAfter(kLeaveAfterReports);
    else if (fault == QLatin1String("denied"))
        bus.fan->setAccessDenied(true);
    // The fan is plugged in only after its fault is set.
    bus.platform->plug(bus.fan, false);
    return bus;
}
