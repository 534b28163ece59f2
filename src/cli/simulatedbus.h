#pragma once

#include "device/virtual/virtualfan.h"
#include "device/virtual/virtualhidplatform.h"

#include <QString>
#include <QStringList>

#include <memory>

// The simulated fan of --simulate, on a bus of its own, with one of the
// faults a real fan shows switched on: a testing aid for scripts and for
// the program's own tests.
struct SimulatedBus
{
    std::unique_ptr<VirtualHidPlatform> platform;
    std::shared_ptr<VirtualFan> fan; // null with the fault "absent"
};

// The names --simulate-fault takes; the empty name plays no fault.
QStringList SimulatedFaults();

// A bus with the simulated fan plugged in and fault switched on; a null
// platform for an unknown fault.
SimulatedBus MakeSimulatedBus(const QString &fault);
