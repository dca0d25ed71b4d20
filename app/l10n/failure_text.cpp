/*
 * Builds the sentences a user reads about ledger trouble. failureCauseText maps a cause to its
 * sentence, and the functions for failures and thrown values put their own text around it or use
 * another text when the cause is none. The context widget is passed down to tr3, so the sentence
 * follows that widget's language scope.
 */
#include "l10n/failure_text.h"

#include "l10n/texts.h"

namespace brumelo {

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// cause. Such a cause would get the general sentence at the end, as other does. The callers here
// test for none themselves, because the empty string it gives would leave the user without an
// explanation.
QString failureCauseText(FailureCause cause, const QWidget* context) {
  switch (cause) {
    case FailureCause::none:
      return {};
    case FailureCause::readOnly:
      return tr3(context, QStringLiteral("가계부 파일이나 폴더가 읽기 전용이라 변경 내용을 저장할 수 없습니다."),
                 QStringLiteral("家計簿のファイルまたはフォルダーが読み取り専用のため、変更を保存できません。"),
                 QStringLiteral("The ledger file or its folder is read-only, so changes cannot be saved."));
    case FailureCause::diskFull:
      return tr3(context, QStringLiteral("디스크 공간이 부족해 변경 내용을 저장할 수 없습니다."),
                 QStringLiteral("ディスクの空き容量が足りないため、変更を保存できません。"),
                 QStringLiteral("The disk is full, so changes cannot be saved."));
    case FailureCause::locked:
      return tr3(
          context, QStringLiteral("다른 프로그램이 가계부 파일을 사용 중이니 잠시 후 다시 시도해 주세요."),
          QStringLiteral("ほかのプログラムが家計簿ファイルを使用中のため、しばらくしてからもう一度お試しください。"),
          QStringLiteral("Another program is using the ledger file; please try again in a moment."));
    case FailureCause::busy:
      return tr3(context, QStringLiteral("다른 작업이 가계부에 저장하는 중이니 끝난 뒤 다시 시도해 주세요."),
                 QStringLiteral("別の作業が家計簿に保存中のため、終わってからもう一度お試しください。"),
                 QStringLiteral("Another task is saving to the ledger; please try again when it has finished."));
    case FailureCause::damaged:
      return tr3(context, QStringLiteral("가계부 파일이 손상되어 읽을 수 없습니다."),
                 QStringLiteral("家計簿ファイルが破損しているため読み込めません。"),
                 QStringLiteral("The ledger file is damaged and cannot be read."));
    case FailureCause::ioError:
      return tr3(context, QStringLiteral("가계부 파일을 읽거나 쓰는 중 입출력 오류가 발생했습니다."),
                 QStringLiteral("家計簿ファイルの読み書き中に入出力エラーが発生しました。"),
                 QStringLiteral("An input/output error occurred while reading or writing the ledger file."));
    case FailureCause::other:
      break;
  }
  return tr3(context, QStringLiteral("가계부를 처리하는 중 오류가 발생했습니다."),
             QStringLiteral("家計簿の処理中にエラーが発生しました。"),
             QStringLiteral("Something went wrong while working with the ledger."));
}

QString failureText(const Failure& failure, const QWidget* context) {
  // A message without a ledger cause is returned alone, without the prefix. Otherwise the two
  // parts are joined with nothing between them, so the prefix must bring its own space: "Failed to
  // save expense: " with diskFull gives "Failed to save expense: The disk is full, so changes
  // cannot be saved."
  if (failure.cause == FailureCause::none) return failure.message;
  return failure.prefix + failureCauseText(failure.cause, context);
}

QString errorSentence(const std::exception_ptr& error, const QWidget* context) {
  const FailureCause cause = failureCause(error);
  return cause == FailureCause::none ? errorText(error) : failureCauseText(cause, context);
}

QString categoriesReadFailureText(const std::exception_ptr& error, const QWidget* context) {
  const QString what = tr3(context, QStringLiteral("카테고리를 불러오지 못했습니다."),
                           QStringLiteral("カテゴリーを読み込めませんでした。"),
                           QStringLiteral("The categories could not be loaded."));
  const FailureCause cause = failureCause(error);
  // Here the space is added, since the first sentence ends at its full stop: damaged gives "The
  // categories could not be loaded. The ledger file is damaged and cannot be read." With no ledger
  // cause the first sentence stands alone.
  return cause == FailureCause::none ? what : what + QLatin1Char(' ') + failureCauseText(cause, context);
}

QString readOnlyLedgerNotice(const QWidget* context) {
  return tr3(context, QStringLiteral("가계부 파일이 읽기 전용이라 볼 수만 있고, 변경 내용은 저장되지 않습니다."),
             QStringLiteral("家計簿ファイルが読み取り専用のため閲覧のみ可能で、変更は保存されません。"),
             QStringLiteral("The ledger is read-only: you can look through it, but changes will not be saved."));
}

}  // namespace brumelo
