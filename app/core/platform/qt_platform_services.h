#pragma once
// Qt implementations of the platform services, registered by the host program.
#include <QPointer>
#include <QWidget>

namespace brumelo {

// Registers every Qt implementation in PlatformServices, in a fixed order: file dialogs, URL
// launcher, window activation, connectivity, deep links, share.
void registerQtPlatformServices(QWidget* mainWindow);

}  // namespace brumelo
