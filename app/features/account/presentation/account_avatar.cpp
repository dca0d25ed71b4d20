/*
 * Paints the account's round picture: the constructor draws the person icon at once, and load()
 * may later swap it for a downloaded image. A fetch goes from the address check through a capped
 * request to the finished handler, which decodes the bytes and then shows them or logs a warning.
 * While the avatar lives, each path through load() ends in settled(), so a caller can wait for
 * that signal whatever the outcome.
 */
#include "features/account/presentation/account_avatar.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "core/log.h"
#include "core/log_categories.h"
#include "widgets/material_icons.h"

namespace brumelo {
namespace {

constexpr int kAvatarIconSize = 44;

bool isPhotoAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

AccountAvatar::AccountAvatar(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("accountAvatar"));
  setFixedSize(kSide, kSide);
  setAlignment(Qt::AlignCenter);
  showIcon();
}

void AccountAvatar::showIcon() {
  const qreal ratio = devicePixelRatioF();
  const QColor accent = palette().color(QPalette::Highlight);
  // The canvas is sized in device pixels but painted in logical ones: at a ratio of 1.5 it holds
  // 120 x 120 pixels while the painter still works on 80 x 80.
  QPixmap canvas(QSize(kSide, kSide) * ratio);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor tint = accent;
  tint.setAlphaF(0.12);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tint);
  painter.drawEllipse(QRectF(0, 0, kSide, kSide));
  const qreal inset = (kSide - kAvatarIconSize) / 2.0;
  MaterialIcons::instance().paint(painter, QRectF(inset, inset, kAvatarIconSize, kAvatarIconSize),
                                  QStringLiteral("person"), accent, kAvatarIconSize);
  painter.end();
  setPixmap(canvas);
}

void AccountAvatar::showPicture(const QImage& image) {
  const qreal ratio = devicePixelRatioF();
  QPixmap canvas(QSize(kSide, kSide) * ratio);
  canvas.setDevicePixelRatio(ratio);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(QRectF(0, 0, kSide, kSide));
  painter.setClipPath(circle);
  // Expanding fits the shorter side to the square and lets the longer one overhang evenly: a 200 x
  // 100 image at ratio 1 becomes 160 x 80 and starts at x = -40, so the clip shows its middle.
  const QImage cover =
      image.scaled(QSize(kSide, kSide) * ratio, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  const QPointF corner((kSide - cover.width() / ratio) / 2.0, (kSide - cover.height() / ratio) / 2.0);
  painter.drawImage(QRectF(corner, QSizeF(cover.size()) / ratio), cover);
  painter.end();
  setPixmap(canvas);
  showsPicture_ = true;
}

void AccountAvatar::load(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  if (!isPhotoAddress(url)) {
    // Emitted before load() returns, so a listener has to be connected before the call.
    emit settled();
    return;
  }
  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(url);
  // Counts time without any data moving, not the length of the whole download.
  request.setTransferTimeout(kTimeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(3);
  QNetworkReply* reply = network_->get(request);
  // The picture is read whole into memory: a larger one is refused as it arrives.
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
    // The total is -1 when the length is unknown, so the received bytes are checked too; abort()
    // leads to the finished handler with an error set.
    if (received > kMaxBytes || total > kMaxBytes) reply->abort();
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    QImage image;
    if (reply->error() == QNetworkReply::NoError) {
      // Asking for one byte more than the cap tells a picture of exactly 2097152 bytes, which is
      // taken, from a longer one, which is not.
      const QByteArray bytes = reply->read(kMaxBytes + 1);
      if (bytes.size() <= kMaxBytes) image.loadFromData(bytes);
    }
    if (image.isNull()) {
      logWarning(lcAuth(), QStringLiteral("[Account] The account picture could not be shown: ") +
                               (reply->error() == QNetworkReply::NoError ? QStringLiteral("not an image")
                                                                         : reply->errorString()));
    } else {
      showPicture(image);
    }
    emit settled();
  });
}

}  // namespace brumelo

#include "moc_account_avatar.cpp"
