/*
 * Builds the bytes of a Windows icon file in memory. Each image is first encoded as a body, either
 * a PNG or a bitmap with a transparency mask; only then are the header and directory written,
 * since the directory needs the bodies' sizes and offsets. Bitmaps below 32 bits are flattened
 * onto black, reduced to a palette and written as indexes. One alpha threshold decides both which
 * pixels take the black entry and which mask bits are set, so the two agree.
 */
#include "icon_file.h"

#include <QBuffer>
#include <QtEndian>

namespace brumelo {

namespace {

void appendLe16(QByteArray& bytes, quint16 value) {
  const quint16 le = qToLittleEndian(value);
  bytes.append(reinterpret_cast<const char*>(&le), 2);
}

void appendLe32(QByteArray& bytes, quint32 value) {
  const quint32 le = qToLittleEndian(value);
  bytes.append(reinterpret_cast<const char*>(&le), 4);
}

QByteArray pngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Black for the pixels the mask leaves transparent (Windows draws a palette image by XOR over the
// screen there, so only black leaves it untouched), then fifteen steps between the darkest and the
// lightest opaque colour: enough for a two-colour mark with smoothed edges.
QList<QRgb> blendPalette(const QImage& image) {
  QRgb darkest = qRgb(0, 0, 0);
  QRgb lightest = qRgb(255, 255, 255);
  // Both start outside the 0 to 255 of qGray, so the first opaque pixel sets darkest and lightest
  // alike. With no opaque pixel the ramp runs from black to white.
  int darkestGray = 256;
  int lightestGray = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      // Half-transparent edge pixels are left out, so the ends of the ramp come from solid colour.
      if (qAlpha(pixel) < 255) continue;
      const int gray = qGray(pixel);
      if (gray < darkestGray) darkestGray = gray, darkest = pixel;
      if (gray > lightestGray) lightestGray = gray, lightest = pixel;
    }
  }
  QList<QRgb> palette{qRgb(0, 0, 0)};
  for (int i = 0; i < 15; ++i) {
    // i = 0 gives the darkest colour and i = 14 exactly the lightest; a channel going from 0 to
    // 255 is 127 at i = 7. With black in front that makes 16 entries, all that a 4-bit index can
    // address.
    const auto mix = [i](int from, int to) { return from + (to - from) * i / 14; };
    palette.append(qRgb(mix(qRed(darkest), qRed(lightest)), mix(qGreen(darkest), qGreen(lightest)),
                        mix(qBlue(darkest), qBlue(lightest))));
  }
  return palette;
}

// Alpha 127 is hidden and 128 is shown, as the mask has no step between.
bool maskedOut(QRgb pixel) { return qAlpha(pixel) < 128; }

// The colours a palette image is reduced from: opaque, and black where the mask hides the pixel.
QImage flattenedOntoBlack(const QImage& argb) {
  QImage flat = argb;
  for (int y = 0; y < flat.height(); ++y)
    for (int x = 0; x < flat.width(); ++x) {
      const QRgb pixel = flat.pixel(x, y);
      flat.setPixel(x, y, maskedOut(pixel) ? qRgb(0, 0, 0) : qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    }
  return flat;
}

// The palette entry the masked pixels take: pure black, made so in place of the darkest entry
// when the reduction left none.
int blackEntry(QList<QRgb>& palette) {
  int darkest = 0;
  for (int i = 0; i < palette.size(); ++i) {
    // The alpha byte is ignored in the comparison. The 4-bit palette starts with black, so it
    // returns 0 here and never grows past 16 entries.
    if ((palette[i] & 0xffffff) == 0) return i;
    if (qGray(palette[i]) < qGray(palette[darkest])) darkest = i;
  }
  if (palette.size() < 256) {
    palette.append(qRgb(0, 0, 0));
    return int(palette.size()) - 1;
  }
  // A full table has no room for another entry, so visible pixels that used the darkest one turn
  // black as well.
  palette[darkest] = qRgb(0, 0, 0);
  return darkest;
}

QByteArray dibBytes(const QImage& source, int bitsPerPixel) {
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  // The width serves for both directions, so the image has to be square.
  const int side = argb.width();
  QImage indexed;
  QList<QRgb> palette;
  int black = 0;
  if (bitsPerPixel == 4) {
    indexed =
        flattenedOntoBlack(argb).convertToFormat(QImage::Format_Indexed8, blendPalette(argb), Qt::ThresholdDither);
  } else if (bitsPerPixel == 8) {
    indexed = flattenedOntoBlack(argb).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  }
  if (bitsPerPixel < 32) {
    palette = indexed.colorTable();
    black = blackEntry(palette);
  }
  const int paletteSize = bitsPerPixel < 32 ? 1 << bitsPerPixel : 0;
  // Rows are padded to whole 4-byte units: 20 pixels at 4 bits are 80 bits, which take 12 bytes.
  // The mask below follows the same rule at one bit a pixel, so 48 pixels take 8 bytes.
  const int colourStride = ((side * bitsPerPixel + 31) / 32) * 4;
  const int maskStride = ((side + 31) / 32) * 4;

  QByteArray bytes;
  // The 40-byte bitmap header starts with its own size; its fields must keep this order and width.
  appendLe32(bytes, 40);
  appendLe32(bytes, side);
  appendLe32(bytes, side * 2);  // colour rows and mask rows
  appendLe16(bytes, 1);
  appendLe16(bytes, bitsPerPixel);
  appendLe32(bytes, 0);
  appendLe32(bytes, (colourStride + maskStride) * side);
  appendLe32(bytes, 0);
  appendLe32(bytes, 0);
  appendLe32(bytes, 0);
  appendLe32(bytes, 0);
  // The header's colour count is 0, which means a full table of 16 or 256 entries. A shorter
  // palette is filled up with black so that the pixel rows start where a reader expects them.
  for (int i = 0; i < paletteSize; ++i) {
    const QRgb colour = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
    bytes.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour))).append('\0');
  }
  // Bitmap rows are stored from the bottom up, in the colours and in the mask.
  for (int y = side - 1; y >= 0; --y) {
    QByteArray row(colourStride, '\0');
    for (int x = 0; x < side; ++x) {
      if (bitsPerPixel == 32) {
        const QRgb pixel = argb.pixel(x, y);
        row[x * 4] = char(qBlue(pixel));
        row[x * 4 + 1] = char(qGreen(pixel));
        row[x * 4 + 2] = char(qRed(pixel));
        row[x * 4 + 3] = char(qAlpha(pixel));
      } else {
        // The mask decides before the reduction does: a hidden pixel gets the black entry whatever
        // index it was matched to.
        const int index = maskedOut(argb.pixel(x, y)) ? black : indexed.pixelIndex(x, y);
        // At 4 bits two pixels share a byte, the even x in the high half: indexes 3 and 5 give
        // 0x35. The OR relies on the row starting as zeros.
        if (bitsPerPixel == 8)
          row[x] = char(index);
        else
          row[x / 2] = char(row[x / 2] | (index << (x % 2 == 0 ? 4 : 0)));
      }
    }
    bytes.append(row);
  }
  for (int y = side - 1; y >= 0; --y) {
    QByteArray row(maskStride, '\0');
    // A set bit means transparent, with the leftmost pixel in the highest bit: x = 10 sets 0x20 in
    // byte 1. 32-bit images get this mask too, beside their alpha.
    for (int x = 0; x < side; ++x)
      if (maskedOut(argb.pixel(x, y))) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    bytes.append(row);
  }
  return bytes;
}

}  // namespace

