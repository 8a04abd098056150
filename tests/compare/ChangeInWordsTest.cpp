// The changed choices of the 20 coded parameters, in the dialogs' words.

#include <gtest/gtest.h>

#include "compare/ChangeInWords.h"
#include "compare/Comparison.h"
#include "parameters/Catalogue.h"

namespace {

// One catalogue code, the stored value before and after, and the expected lines, one for each
// choice that changed.
struct WordsCase {
    int code;
    const char* from;
    const char* to;
    std::vector<std::string> lines;
};

// Looks the code up in the catalogue; an unknown code is reported as a failure that names it.
const ParameterDef& Def(int code) {
    const ParameterDef* def = FindParameter(code);
    EXPECT_NE(def, nullptr) << code;
    return *def;
}

// Parameterised over the WordsCase list below, with one run per case.
class ChangeInWordsTest : public testing::TestWithParam<WordsCase> {};

// Each digit of a function-bit value is its own choice. For code 5, "4321" to "1324" changes the
// rightmost digit (/SV-ON, DI# 1 to DI# 4) and the leftmost (/P-CON, DI# 4 to DI# 1), while the
// middle two stay the same and give no line. A digit with no entry shows as "digit N", or as the
// bare number.
TEST_P(ChangeInWordsTest, NamesEveryChangedChoice) {
    const WordsCase& c = GetParam();
    EXPECT_EQ(ChangeInWords(Def(c.code), c.from, c.to), c.lines) << c.code;
}

// One case for each of the 16 function-bit and 4 selection parameters.
INSTANTIATE_TEST_SUITE_P(
    EveryCodedParameter, ChangeInWordsTest,
    testing::Values(
        WordsCase{0, "1", "2", {"제어 모드 설정: POSITION → SPEED"}},
        WordsCase{0, "1", "7", {"제어 모드 설정: POSITION → 7"}},
        WordsCase{1,
                  "10A53",
                  "20A58",
                  {"Motor type: NQVR → NQVS",
                   "Encoder: Tamagawa 15-Wire 2500PPR INC → Panasonic 11-Wire 2500PPR INC"}},
        WordsCase{1, "10A53", "10013", {"Rated power: A5 → 01"}},
        WordsCase{2, "0", "1", {"DB 정지 방법 선택: DB 정지후 DB 계속 유지 → DB 정지후 DB 해제"}},
        WordsCase{3, "700", "500", {"Off line 튜닝 속도: 7 → 5"}},
        WordsCase{5, "4321", "4328", {"/SV-ON: DI# 1, Pin NO:3 → 항상유효"}},
        WordsCase{5,
                  "4321",
                  "1324",
                  {"/SV-ON: DI# 1, Pin NO:3 → DI# 4, Pin NO:6",
                   "/P-CON: DI# 4, Pin NO:6 → DI# 1, Pin NO:3"}},
        WordsCase{6, "765", "0766", {"/ALARM-RESET: DI# 5, Pin NO:7 → DI# 6, Pin NO:8"}},
        WordsCase{7, "0", "10", {"/C-SP1: 사용않함 → DI# 1, Pin NO:3"}},
        WordsCase{8, "0", "9000", {"/P-CLR: 사용않함 → digit 9"}},
        WordsCase{9, "0", "2", {"/ABS-DT: 사용않함 → DI# 2, Pin NO:4"}},
        WordsCase{10, "321", "322", {"/P-COM: DO# 1 → DO# 2"}},
        WordsCase{11, "0", "3000", {"/WARN: 사용않함 → DO# 3"}},
        WordsCase{110,
                  "1",
                  "3",
                  {"P 제어 전환 스위치: 토크명령이 초과한 경우 P로 전환 → 위치오차가 초과한 경우 "
                   "P로 전환"}},
        WordsCase{
            213, "0", "1", {"속도 제한 선택: 속도 제한 기능 사용안함 → Pr-2.13에 의하여 제한"}},
        WordsCase{300,
                  "0",
                  "110",
                  {"상위제어기 펄스 입력 종류: 라인드라이브 출력 사용 → 오픈 콜렉터 출력 사용",
                   "인코더 출력 펄스 방향: CCW시 A Lead B → CCW시 B Lead A"}},
        WordsCase{606, "0", "1", {"위치명령극성: 양수값->정방향 → 양수값->역방향"}},
        WordsCase{607, "0", "100", {"속도피드백극성: 양수값->정방향 → 양수값->역방향"}},
        WordsCase{608, "0", "1000", {"Reserved: Reserved → digit 1"}},
        WordsCase{512, "500", "30500", {"Monitor item: Speed command → Speed feedback"}},
        WordsCase{513, "30500", "30030", {"Scale: 500 → 30"}},
        WordsCase{609,
                  "500",
                  "10030",
                  {"Monitor item: Speed command → Torque command", "Scale: 500 → 30"}},
        WordsCase{610,
                  "30500",
                  "60100",
                  {"Monitor item: Speed feedback → Position error", "Scale: 500 → 100"}}));

// No lines come for a plain number parameter (code 4), for an empty side, or for values that
// differ only by a leading blank or zero, such as " 765" against "0765".
TEST(ChangeInWords, NothingForNumbersEmptySidesAndSameValues) {
    EXPECT_TRUE(ChangeInWords(Def(4), "100", "200").empty());
    EXPECT_TRUE(ChangeInWords(Def(5), "", "4321").empty());
    EXPECT_TRUE(ChangeInWords(Def(6), " 765", "0765").empty());
    EXPECT_TRUE(ChangeInWords(Def(512), "500", "0500").empty());
}

// An extra character gives one line holding both whole values. A letter changed only in case still
// names the rated-power field, with the text as written.
TEST(ChangeInWords, TextNoChoiceShowsIsGivenAsItIs) {
    EXPECT_EQ(ChangeInWords(Def(1), "10A53", "10A53x"), std::vector<std::string>{"10A53 → 10A53x"});
    EXPECT_EQ(ChangeInWords(Def(1), "10A53", "10a53"),
              std::vector<std::string>{"Rated power: A5 → a5"});
}

// A leading digit and its colon are dropped, with or without blanks around the colon; text with no
// such prefix is kept, and in "5 : 5" only the first 5 goes.
TEST(ChangeInWords, EntryNameDropsTheDigitOnly) {
    EXPECT_EQ(EntryName("1: DI# 1, Pin NO:3"), "DI# 1, Pin NO:3");
    EXPECT_EQ(EntryName("0 : 정논리 : CW + CCW"), "정논리 : CW + CCW");
    EXPECT_EQ(EntryName("5 : 5"), "5");
    EXPECT_EQ(EntryName("Reserved"), "Reserved");
}

// Rows follow the parameters from P0.00, so index 5 is P0.05, the slot that Set(0, 6) writes; the
// ASSERT stops the test if that order ever changes.
TEST(ChangeInWords, CompareRowsCarryTheWordsLeftToRight) {
    StoreSet left = DefaultSet(), right = DefaultSet();
    right.Set(0, 6, "4328");
    const auto rows = CompareSets(left, right);
    const CompareRow& row = rows[5];
    ASSERT_EQ(row.shown, "P0.05");
    // The words run from the left set's value to the right set's value.
    EXPECT_EQ(row.changes, std::vector<std::string>{"/SV-ON: DI# 1, Pin NO:3 → 항상유효"});
}

}  // namespace
