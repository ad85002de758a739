// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, stopped at a chosen point so that it can be measured from outside
// (bench/run.py):
//   zonvex_startup_probe start          ends once StartWindow is shown (skin attached)
//   zonvex_startup_probe main FOLDER    opens MainWindow on the installation, closes the
//                                       announcement, ends once the first tick is applied
//   zonvex_startup_probe answer FOLDER  opens MainWindow and ticks, then for 6 s measures
//                                       how late the window answers a timer every 10 ms
//                                       while the reads run; prints the worst, in ms
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/bindings.h"
#include "app/run.h"
#include "program/controls.h"

using namespace zonvex;

int main(int argc, char** argv) {
    const char* mode = argc == 3 ? argv[1] : "start";
    const Text folder = argc == 3 ? Text(argv[2]) : Text();
    return RunZonvex(1, argv, [&](Program& p) {
        if (std::strcmp(mode, "start") == 0) {
            QTimer::singleShot(0, [] { QApplication::exit(0); });
            return;
        }
        auto* boxes = new QTimer(qApp);
        QObject::connect(boxes, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(QMessageBox::Ok);
        });
        boxes->start(1);
        p.ui.setText(Window::Start, start_window::kClientDirField, folder);
        Dispatch(p, Window::Main, main_window::kRefreshTimer, Event::Tick);
        if (std::strcmp(mode, "main") == 0) {
            auto* applied = new QTimer(qApp);
            QObject::connect(applied, &QTimer::timeout, [&p] {
                if (p.ui.text(Window::Main, main_window::kZone1Recommendation) != "获取中....") QApplication::exit(0);
            });
            applied->start(1);
            return;
        }
        auto* beat = new QTimer(qApp);
        beat->setTimerType(Qt::PreciseTimer);
        auto* clock = new QElapsedTimer;
        auto* worst = new qint64(0);
        clock->start();
        QObject::connect(beat, &QTimer::timeout, [=] {
            *worst = std::max(*worst, clock->restart() - 10);
        });
        beat->start(10);
        QTimer::singleShot(6000, [=] {
            std::printf("%lld\n", static_cast<long long>(*worst));
            std::fflush(stdout);
            QApplication::exit(0);
        });
    });
}