QByteArray iconFileBytes(const QList<IconFileImage>& images) {
  QList<QByteArray> bodies;
  for (const IconFileImage& entry : images)
    bodies.append(entry.asPng ? pngBytes(entry.image) : dibBytes(entry.image, entry.bitsPerPixel));

  QByteArray file;
  appendLe16(file, 0);
  appendLe16(file, 1);  // icon
  appendLe16(file, quint16(images.size()));
  // The first body follows the 6-byte header and 16 bytes for each entry: with three images it
  // starts at 54.
  quint32 offset = 6 + 16 * quint32(images.size());
  for (int i = 0; i < images.size(); ++i) {
    const int side = images[i].image.width();
    // bitsPerPixel is ignored for a PNG, so its entry states 32.
    const int bits = images[i].asPng ? 32 : images[i].bitsPerPixel;
    // The size field is one byte, and 0 stands for 256.
    file.append(char(side >= 256 ? 0 : side));
    file.append(char(side >= 256 ? 0 : side));
    file.append(char(bits == 4 ? 16 : 0));
    file.append('\0');
    appendLe16(file, 1);
    appendLe16(file, quint16(bits));
    appendLe32(file, quint32(bodies[i].size()));
    appendLe32(file, offset);
    // A first body of 1000 bytes at 54 puts the second at 1054. This holds only while the bodies
    // are appended below in the order of their entries, with nothing between them.
    offset += quint32(bodies[i].size());
  }
  for (const QByteArray& body : bodies) file.append(body);
  return file;
}

}  // namespace brumelo
