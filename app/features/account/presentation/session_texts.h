/*
 * Holds the wording for connecting a PC session as three-language constants, so that screens
 * showing the same phrase cannot drift apart. Each Texts takes Korean, Japanese and English in
 * that order and is called with a widget to get one string. Being inline const, a constant is one
 * object however many sources include it.
 */
#pragma once
// Texts that the login gate, the activation overlay, the session timer and the account screen share.
#include <QString>

#include "l10n/texts.h"

class QWidget;

namespace brumelo::session_texts {

inline const Texts kAuthenticateHeading{"모바일 앱에서 인증해주세요", "モバイルアプリで認証してください",
                                        "Authenticate from your mobile app"};
// The line break is part of the text, so a label showing it needs room for two lines in each
// language.
inline const Texts kAuthenticateInstruction{
    "모바일 앱 → 더보기 → 계정 연동에서\nPC에 표시된 인증 코드를 입력해주세요.",
    "モバイルアプリ → その他 → アカウント連携で\nPCに表示された認証コードを入力してください。",
    "Go to Mobile App → More → Account\nand enter the code shown on PC."};
inline const Texts kConnectPc{"PC 연결 요청", "PC接続リクエスト", "Connect PC"};
inline const Texts kCancel{"취소", "キャンセル", "Cancel"};
inline const Texts kOrEnterPin{"또는 PIN 코드를 모바일에서 입력", "またはPINコードをモバイルで入力",
                               "Or enter PIN code on mobile"};
inline const Texts kWaitingForApproval{"모바일 앱에서 승인을 기다리는 중...", "モバイルアプリの承認を待っています...",
                                       "Waiting for mobile approval..."};
inline const Texts kWaitingForConnection{"모바일에서 연결을 기다리는 중...", "モバイルでの接続を待っています...",
                                         "Waiting for mobile connection..."};
inline const Texts kSignInWithGoogle{"Google로 로그인", "Googleでログイン", "Sign in with Google"};
inline const Texts kSignInWithKakao{"카카오로 로그인", "カカオでログイン", "Sign in with Kakao"};
inline const Texts kSyncingData{"데이터 동기화 중", "データ同期中", "Syncing data"};
inline const Texts kWaitingForEarlierSync{"이전 동기화가 끝나기를 기다리는 중", "前回の同期が終わるのを待っています",
                                          "Waiting for the previous sync to finish"};

inline const Texts kPinCode{"PIN 코드", "PINコード", "PIN code"};

// "N분 후 만료" / "あとN分で期限切れ" / "Expires in N min".
QString expiryText(int minutes, const QWidget* context);

}  // namespace brumelo::session_texts
