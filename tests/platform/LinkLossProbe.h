#pragma once
// Watches a serial port after its line was lost: a port that spins on the
// error floods errorOccurred and starves the event loop, so count both.

#include <QtCore/qtestsupport_core.h>

#include <QSerialPort>
#include <QTimer>
#include <memory>

class LinkLossProbe {
  public:
    explicit LinkLossProbe(QSerialPort& serial) {
        QObject::connect(&serial, &QSerialPort::errorOccurred,
                         [this](QSerialPort::SerialPortError e) {
                             if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError ||
                                 e == QSerialPort::WriteError)
                                 ++linkErrors;
                         });
    }

    // Runs the event loop until a 10 ms timer has turned `ticks` times: a loop
    // starved by a spinning port does not get there within `patienceMs`.
    static bool LoopTurns(int ticks, int patienceMs = 10000) {
        int turned = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++turned; });
        timer.start(10);
        return QTest::qWaitFor([&] { return turned >= ticks; }, patienceMs);
    }

    int linkErrors = 0;
};
