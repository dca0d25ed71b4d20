/*
 * Supplies the wording of the help page as constant data, apart from the code that lays it out.
 * The page walks the table from first to last, so the order here is the order on screen and also
 * the index that its isOpen() takes. Including the header matters for linking: a const object at
 * namespace scope is local to its source file unless an extern declaration, like the one in the
 * header, comes before it. The strings are read as UTF-8, and the page escapes the answers, so
 * they are written as plain text without markup.
 */
#include "features/settings/presentation/help_texts.h"

namespace brumelo {

// Each row holds two lists, the question and the answer, each in the order Korean, Japanese,
// English. Neighbouring literals are joined with nothing between them, so a piece that breaks
// between words must end in a space, as "fixed expenses, " does before "and monthly budget";
// Japanese pieces break without one. kFaqCount must change with the rows: one row too many does
// not compile, but one too few does, leaving null pointers that the page would show as an empty
// question and answer. A language left out of a list becomes null in the same way.
const std::array<FaqText, kFaqCount> kFaqTexts = {{
    {{"영수증은 어떻게 스캔하나요?", "レシートはどうやってスキャンしますか？", "How do I scan a receipt?"},
     {"홈 화면 우측 하단의 스캔 버튼을 눌러 카메라로 영수증을 촬영하거나, 갤러리에서 영수증 사진을 선택할 수 "
      "있습니다. AI가 자동으로 금액과 상호명을 인식합니다.",
      "ホーム画面右下のスキャンボタンを押してカメラでレシートを撮影するか、ギャラリーからレシート写真を選択できます。"
      "AIが自動で金額と店舗名を認識します。",
      "Tap the scan button at the bottom right of the home screen to take a photo of a receipt, or select a receipt "
      "photo from the gallery. AI will automatically recognize the amount and store name."}},
    {{"예산은 어떻게 설정하나요?", "予算はどうやって設定しますか？", "How do I set a budget?"},
     {"더보기 탭에서 \"예산 관리\"를 눌러 월별 예산을 설정할 수 있습니다. 수입, 고정지출, 월 예산을 입력하면 남은 "
      "예산을 자동으로 계산합니다. 지난 달 지출을 기반으로 예산을 추천받을 수도 있습니다.",
      "その他タブの「予算管理」を押して月別予算を設定できます。収入、固定費、月予算を入力すると残りの予算が自動計算され"
      "ます。先月の支出に基づいて予算のおすすめを受けることもできます。",
      "Go to More tab and tap \"Budget Management\" to set your monthly budget. Enter your income, fixed expenses, "
      "and monthly budget, and the remaining budget will be calculated automatically. You can also get a budget "
      "recommendation based on last month's spending."}},
    {{"무지출 챌린지란 무엇인가요?", "無支出チャレンジとは何ですか？", "What is the No-Spend Challenge?"},
     {"지출이 없는 날을 무지출 일로 기록합니다. 연속 무지출 일수가 늘어나면 축하 메시지가 표시됩니다. 작은 절약 "
      "습관을 만들어가는 재미있는 기능입니다.",
      "支出がない日を無支出日として記録します。連続無支出日数が増えるとお祝いメッセージが表示されます。小さな節約習慣を"
      "作る楽しい機能です。",
      "Days with no spending are recorded as no-spend days. As your streak of consecutive no-spend days grows, you'll "
      "receive congratulatory messages. It's a fun way to build small saving habits."}},
    {{"고정 지출이란 무엇인가요?", "固定費とは何ですか？", "What are fixed expenses?"},
     {"매월 고정적으로 발생하는 지출(월세, 보험료, 구독 서비스 등)을 고정 지출로 등록해두면 매월 1일에 자동으로 "
      "지출이 입력됩니다. 더보기 탭의 \"고정 지출\"에서 관리할 수 있습니다.",
      "毎月固定的に発生する支出（家賃、保険料、サブスクリプションなど）を固定費として登録すると、毎月1日に自動で支出が"
      "入力されます。その他タブの「固定費」で管理できます。",
      "Register recurring monthly expenses (rent, insurance, subscriptions, etc.) as fixed expenses, and they'll be "
      "automatically recorded on the 1st of each month. Manage them in the More tab under \"Fixed Expenses\"."}},
    {{"카테고리는 어떻게 관리하나요?", "カテゴリーはどうやって管理しますか？", "How do I manage categories?"},
     {"더보기 탭에서 \"카테고리\"를 눌러 지출 카테고리를 추가, 수정, 삭제할 수 있습니다. 카테고리 아이콘과 색상을 "
      "자유롭게 설정할 수 있습니다.",
      "その他タブの「カテゴリー」を押して支出カテゴリーの追加、編集、削除ができます。カテゴリーのアイコンと色を自由に"
      "設定できます。",
      "Go to More tab and tap \"Categories\" to add, edit, or delete expense categories. You can customize category "
      "icons and colors."}},
    {{"데이터 백업은 어떻게 하나요?", "データバックアップはどうやってしますか？", "How do I back up my data?"},
     {"더보기 탭에서 \"데이터 관리\"를 눌러 백업/복원을 할 수 있습니다.",
      "その他タブの「データ管理」を押してバックアップ/復元ができます。",
      "Go to More tab and tap \"Data Management\" to backup or restore your data."}},
    {{"알림이 오지 않아요", "通知が届きません", "I'm not receiving notifications"},
     {"더보기 탭에서 \"알림 설정\"을 확인해주세요. 예산 경고, 무지출 격려, 리마인더 알림을 각각 켜거나 끌 수 "
      "있습니다. 기기의 알림 권한도 허용되어 있는지 확인해주세요.",
      "その他タブの「通知設定」を確認してください。予算警告、無支出応援、リマインダー通知を個別にオン/オフできます。"
      "端末の通知権限も許可されているか確認してください。",
      "Check \"Notification Settings\" in the More tab. You can toggle budget alerts, no-spend encouragement, and "
      "reminder notifications individually. Also make sure notification permissions are enabled in your device "
      "settings."}},
    {{"자동등록은 무엇인가요? (Android)", "自動登録とは何ですか？（Android）", "What is Auto Register? (Android)"},
     {"Android에서 카드 결제 알림을 읽어 자동으로 지출을 등록하는 기능입니다. 더보기 탭에서 \"자동등록\"을 눌러 "
      "설정할 수 있습니다. 알림 접근 권한이 필요합니다.",
      "Androidでカード決済通知を読み取り、自動で支出を登録する機能です。その他タブの「自動登録」を押して設定できます。"
      "通知アクセス権限が必要です。",
      "On Android, this feature reads card payment notifications and automatically records expenses. Go to More tab "
      "and tap \"Auto Register\" to set it up. Notification access permission is required."}},
    {{"다크 모드는 어떻게 설정하나요?", "ダークモードはどうやって設定しますか？", "How do I set dark mode?"},
     {"더보기 탭에서 \"화면 설정\"을 눌러 테마를 변경할 수 있습니다. 시스템 설정을 따르거나, 항상 라이트/다크 모드로 "
      "고정할 수 있습니다.",
      "その他タブの「表示設定」を押してテーマを変更できます。システム設定に従うか、常にライト/"
      "ダークモードに固定できます。",
      "Go to More tab and tap \"Display Settings\" to change the theme. You can follow system settings, or set it to "
      "always light/dark mode."}},
}};

}  // namespace brumelo
