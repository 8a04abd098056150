/*
 * Tests the plot's two file forms. The CSV export merges the channels by x into one row per x,
 * leaving a cell empty for a missing point or a gap. The capture file must load back as it was
 * saved and refuse any other input with a message. Channel data are QCustomPlot graph containers
 * built by Data, and Entries turns them into comparable pairs. The CSV tests write into a QBuffer.
 * The capture tests go through files in a QTemporaryDir, or through buffers read under small
 * PlotCaptureLimits so that a few bytes reach each limit.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "widgets/PlotCapture.h"
#include "widgets/PlotCsv.h"

namespace {

// NaN marks a gap in a channel; NaN never equals itself, so Entries compares a gap by its NaN-ness
// and not by value.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

QSharedPointer<QCPGraphDataContainer> Data(const QVector<QCPGraphData>& entries) {
    auto data = QSharedPointer<QCPGraphDataContainer>::create();
    // The true tells QCustomPlot the entries are already sorted by key, so each list handed to
    // Data must be given in x order.
    data->set(entries, true);
    return data;
}

// Entries as comparable pairs; a gap compares by its NaN-ness.
std::vector<std::pair<double, std::optional<double>>> Entries(const QCPGraphDataContainer& data) {
    std::vector<std::pair<double, std::optional<double>>> entries;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        entries.emplace_back(it->key,
                             std::isnan(it->value) ? std::nullopt : std::optional(it->value));
    return entries;
}

// EXPECT rather than ASSERT: a failed write is reported, and the bytes written so far are still
// returned for the comparison.
QByteArray CsvOf(const PlotSeriesList& channels) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WritePlotCsv(buffer, channels));
    return buffer.data();
}

// Rows merge the channels by x; a missing point or a gap leaves the cell empty.
TEST(PlotCsvTest, OneXColumnAndOneColumnAChannel) {
    // The default locale is kept and put back right after the write, so later tests run under the
    // one they started with; the German default checks that numbers are written with a point all
    // the same.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));  // decimal comma locale
    const QByteArray csv = CsvOf({
        {"속도피드백", PlotAxis::Y1, Data({{0, 1.5}, {0.005, 2}, {0.0075, kGap}, {0.01, -3.25}})},
        {"Torque, \"cmd\"", PlotAxis::Y2, Data({{0.005, 10}, {0.02, 1e-7}})},
    });
    QLocale::setDefault(before);
    // Rows are the union of both channels' x values in order (0, 0.005, 0.0075, 0.01, 0.02). The
    // gap at 0.0075 leaves both cells empty. The title with a comma and quotes is quoted, with its
    // quotes doubled. 1e-7 is written as 1e-07, and every line ends in CR LF.
    EXPECT_EQ(csv,
              "\xEF\xBB\xBFx,속도피드백,\"Torque, \"\"cmd\"\"\"\r\n"
              "0,1.5,\r\n"
              "0.005,2,10\r\n"
              "0.0075,,\r\n"
              "0.01,-3.25,\r\n"
              "0.02,,1e-07\r\n");
    // With no channels the file is its header alone.
    EXPECT_EQ(CsvOf({}), "\xEF\xBB\xBFx\r\n");
}

// Every double comes back exactly, and quoted fields split back into their text.
TEST(PlotCsvTest, NumbersAndFieldsReadBackExactly) {
    // Tiny, huge, negative and repeating values must each parse back to the same double.
    for (double value : {0.1, 1.0 / 3.0, -123456.789, 1e-300, 6.02214076e23, -0.0}) {
        bool ok = false;
        EXPECT_EQ(CsvNumber(value).toDouble(&ok), value);
        EXPECT_TRUE(ok);
    }
    for (const QString& text : {QString("plain"), QString("a,b"), QString("say \"hi\""),
                                QString(" padded "), QString("줄\n바꿈"), QString()}) {
        // The field sits between two others, so its quoting must keep commas, quotes, blanks and a
        // line break inside one field; an empty text must still come back as its own field, giving
        // three.
        const QList<QByteArray> fields = SplitCsvLine("x," + CsvField(text) + ",y");
        ASSERT_EQ(fields.size(), 3);
        EXPECT_EQ(QString::fromUtf8(fields[1]), text);
    }
}

TEST(PlotCsvTest, AFailedSaveLeavesNoFileAndSaysWhy) {
    QTemporaryDir dir;
    // The folders do not exist, so the save must fail with a message and leave no file at the
    // path.
    const QString path = dir.filePath("missing/folder/plot.csv");
    EXPECT_FALSE(SavePlotCsv(path, {}).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// A capture with a two-line title, titles a CSV line must quote, a gap, values such as 1/3 and
// -2e-9 that must come back exactly, and a channel with no points.
PlotCapture SampleCapture() {
    return {"Monitoring, run 2\nsecond line",
            {{"속도피드백", PlotAxis::Y1,
              Data({{0, 10}, {0.005, 12}, {0.0075, kGap}, {0.01, 1.0 / 3}})},
             {"Torque \"cmd\"", PlotAxis::Y2, Data({{0, 1}, {0.005, -2e-9}})},
             {"empty", PlotAxis::Y1, Data({})}}};
}

TEST(PlotCaptureTest, SavedCaptureLoadsBackAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.vrx5plot");
    const PlotCapture saved = SampleCapture();
    // Save and load each return an empty message on success.
    ASSERT_EQ(SavePlotCapture(path, saved), "");

    PlotCapture loaded;
    ASSERT_EQ(LoadPlotCapture(path, loaded), "");
    EXPECT_EQ(loaded.title, "Monitoring, run 2 second line");  // a title is one line
    ASSERT_EQ(loaded.channels.size(), saved.channels.size());
    for (qsizetype c = 0; c < saved.channels.size(); ++c) {
        EXPECT_EQ(loaded.channels[c].title, saved.channels[c].title);
        EXPECT_EQ(loaded.channels[c].axis, saved.channels[c].axis);
        // Entries compares gaps by NaN-ness, so the gap at 0.0075 must come back as a gap.
        EXPECT_EQ(Entries(*loaded.channels[c].data), Entries(*saved.channels[c].data));
    }
}

// Every context field, with texts a CSV line must quote, comes back exactly.
TEST(PlotCaptureTest, Version2KeepsItsContextExactly) {
    PlotCapture saved = SampleCapture();
    saved.context.program = "VRX5 Application 1.20";
    saved.context.saved = "2026-12-13T08:01:02";
    saved.context.motorType = "NQV 50W";
    saved.context.firmware = "V1.20";
    saved.context.axis = "3";
    saved.context.settings = {{"Trigger set-up", "0003000013013100"},
                              {"Channel 2", "Torque Command[%]"},
                              {"Items", "속도, \"피드백\"; 토크"}};
    saved.context.parametersReadAt = "2026-12-13T07:59:00";
    saved.context.parameters = {{"000", "1"}, {"004", " 150.5"}, {"513", "24321"}};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(WritePlotCapture(buffer, saved));
    EXPECT_TRUE(buffer.data().startsWith("VRX5 plot capture,2.0\n"));
    // Writing left the position at the end; reading starts again from the first byte.
    buffer.seek(0);
    PlotCapture loaded;
    ASSERT_EQ(ReadPlotCapture(buffer, loaded), "");
    // The context must equal the saved one field by field, including texts with commas, quotes,
    // semicolons and non-Latin letters.
    EXPECT_EQ(loaded.context, saved.context);
    EXPECT_EQ(loaded.channels.size(), saved.channels.size());
}

// Older files still load, with nothing known of their making; a newer minor
// version's records this program does not know are left out.
TEST(PlotCaptureTest, Version1AndNewerMinorVersionsLoad) {
    // The first is a version 1 file without context. The second is a 2.3 file with a motor record
    // and two records, mood and colour, that the reader must skip. In the point lines such as
    // 0,0,1, the fields are channel, x and y.
    const QByteArray files[] = {
        "VRX5 plot capture,1\ntitle,old\nchannel,Y-Axis 1,a\npoints,1\n0,0,1\nend\n",
        "VRX5 plot capture,2.3\ntitle,old\nmotor,NQV 50W\nmood,calm\ncolour,red,blue\n"
        "channel,Y-Axis 1,a\npoints,1\n0,0,1\nend\n"};
    // text is a copy per file, because QBuffer needs a QByteArray it can point to.
    for (QByteArray text : files) {
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        PlotCapture loaded;
        ASSERT_EQ(ReadPlotCapture(buffer, loaded), "") << text.toStdString();
        EXPECT_EQ(loaded.title, "old");
        ASSERT_EQ(loaded.channels.size(), 1);
        EXPECT_EQ(loaded.channels[0].data->size(), 1);
        EXPECT_TRUE(loaded.context.parameters.isEmpty());
    }
}

// what names the test, text is the file's bytes, and error is a piece of the message expected
// back.
struct BadCapture {
    const char* what;
    QByteArray text;
    const char* error;  // part of the message the user sees
};

QByteArray Head(int points) {
    return "VRX5 plot capture,1\ntitle,t\nchannel,Y-Axis 1,a\nchannel,Y-Axis 2,b\npoints," +
           QByteArray::number(points) + "\n";
}

class PlotCaptureBadFileTest : public ::testing::TestWithParam<BadCapture> {};

// A file that is not a good capture is refused with a message, and the
// capture the caller holds stays as it was.
TEST_P(PlotCaptureBadFileTest, IsRefusedWithAClearMessage) {
    const BadCapture& bad = GetParam();
    QByteArray text = bad.text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    // The capture the caller holds: a refused file must leave its title and its empty channel list
    // as they were.
    PlotCapture capture{"kept", {}};
    // Small limits let a few hundred bytes reach each one: 3 channels, 100 points, 200-byte lines,
    // 4096-byte files.
    PlotCaptureLimits limits;
    limits.maxChannels = 3;
    limits.maxPoints = 100;
    limits.maxLineBytes = 200;
    limits.maxFileBytes = 4096;
    const QString error = ReadPlotCapture(buffer, capture, limits);
    EXPECT_TRUE(error.contains(bad.error)) << error.toStdString();
    EXPECT_EQ(capture.title, "kept");
    EXPECT_TRUE(capture.channels.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotCaptureBadFileTest,
    ::testing::Values(
        BadCapture{"empty", "", "not a plot capture"},
        BadCapture{"text", "hello world\n", "not a plot capture"},
        BadCapture{"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11), "not a plot capture"},
        BadCapture{"exported CSV", "\xEF\xBB\xBFx,a\r\n0,1\r\n", "not a plot capture"},
        BadCapture{"later major version", "VRX5 plot capture,3.0\n", "format version 3.0"},
        BadCapture{"bad version", "VRX5 plot capture,2.x\n", "not a plot capture"},
        BadCapture{"cut in the context",
                   "VRX5 plot capture,2.0\ntitle,t\nparameters,2026-12-13T08:00:00,3\n"
                   "parameter,004,1\n",
                   "truncated"},
        BadCapture{"huge parameter block",
                   "VRX5 plot capture,2.0\nparameters,2026-12-13T08:00:00,5000\n",
                   "too many parameters (5000; at most 1024)"},
        BadCapture{"parameter line out of place",
                   "VRX5 plot capture,2.0\nparameters,t,2\nparameter,004,1\nchannel,Y-Axis 1,a\n",
                   "line 4: a parameter line needs"},
        BadCapture{"context in a version 1 file", "VRX5 plot capture,1\nmotor,NQV 50W\n",
                   "unexpected record"},
        BadCapture{"cut in the header", "VRX5 plot capture,1\ntitle,t\n", "truncated"},
        BadCapture{"cut in the points", Head(3) + "0,0,1\n0,1,", "truncated"},
        BadCapture{"no end line", Head(1) + "0,0,1\n", "truncated"},
        BadCapture{"more points than announced", Head(1) + "0,0,1\n0,1,2\nend\n",
                   "line 7: more points"},
        BadCapture{"x not a number", Head(1) + "0,abc,1\nend\n", "line 6: x is not"},
        BadCapture{"y not finite", Head(1) + "1,0,nan\nend\n", "line 6: y is not"},
        BadCapture{"decimal comma", Head(1) + "0,0,1,5\nend\n", "needs channel, x and y"},
        BadCapture{"no such channel", Head(1) + "2,0,1\nend\n", "no such channel"},
        BadCapture{"unknown axis", "VRX5 plot capture,1\nchannel,Y-Axis 3,a\n", "unknown axis"},
        BadCapture{"unknown record", "VRX5 plot capture,1\ncolour,red\n", "unexpected record"},
        BadCapture{"too many channels",
                   "VRX5 plot capture,1\n" + QByteArray("channel,Y-Axis 1,a\n").repeated(4),
                   "more than 3 channels"},
        BadCapture{"too many points", Head(101), "at most 100"},
        BadCapture{"endless line", Head(1) + QByteArray(300, '1') + "\nend\n", "too long"},
        BadCapture{
            "huge stream",
            Head(99) +
                QByteArray("0,0.00000123456789,123456.789012345678901234567890\n").repeated(99) +
                "end\n",
            "too large"}),
    [](const ::testing::TestParamInfo<BadCapture>& info) {
        // Test names take only letters, digits and underscores, so every other character becomes
        // an underscore.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A huge file is refused from its size, before anything is read.
TEST(PlotCaptureTest, AHugeFileIsRefusedBeforeItIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.vrx5plot");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3LL << 20 is 3 145 728 bytes, 3 MB in the message, over the 2 MB limit set below.
    ASSERT_TRUE(file.resize(3LL << 20));  // sparse: no disk space used
    file.close();
    PlotCaptureLimits limits;
    limits.maxFileBytes = 2LL << 20;
    PlotCapture capture;
    EXPECT_EQ(LoadPlotCapture(path, capture, limits),
              "The capture file is too large (3 MB; at most 2 MB).");
    // A file that does not exist gives a message as well, under the default limits.
    EXPECT_FALSE(LoadPlotCapture(dir.filePath("absent.vrx5plot"), capture).isEmpty());
}

}  // namespace
