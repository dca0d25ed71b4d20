/*
 * Maps an analysis note to the text shown to the user by exact comparison of the whole note, from
 * the most specific case down to a catch-all.
 */
#include "features/receipt/presentation/batch_error_text.h"

#include <QStringList>

#include "l10n/texts.h"

namespace brumelo {

QString batchErrorText(const QString& note, const QWidget* context) {
  // The analysis's own words, shown as they are.
  static const QStringList ownWords{
      QStringLiteral("이미지에서 결제 정보를 찾지 못했습니다"), QStringLiteral("이미지 분석 실패"),
      QStringLiteral("AI 분석 실패"), QStringLiteral("AI 분석 재시도 필요"), QStringLiteral("분석 횟수 초과"),
      QStringLiteral("서버 점검 중")};
  // An empty note stays empty, so it does not reach the catch-all either.
  if (note.isEmpty() || ownWords.contains(note)) return note;
  if (note == QLatin1String("Rate limit exceeded")) {
    return tr3(context, QStringLiteral("AI 분석 횟수를 모두 사용했습니다. 횟수가 초기화된 뒤 다시 시도해 주세요."),
               QStringLiteral("AI分析の回数を使い切りました。回数がリセットされた後にもう一度お試しください。"),
               QStringLiteral("You have used all your AI analyses. Please try again once they reset."));
  }
  if (note == QLatin1String("AI server busy") || note == QLatin1String("AI_SERVER_BUSY")) {
    return tr3(context, QStringLiteral("AI 서버가 혼잡합니다. 잠시 후 다시 시도해 주세요."),
               QStringLiteral("AIサーバーが混み合っています。しばらくしてからもう一度お試しください。"),
               QStringLiteral("The AI server is busy. Please try again in a moment."));
  }
  // Every note not matched above lands here whatever its wording, so another backend cause needs
  // its own branch before this line.
  return tr3(context, QStringLiteral("서버 점검 중입니다. 점검이 끝난 뒤 다시 시도해 주세요."),
             QStringLiteral("サーバーのメンテナンス中です。メンテナンス終了後にもう一度お試しください。"),
             QStringLiteral("The server is under maintenance. Please try again when it is over."));
}

}  // namespace brumelo
