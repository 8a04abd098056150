/*
 * Checks the seven-segment widgets: the character-to-pattern table, the colours painted for lit
 * and unlit segments, the two-character hexadecimal display and the right-aligned number display
 * with its digit count. Patterns are compared as bitmasks, with segment A in the 0x01 bit and G in
 * the 0x40 bit, as the constants below set them.
 */
#include <QImage>
#include <QTest>

#include "tests/support/ReaderDescription.h"
#include "widgets/SevenSegment.h"

namespace {

constexpr std::uint8_t kSegmentA = 0x01, kSegmentG = 0x40;

// The colour at a point of the widget as painted.
QColor PixelAt(QWidget& widget, QPoint at) {
    // Grabbing afresh on each call makes every check see the colours as of the latest setter.
    return widget.grab().toImage().pixelColor(at);
}

}  // namespace

// The seven-segment character, hexadecimal and number displays: patterns and colours.
class SevenSegmentTest : public QObject {
    Q_OBJECT
  private slots:
    void patternsOfCharacters() {
        // Characters outside the table, such as 'X', and the space both give the empty pattern 0.
        const std::pair<char, int> cases[] = {
            {'0', 63}, {'1', 6},  {'2', 91},  {'5', 109}, {'8', 127}, {'A', 119}, {'b', 124},
            {'C', 57}, {'d', 94}, {'F', 113}, {'-', 64},  {' ', 0},   {'X', 0}};
        for (const auto& [c, pattern] : cases)
            QCOMPARE(int(SevenSegment::PatternOf(QChar(c))), pattern);
    }

    // Lit segments take the lit colour, the others the unlit colour.
    void litAndUnlitSegmentsArePaintedInTheirColours() {
        SevenSegmentChar display;
        display.resize(48, 80);
        display.SetLitColor(QColor(128, 255, 255));
        display.SetUnlitColor(QColor(0, 64, 128));
        display.SetPattern(kSegmentA, "-");
        // In the 48 by 80 display these points lie on the top segment A and on the middle segment
        // G.
        const QPoint top(24, 9), middle(24, 40);
        QCOMPARE(PixelAt(display, top), QColor(128, 255, 255));
        QCOMPARE(PixelAt(display, middle), QColor(0, 64, 128));
        display.SetPattern(kSegmentG);
        QCOMPARE(PixelAt(display, top), QColor(0, 64, 128));
        QCOMPARE(PixelAt(display, middle), QColor(128, 255, 255));
        // Changing only the unlit colour repaints segment A, which has been unlit since the
        // pattern became G alone.
        display.SetUnlitColor(QColor(5, 118, 113));
        QCOMPARE(PixelAt(display, top), QColor(5, 118, 113));
    }

    void hexDisplayShowsTheFirstTwoCharacters() {
        SevenSegmentHex display;
        display.SetText("A5");
        QCOMPARE(display.Patterns(), (std::vector<std::uint8_t>{119, 109}));
        QCOMPARE(ReaderDescription(display), QString("A5"));
        display.SetText("123");
        QCOMPARE(display.Text(), QString("12"));
        // A single character leaves the second position blank, pattern 0.
        display.SetText("0");
        QCOMPARE(display.Patterns(), (std::vector<std::uint8_t>{63, 0}));
    }

    void numberDisplayIsRightAlignedWithoutLeadingZeros() {
        SevenSegmentNumber display;
        display.SetDigitCount(4);
        display.SetValue(45);
        // 45 in four digits gives two blank leading positions instead of zeros, then the digits 4
        // and 5.
        QCOMPARE(display.Patterns(), (std::vector<std::uint8_t>{0, 0, 102, 109}));
        QCOMPARE(ReaderDescription(display), QString("45"));
        display.SetValue(0);
        QCOMPARE(display.Patterns(), (std::vector<std::uint8_t>{0, 0, 0, 63}));
        display.SetValue(12345);  // too long: the low digits
        // 12345 keeps 2345, its last four digits.
        QCOMPARE(display.Patterns(), (std::vector<std::uint8_t>{91, 79, 102, 109}));
        display.SetDigitCount(1);
        // Narrowing to one digit keeps the stored value and shows only its last digit, 5, which is
        // pattern 109.
        QCOMPARE(display.Patterns(), (std::vector<std::uint8_t>{109}));
    }
};

QTEST_MAIN(SevenSegmentTest)
#include "SevenSegmentTest.moc"
