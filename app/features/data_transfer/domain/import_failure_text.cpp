/*
 * Chooses the sentence a user reads for a caught error. importFailureText rethrows the stored
 * exception to learn its type, and passes a workbook error on to workbookErrorText, which chooses
 * by kind.
 */
#include "features/data_transfer/domain/import_failure_text.h"

#include "data/database.h"
#include "l10n/texts.h"

namespace brumelo {

// The switch has no default label, so a compiler that checks enum switches can point out a kind
// added without a sentence.
QString workbookErrorText(workbook::WorkbookError::Kind kind, AppLanguage language) {
  using Kind = workbook::WorkbookError::Kind;
  switch (kind) {
    case Kind::notWorkbook:
      return Texts{"xlsx 통합 문서가 아닙니다", "xlsxブックではありません", "The file is not an xlsx workbook"}.in(
          language);
    case Kind::fileTooLarge:
      return Texts{"통합 문서 파일이 너무 큽니다", "ブックのファイルが大きすぎます", "The workbook file is too large"}
          .in(language);
    case Kind::tooManyParts:
      return Texts{"통합 문서의 구성 요소가 너무 많습니다", "ブックの構成要素が多すぎます",
                   "The workbook has too many parts"}
          .in(language);
    case Kind::tooLargeUnpacked:
      return Texts{"압축을 풀면 통합 문서가 너무 큽니다", "展開するとブックが大きすぎます",
                   "The workbook is too large when unpacked"}
          .in(language);
    case Kind::brokenPart:
      return Texts{"통합 문서의 일부가 손상되었습니다", "ブックの一部が壊れています", "The workbook has a broken part"}
          .in(language);
    case Kind::missingPart:
      return Texts{"통합 문서의 일부가 없습니다", "ブックの一部が見つかりません", "The workbook lacks a part"}.in(
          language);
    case Kind::encrypted:
      return Texts{"암호로 보호된 통합 문서입니다", "パスワードで保護されたブックです", "The workbook is encrypted"}.in(
          language);
    case Kind::pointsOutside:
      return Texts{"통합 문서가 자신 밖을 가리킵니다", "ブックがブックの外を指しています",
                   "The workbook points outside itself"}
          .in(language);
    case Kind::declaresDtd:
      return Texts{"통합 문서가 DTD를 선언합니다", "ブックがDTDを宣言しています", "The workbook declares a DTD"}.in(
          language);
    // The general sentence after the switch serves this kind, and also keeps a value outside the
    // enum from leaving the function without a result.
    case Kind::malformed:
      break;
  }
  return Texts{"통합 문서의 형식이 잘못되었습니다", "ブックの形式が正しくありません", "The workbook is malformed"}.in(
      language);
}

// A null error throws nothing and ends at `otherwise`, as does an exception of another type, such
// as the one importFromXls raises when there are no categories.
QString importFailureText(const std::exception_ptr& error, AppLanguage language, const QString& otherwise) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const workbook::WorkbookError& e) {
    return workbookErrorText(e.kind(), language);
  } catch (const DatabaseException&) {
    // The sentence says that nothing was imported, so it suits only a caller that stores its rows
    // in one transaction, all or none.
    return Texts{"가계부에 저장하지 못해 아무것도 가져오지 않았습니다",
                 "家計簿に保存できなかったため、何も取り込んでいません",
                 "The ledger could not save the rows; nothing was imported"}
        .in(language);
  } catch (const FileReadError&) {
    return Texts{"파일을 읽을 수 없습니다", "ファイルを読み込めません", "The file cannot be read"}.in(language);
  } catch (...) {
  }
  return otherwise;
}

}  // namespace brumelo
