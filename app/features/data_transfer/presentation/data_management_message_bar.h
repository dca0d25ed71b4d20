#pragma once
// The message bar along the bottom of the data management screen: one message at a time, gone
// after a while. Info bars use the theme's bar colours; errors are red and the reset's success
// green.
#include <QFrame>
#include <QTimer>

#include "features/data_transfer/presentation/data_management_ui_state.h"

class QLabel;

namespace brumelo {

class DataManagementMessageBar : public QFrame {
  Q_OBJECT
 public:
  using Kind = DataMessageKind;
  static constexpr int kShowMilliseconds = 4000;

  explicit DataManagementMessageBar(QWidget* parent);
  void showMessage(const QString& text, Kind kind);
  QString text() const;
  Kind kind() const { return kind_; }

 private:
  QLabel* label_;
  QTimer hideTimer_;
  Kind kind_ = Kind::info;
};

}  // namespace brumelo
