#pragma once
// Qt implementations of the platform services, registered by the host program.
#include <QPointer>
#include <QWidget>

namespace brumelo {

class PlatformServices;

// Registers every Qt implementation in `services`, in a fixed order: file dialogs, URL launcher,
// window activation, connectivity, deep links, share.
void registerQtPlatformServices(PlatformServices& services, QWidget* mainWindow);

}  // namespace brumelo
