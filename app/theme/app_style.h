#pragma once
// The application's widget style: Fusion, with the keyboard conventions every screen shares. A
// push button that has the focus answers Enter as well as Space, in a page as in a dialog.
#include <QProxyStyle>

namespace brumelo {

class AppStyle : public QProxyStyle {
  Q_OBJECT

 public:
  AppStyle();

  void polish(QWidget* widget) override;
  using QProxyStyle::polish;
};

}  // namespace brumelo
