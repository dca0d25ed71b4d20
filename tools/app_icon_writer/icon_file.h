#pragma once
// The Windows icon file format: images of one mark at several sizes and colour depths.
#include <QByteArray>
#include <QImage>
#include <QList>

namespace brumelo {

struct IconFileImage {
  QImage image;      // square, at most 256 pixels a side
  int bitsPerPixel;  // 4, 8 or 32; ignored when asPng
  bool asPng = false;
};

// The .ico bytes. Below 32 bits the colours are reduced to a palette and transparency kept as
// the 1-bit mask.
QByteArray iconFileBytes(const QList<IconFileImage>& images);

}  // namespace brumelo
