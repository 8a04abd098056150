#pragma once
// The alarm history's own texts that more than the window shows (the
// command-line program says the same).

namespace HistoryText {
inline constexpr const char* Cleared = "Error data가 삭제 되었습니다..";
}  // namespace HistoryText
