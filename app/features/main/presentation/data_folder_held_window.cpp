/*
 * Builds the message box that a start shows when its data folder is held. The reason picks a
 * Korean, Japanese and English sentence, tr3 takes the one to show, and the folder goes below it
 * as informative text. The box is returned without being shown, and without a parent it is the
 * caller's to delete.
 */
#include "features/main/presentation/data_folder_held_window.h"

#include <QMessageBox>
#include <QPushButton>
#include <tuple>

#include "l10n/texts.h"

namespace brumelo {

namespace {

// The sentence for `why`, in Korean, Japanese and English.
std::tuple<QString, QString, QString> sentence(DataFolderHeld why) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point at a
  // new reason. The unanswered case breaks out to the return below, which also serves as the
  // function's last return.
  switch (why) {
    case DataFolderHeld::readOnly:
      return {QStringLiteral("데이터 폴더에 쓸 수 없어 이전 실행이 남긴 잠금을 풀 수 없습니다. 폴더의 쓰기 권한을 "
                             "확인한 뒤 다시 시작해 주세요."),
              QStringLiteral("データフォルダーに書き込めないため、前回の実行が残したロックを解除できません。フォルダー"
                             "の書き込み権限を確認してから、もう一度起動してください。"),
              QStringLiteral("The data folder cannot be written, so the lock an earlier run left in it cannot be "
                             "released. Check the folder's write permission, then start Brumelo again.")};
    case DataFolderHeld::stillClosing:
      return {QStringLiteral("이 데이터 폴더를 쓰던 다른 브루멜로가 아직 닫히는 중입니다. 진행 중인 작업이 끝나면 "
                             "닫히니, 그 뒤에 다시 시작해 주세요."),
              QStringLiteral("このデータフォルダーを使用していた別のブルメロは、まだ終了処理中です。実行中の作業が終わ"
                             "ると終了しますので、その後にもう一度起動してください。"),
              QStringLiteral("Another Brumelo that was using this data folder is still closing. It closes once its "
                             "running work ends; start Brumelo again after that.")};
    case DataFolderHeld::unanswered:
      break;
  }
  return {
      QStringLiteral("다른 브루멜로가 이 데이터 폴더를 쓰고 있지만 응답하지 않습니다. 그 프로그램을 닫은 뒤 다시 "
                     "시작해 주세요."),
      QStringLiteral("別のブルメロがこのデータフォルダーを使用中ですが、応答しません。そのプログラムを終了してから、"
                     "もう一度起動してください。"),
      QStringLiteral(
          "Another Brumelo is using this data folder but does not respond. Close it, then start Brumelo again.")};
}

}  // namespace

QMessageBox* makeDataFolderHeldWindow(const QString& folder, DataFolderHeld why, QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setObjectName(QStringLiteral("dataFolderHeldWindow"));
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(tr3(box, QStringLiteral("브루멜로"), QStringLiteral("ブルメロ"), QStringLiteral("Brumelo")));
  box->setTextFormat(Qt::PlainText);
  const auto [ko, ja, en] = sentence(why);
  box->setText(tr3(box, ko, ja, en));
  // The folder is filled in after the language is chosen, so each translation can put %1 where its
  // wording needs it.
  box->setInformativeText(tr3(box, QStringLiteral("데이터 폴더: %1"), QStringLiteral("データフォルダー: %1"),
                              QStringLiteral("Data folder: %1"))
                              .arg(folder));
  QPushButton* close = box->addButton(tr3(box, QStringLiteral("확인"), QStringLiteral("確認"), QStringLiteral("OK")),
                                      QMessageBox::AcceptRole);
  // Enter and Escape both press the one button, so either key leaves the box.
  box->setDefaultButton(close);
  box->setEscapeButton(close);
  return box;
}

}  // namespace brumelo
