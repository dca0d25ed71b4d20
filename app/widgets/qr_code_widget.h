#pragma once
// A QR code of a text, drawn in black modules on white, the symbol scaled to fill a square of
// `side` points (whole points per module, centred). Encoded by libqrencode at error correction
// level M; a text that cannot be encoded draws an empty white square.
#include <QString>
#include <QWidget>
#include <vector>

namespace brumelo {

class QrCodeWidget : public QWidget {
  Q_OBJECT

 public:
  explicit QrCodeWidget(QString text, int side, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  // Modules per row of the symbol; 0 when the text could not be encoded.
  int moduleCount() const { return width_; }
  bool isDark(int x, int y) const { return modules_[static_cast<size_t>(y * width_ + x)]; }

  QSize sizeHint() const override { return QSize(side_, side_); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  int side_;
  int width_ = 0;
  std::vector<bool> modules_;
};

}  // namespace brumelo
