// SPDX-License-Identifier: GPL-3.0-or-later
// The program on Linux: the Wine-convention services and the Qt window system.
#include "platform/interface/host.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include "platform/linux/espeak_voice.h"
#include "platform/linux/curl_http.h"
#include "platform/linux/files.h"
#include "platform/linux/paths.h"
#include "platform/linux/processes.h"
#include "platform/linux/shell_and_starter.h"
#include "platform/linux/skin_loader.h"
#include "platform/linux/wine_registry.h"
#include "platform/qt/qt_window_system.h"
#include "platform/qt/screen_reader.h"
#include "platform/services_common/voice_beside.h"

namespace zonvex {

using namespace linux_platform;

namespace {

// Task bars and docks show the program's icon on its windows (_NET_WM_ICON) and group them
// with its menu entry, io.github.zonvex.Zonvex.desktop, by the desktop file's name. Every
// top-level window decodes each size for its _NET_WM_ICON: up to 64 px is what a window's
// icon is drawn at; the larger ones, for the menu and the launcher, the desktop takes from the
// icon theme (the package installs every size there). The pictures are read as PNG and
// nothing else: a reader that may recognise a file by its content first asks every image
// format plugin Qt has whether it can read it, loading each (GIF, ICO, JPEG with libjpeg),
// even when it is told the format.
void IdentifyTheProgram() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QImageReader png(QStringLiteral(":/zonvex/icons/%1.png").arg(size), "png");
        png.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImageReader(&png));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zonvex.Zonvex"));
}

}  // namespace

struct Host::Impl {
    Impl(int& argc, char** argv, std::span<const WindowLayout> layouts, Dispatcher dispatch,
         InstallationNamed installationNamed)
        : application(argc, argv),
          // Relative folders typed by the user are taken from the program's own folder.
          environment((EnterProgramDirectory(), Environment::Current())),
          prefix(environment.ownPrefix()),
          files(prefix),
          // Of the values the player's prefixes hold, the one that names an installation of
          // the player's own.
          registry(environment,
                   [this, installationNamed = std::move(installationNamed)](const Text& value) {
                       const std::optional<Text> folder = installationNamed(files, value);
                       return folder && environment.trusts(HostPath(*folder, prefix));
                   }),
          processes(prefix),
          starter(environment),
          // espeak-ng beside the windows, silent while a screen reader runs.
          voice(std::make_unique<EspeakVoice>(), qt::ScreenReaderRunning),
          skin(prefix, ProgramDirectory(), environment.cacheHome + "/zonvex"),
          platform{files, registry, processes, http, shell, starter, voice, skin, PathText(environment.dataHome + "/zonvex")},
          ui(layouts, std::move(dispatch)) {
        IdentifyTheProgram();
    }
    // The reads under way end first, so that the window system, going next, need not wait
    // them out to end its workers.
    ~Impl() { http.abortReads(); }

    qt::Application application;
    const Environment environment;
    const std::string prefix;
    Files files;
    WineRegistry registry;
    ProcProcesses processes;
    CurlHttp http;
    XdgShell shell;
    DetachedStarter starter;
    VoiceBeside voice;
    DlSkinLoader skin;
    Platform platform;
    qt::QtWindowSystem ui;
};

Host::Host(int& argc, char** argv, std::span<const WindowLayout> layouts, Dispatcher dispatch,
           InstallationNamed installationNamed)
    : impl_(std::make_unique<Impl>(argc, argv, layouts, std::move(dispatch), std::move(installationNamed))) {}
Host::~Host() = default;
Platform& Host::platform() { return impl_->platform; }
WindowSystem& Host::ui() { return impl_->ui; }
int Host::run() { return impl_->application.run(); }

}  // namespace zonvex
