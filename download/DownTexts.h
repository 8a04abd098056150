/*
 * Holds the download's fixed user-facing strings in one namespace, so the window and the
 * command-line program show the same words.
 */
#pragma once
// The program download's texts, shared by the window and the command-line
// program.

namespace DownText {
inline constexpr const char* Caption = "Program Download";
inline constexpr const char* SelectFile = "Select File";
// Two file-dialog filter entries separated by ";;", as Qt file dialogs expect.
inline constexpr const char* Filters = "Hex files (*.hex);;All files (*.*)";
inline constexpr const char* FileIoError = "File I/O error.";
inline constexpr const char* ConfirmDownMode = "실행 하시겠습니까 !!!";
inline constexpr const char* PleaseSelect = "Please file select!!";
inline constexpr const char* PleaseDownMode = "Please DOWN MODE button click!!!";
inline constexpr const char* PleaseStart = "Please START button click!!!";
inline constexpr const char* Loading = "Down loading!!!";
inline constexpr const char* Stopped = "Stop down loading";
inline constexpr const char* Complete = "Down load complete !!!!";
inline constexpr const char* Start = "START";
inline constexpr const char* Stop = "STOP";
inline constexpr const char* FileSelectHint = "프로그램을 파일에서 불러 옵니다";
inline constexpr const char* ExitHint = "종료 합니다.";
// This text, NoEndRecord and WriteFailed carry a %1 marker that the caller must fill in before
// showing them.
inline constexpr const char* NotIntelHex =
    "This file is not a valid Intel HEX file:\n%1\n\nSend it anyway?";
inline constexpr const char* NoEndRecord = "No end record: %1 lines sent, download not complete";
inline constexpr const char* WriteFailed = "Down load failed: %1";
}  // namespace DownText
