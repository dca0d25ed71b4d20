#pragma once
// The account's round picture: a person icon in the accent colour on a light tint of it, replaced
// by the picture at the account's address once it has arrived. Only an http(s) address is
// fetched, within a size cap and a time-out; a failed, oversized or undecodable picture keeps the
// icon. The fetch runs beside the screen and ends with it.
#include <QLabel>
#include <QUrl>

class QNetworkAccessManager;

namespace brumelo {

class AccountAvatar : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kSide = 80;
  static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;
  static constexpr int kTimeoutMs = 10000;

  explicit AccountAvatar(QWidget* parent = nullptr);

  // Starts fetching the picture at `address`; anything but an http(s) address is not fetched.
  void load(const QString& address);
  // True once a fetched picture replaced the icon.
  bool showsPicture() const { return showsPicture_; }

 signals:
  // The fetch ended, with or without a picture.
  void settled();

 private:
  void showIcon();
  void showPicture(const QImage& image);

  QNetworkAccessManager* network_ = nullptr;
  bool showsPicture_ = false;
};

}  // namespace brumelo
