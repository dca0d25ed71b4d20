/*
 * Encodes the text once, at construction, into a square grid of booleans and paints it centred on
 * white. A width_ of 0 means there is no symbol, and only the white is painted.
 */
#include "widgets/qr_code_widget.h"

#include <QPainter>
#include <qrencode.h>

namespace brumelo {

QrCodeWidget::QrCodeWidget(QString text, int side, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), side_(side) {
  setFixedSize(side_, side_);
  const QByteArray utf8 = text_.toUtf8();
  // Version 0 lets the library pick the smallest symbol that holds the text.
  QRcode* code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
  if (code == nullptr) return;
  width_ = code->width;
  modules_.resize(static_cast<size_t>(width_) * static_cast<size_t>(width_));
  // The lowest bit of each byte is the module's colour, 1 for dark.
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i] = (code->data[i] & 1) != 0;
  QRcode_free(code);
}

void QrCodeWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (width_ == 0) return;
  // Whole pixels keep edges sharp: side 200 with 29 modules gives 6 pixels each, a symbol of 174
  // and margins of 13.
  const int module = std::max(1, std::min(width(), height()) / width_);
  const int symbol = module * width_;
  const int left = (width() - symbol) / 2;
  const int top = (height() - symbol) / 2;
  for (int y = 0; y < width_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (isDark(x, y)) painter.fillRect(left + x * module, top + y * module, module, module, Qt::black);
    }
  }
}

}  // namespace brumelo

#include "moc_qr_code_widget.cpp"
