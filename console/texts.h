// Every text the program writes, as the Shift_JIS (code page 932) bytes it writes.
#pragma once

#include <string_view>

namespace texts {

// The dialogue.
// "順列 nＰk と組み合わせ nＣk"
inline constexpr std::string_view kTitle =
    "\x8F\x87\x97\xF1\x20\x6E\x82\x6F\x6B\x20\x82\xC6\x91\x67\x82\xDD\x8D\x87"
    "\x82\xED\x82\xB9\x20\x6E\x82\x62\x6B";
// "全体の個数 (0 を入れると終了) [ｎ] ? "
inline constexpr std::string_view kTotalCountPrompt =
    "\x91\x53\x91\xCC\x82\xCC\x8C\xC2\x90\x94\x20\x28\x30\x20\x82\xF0\x93\xFC"
    "\x82\xEA\x82\xE9\x82\xC6\x8F\x49\x97\xB9\x29\x20\x5B\x82\x8E\x5D\x20\x3F"
    "\x20";
// "取り出す個数 [ｋ] ? "
inline constexpr std::string_view kTakenCountPrompt =
    "\x8E\xE6\x82\xE8\x8F\x6F\x82\xB7\x8C\xC2\x90\x94\x20\x5B\x82\x8B\x5D\x20"
    "\x3F\x20";
// " C "
inline constexpr std::string_view kCombinationSign = "\x20\x43\x20";
// " P "
inline constexpr std::string_view kPermutationSign = "\x20\x50\x20";
// " = "
inline constexpr std::string_view kEqualsSign = "\x20\x3D\x20";
// "(CR)(LF)"
inline constexpr std::string_view kLineEnd = "\x0D\x0A";

// Failure messages; an I/O error without a text of its own is shown as kIoErrorOpening, its
// number in decimal and kIoErrorClosing.
// "ファイルが見つかりません"
inline constexpr std::string_view kFileNotFound =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1";
// "不正なファイル名です"
inline constexpr std::string_view kInvalidFileName =
    "\x95\x73\x90\xB3\x82\xC8\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xC5"
    "\x82\xB7";
// "オープンしたファイルが多すぎます"
inline constexpr std::string_view kTooManyOpenFiles =
    "\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xB5\x82\xBD\x83\x74\x83\x40\x83\x43"
    "\x83\x8B\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7";
// "ファイルへのアクセスが拒否されました"
inline constexpr std::string_view kAccessDenied =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xD6\x82\xCC\x83\x41\x83\x4E\x83\x5A"
    "\x83\x58\x82\xAA\x8B\x91\x94\xDB\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD";
// "ファイルの末尾以降を読み込みました"
inline constexpr std::string_view kReadBeyondEnd =
    "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x96\x96\x94\xF6\x88\xC8\x8D\x7E"
    "\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD";
// "ディスクがいっぱいです"
inline constexpr std::string_view kDiskFull =
    "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2"
    "\x82\xC5\x82\xB7";
// "入力値が数値ではありません"
inline constexpr std::string_view kInvalidNumber =
    "\x93\xFC\x97\xCD\x92\x6C\x82\xAA\x90\x94\x92\x6C\x82\xC5\x82\xCD\x82\xA0"
    "\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "I/O エラー ("
inline constexpr std::string_view kIoErrorOpening =
    "\x49\x2F\x4F\x20\x83\x47\x83\x89\x81\x5B\x20\x28";
// ")"
inline constexpr std::string_view kIoErrorClosing = "\x29";
// "整数のオーバーフロー"
inline constexpr std::string_view kIntegerOverflow =
    "\x90\xAE\x90\x94\x82\xCC\x83\x49\x81\x5B\x83\x6F\x81\x5B\x83\x74\x83\x8D"
    "\x81\x5B";
// "メモリが足りません"
inline constexpr std::string_view kOutOfMemory =
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

// The failure report: class name, kReportAfterClassName, module name, kReportAfterModuleName,
// location, kReportAfterLocation, kReportLineBreak, message, kReportSuffix.
// "がモジュール "
inline constexpr std::string_view kReportAfterClassName =
    "\x82\xAA\x83\x82\x83\x57\x83\x85\x81\x5B\x83\x8B\x20";
// " の "
inline constexpr std::string_view kReportAfterModuleName = "\x20\x82\xCC\x20";
// " で発生しました。"
inline constexpr std::string_view kReportAfterLocation =
    "\x20\x82\xC5\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
// "(LF)"
inline constexpr std::string_view kReportLineBreak = "\x0A";
// "."
inline constexpr std::string_view kReportSuffix = "\x2E";

}  // namespace texts
