#pragma once
// The modal layer over the main app while the PC session is not active or a sync runs: a dark
// barrier over the whole of its parent that swallows clicks, with a centred card that, until the
// session is active, tells the user to authenticate from the mobile app and shows the pairing code
// and the progress of pairing; once it is active, what the sync waits for; and the one action of
// the state (Connect PC, Cancel or Log out).
//
// It is an input barrier (widgets/input_barrier.h) over `parent`: it covers it and follows its size.
#include <memory>

#include "features/account/presentation/desktop_session_ui_state.h"
#include "features/account/presentation/session_screen_model.h"
#include "widgets/input_barrier.h"

class QFrame;
class QScrollArea;
class QVBoxLayout;

namespace brumelo {

class DesktopActivationOverlay : public InputBarrier {
  Q_OBJECT

 public:
  DesktopActivationOverlay(std::shared_ptr<SessionScreenModel> model, QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  // Puts the focus where the state begins: the pairing code, else the layer.
  void focusState();
  void fitCard();
  QWidget* buildContent(const DesktopSessionUiState& state);
  QWidget* buildActions(const DesktopSessionUiState& state);
  QWidget* buildSyncStatus();
  // What the layer is named by: the pairing's heading, or the sync's status once active.
  void nameLayer(const DesktopSessionUiState& state);

  std::shared_ptr<SessionScreenModel> model_;
  QFrame* card_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* bodyColumn_ = nullptr;
  QWidget* pairingTexts_ = nullptr;  // the heading and the instruction of the pairing
  QWidget* stateArea_ = nullptr;
};

}  // namespace brumelo
