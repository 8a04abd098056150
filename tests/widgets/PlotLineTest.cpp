#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

#include "qcustomplot.h"
#include "widgets/FramePacer.h"
#include "widgets/Plot.h"
#include "widgets/PlotAxisPainter.h"
#include "widgets/PlotGrid.h"
#include "widgets/PlotTitle.h"

namespace {

// Two 1 kHz channels with what a line must keep: a ripple, one-sample spikes,
// a gap and a stretch of sparse points whose lines cross empty columns. The
// channels keep to their own halves of the plot, so neither hides the other.
double Sample(int channel, int i) {
    const double t = i * 0.001;
    if (i % 2500 == 1234) return channel == 0 ? 1180.0 : -1180.0;
    return channel == 0 ? 600.0 + 440.0 * std::sin(2.0 * M_PI * 0.4 * t) + 60.0 * std::sin(t * 97.0)
                        : -600.0 + 500.0 * std::sin(2.0 * M_PI * 1.3 * t + 1.0);
}

void Feed(Plot& plot, int from, int to) {
    for (int i = from; i < to; ++i) {
        // Every 120 ms the lines cross empty columns; every 15 ms about one
        // point falls in each column and the ripple steps several rows.
        const bool shown = i < 8000 || i >= 10000 || i % (i < 9000 ? 120 : 15) == 0;
        for (int c = 0; c < 2; ++c) {
            if (c == 1 && i > 6400 && i < 6900) {
                if (i == 6401) plot.AddGap(c, i * 0.001);
                continue;
            }
            if (shown) plot.AddPoint(c, i * 0.001, Sample(c, i));
        }
    }
}

// What the window shows of `widget`, in its device pixels, as its last paint
// left it in the window's backing store (a grab would draw the widget again).
QImage OnScreen(QWidget& widget) {
    const auto* shown = dynamic_cast<const QImage*>(widget.window()->backingStore()->paintDevice());
    if (!shown) return {};
    const qreal scale = shown->devicePixelRatio();
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    return shown->copy(QRect(at * scale, widget.size() * scale))
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels of `colour` inside `area` in one picture that have no pixel of that
// colour in the other at most two columns and one row away, both ways round.
struct Difference {
    int pixels = 0, unmatched = 0;
};

Difference Compare(const QImage& a, const QImage& b, QRgb colour, const QRect& area) {
    const auto near = [&](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (area.contains(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
                    return true;
        return false;
    };
    Difference difference;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                if (from->pixel(x, y) != colour) continue;
                ++difference.pixels;
                if (!near(*to, x, y)) ++difference.unmatched;
            }
    return difference;
}

// An element drawn onto a picture of its own as its layer draws it, where
// antialiasing shifts the painter by half a pixel.
QImage DrawnAlone(QCPTextElement& element, bool antialiased) {
    struct Exposed : QCPTextElement {
        using QCPTextElement::draw;
    };
    QImage picture(element.outerRect().size() + QSize(6, 4), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QCPPainter painter(&picture);
    painter.setAntialiasing(antialiased);
    (element.*&Exposed::draw)(&painter);
    return picture;
}

// A bare canvas's four axes, each shown and set by `set`, exported onto a
// white picture (under `clip`, when one is given).
QImage AxesPicture(QCustomPlot& canvas, QSize size, const std::function<void(QCPAxis&)>& set,
                   QRect clip = {}) {
    for (QCPAxis* axis : canvas.axisRect()->axes()) {
        axis->setVisible(true);
        set(*axis);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    if (!clip.isNull()) painter.paintEngine()->setSystemClip(QRegion(clip));
    canvas.toPainter(&painter, size.width(), size.height());
    return image;
}

}  // namespace

// The quick frames of a running stream draw their lines from pixel columns
// kept across frames; the picture must stay the one drawing every point gives.
class PlotLineTest : public QObject {
    Q_OBJECT
  private slots:
    void quickFramesDrawWhatEveryPointDraws_data() {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<bool>("changeSpan");
        QTest::addColumn<bool>("insertIntoThePast");
        QTest::addColumn<int>("history");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<double>("span");
        QTest::newRow("scrolling") << 14000 << false << false << 0 << false << 2400.0;
        // The lines leave the plot at its top and are cut off there.
        QTest::newRow("lines beyond the top") << 14000 << false << false << 0 << false << 1900.0;
        QTest::newRow("sparse points in view") << 10600 << false << false << 0 << false << 2400.0;
        QTest::newRow("span changed while streaming")
            << 14000 << true << false << 0 << false << 2400.0;
        QTest::newRow("a point put before the newest")
            << 14000 << false << true << 0 << false << 2400.0;
        QTest::newRow("history shorter than the view")
            << 14000 << false << false << 5000 << false << 2400.0;
        // With a capture loaded each line draws itself in its place.
        QTest::newRow("capture overlay loaded") << 14000 << false << false << 0 << true << 2400.0;
    }

    void quickFramesDrawWhatEveryPointDraws() {
        QFETCH(int, milliseconds);
        QFETCH(bool, changeSpan);
        QFETCH(bool, insertIntoThePast);
        QFETCH(int, history);
        QFETCH(bool, overlay);
        QFETCH(double, span);
        Plot plot;
        if (history) plot.SetHistoryLength(history);
        plot.resize(760, 420);
        plot.SetXSpan(10.0);
        plot.SetYRange(PlotAxis::Y1, -1200.0, span);
        plot.SetYRange(PlotAxis::Y2, -1200.0, span);
        plot.AddChannel("ripple");
        plot.AddChannel("swing", PlotAxis::Y2);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        auto* canvas = plot.findChild<QCustomPlot*>();
        // Frames every 37 ms of data, as a stream brings them.
        for (int i = 0; i < milliseconds; i += 37) {
            Feed(plot, i, std::min(i + 37, milliseconds));
            if (changeSpan && i == 11988) plot.SetXSpan(7.5);
            if (insertIntoThePast && i == 13135) plot.AddPoint(0, 9.5005, 0.0);
            if (overlay && i == 1998) {
                QTemporaryDir dir;
                const QString path = dir.filePath("start.vrx5plot");
                QVERIFY(plot.SaveCapture(path) && plot.LoadCaptureOverlay(path));
            }
            plot.DrawNow();
        }
        QVERIFY(!plot.LastDrawSmooth());
        QCOMPARE(plot.OverlayChannelCount(), overlay ? 2 : 0);
        const QImage quick = OnScreen(*canvas);
        const qreal scale = canvas->devicePixelRatioF();  // the screen's, when it is scaled
        QCOMPARE(quick.size(), canvas->size() * scale);

        for (int c = 0; c < canvas->graphCount(); ++c) canvas->graph(c)->setAdaptiveSampling(false);
        canvas->replot(QCustomPlot::rpImmediateRefresh);
        const QImage plain = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);

        const QRect logical = canvas->axisRect()->rect();
        const QRect area(logical.topLeft() * scale, logical.size() * scale);
        // Outside the plot area the two pictures are one: no line runs over the
        // axes. (The library lets a line reach one pixel above the area.)
        const QRect lines = area.adjusted(0, -qRound(scale), 0, 0);
        QImage outside = quick, plainOutside = plain;
        for (QImage* picture : {&outside, &plainOutside}) {
            picture->setDevicePixelRatio(1.0);  // `area` is in its pixels
            QPainter blank(picture);
            blank.fillRect(lines, Qt::black);
        }
        QVERIFY(outside == plainOutside);
        for (int c = 0; c < plot.ChannelCount(); ++c) {
            const Difference difference =
                Compare(quick, plain, canvas->graph(c)->pen().color().rgb(), area);
            // Columns are aligned to x, not to this frame's pixels: a point
            // near a column's edge may move by one pixel, and a line's steps
            // with it.
            QVERIFY2(difference.pixels > 2500 && difference.unmatched * 1000 <= difference.pixels,
                     qPrintable(QString("channel %1: %2 of %3 pixels unmatched")
                                    .arg(c)
                                    .arg(difference.unmatched)
                                    .arg(difference.pixels)));
        }
    }

    // A window that paces its repaints may put a frame's paint off to its next
    // screen frame; what it then shows is the stream's quick frame, the same
    // picture a window that paints at once shows.
    void aFramePaintedLaterIsTheStreamsQuickFrame() {
        struct Window {
            QWidget window;
            Plot* plot = new Plot;
            QCustomPlot* canvas = plot->findChild<QCustomPlot*>();
            Window() {
                auto* layout = new QVBoxLayout(&window);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(plot);
                window.resize(760, 420);
                plot->SetXSpan(10.0);
                plot->SetYRange(PlotAxis::Y1, -1200.0, 2400.0);
                plot->SetYRange(PlotAxis::Y2, -1200.0, 2400.0);
                plot->AddChannel("ripple");
                plot->AddChannel("swing", PlotAxis::Y2);
                window.show();
            }
        } atOnce, later;
        FramePacer pacer(&later.window);
        QVERIFY(QTest::qWaitForWindowExposed(&atOnce.window));
        QVERIFY(QTest::qWaitForWindowExposed(&later.window));
        Feed(*atOnce.plot, 0, 12000);
        Feed(*later.plot, 0, 12000);

        atOnce.plot->DrawNow();
        later.window.repaint();  // a frame just drawn: the next waits
        later.plot->DrawNow();
        QVERIFY(pacer.Holding());
        QVERIFY(QTest::qWaitFor([&] { return !pacer.Holding(); }, 1000));
        QCoreApplication::processEvents();

        QVERIFY(!later.plot->LastDrawSmooth());
        const QImage quick = OnScreen(*atOnce.canvas);
        QCOMPARE(OnScreen(*later.canvas), quick);
        // A later paint that is no frame of the stream draws every point.
        later.canvas->repaint();
        QVERIFY(QTest::qWaitFor([&] { return !pacer.Holding(); }, 1000));
        QCoreApplication::processEvents();
        QVERIFY(OnScreen(*later.canvas) != quick);
    }

    // A widget over part of the plot (another window, a read-out) keeps its
    // pixels: the stream's lines are drawn only where the plot is seen, when
    // that is one rectangle and when it is not.
    void linesStayOffWhatLiesOverThePlot_data() {
        QTest::addColumn<QRect>("cover");
        QTest::newRow("over its right side") << QRect(500, 0, 260, 420);
        QTest::newRow("over a corner of its lines") << QRect(450, 150, 200, 120);
    }
    void linesStayOffWhatLiesOverThePlot() {
        QFETCH(QRect, cover);
        QWidget window;
        auto* plot = new Plot(&window);
        plot->setGeometry(0, 0, 760, 420);
        plot->SetXSpan(10.0);
        plot->SetYRange(PlotAxis::Y1, -1200.0, 2400.0);
        plot->SetYRange(PlotAxis::Y2, -1200.0, 2400.0);
        plot->AddChannel("ripple");
        plot->AddChannel("swing", PlotAxis::Y2);
        auto* over = new QWidget(&window);
        over->setGeometry(cover);
        over->setAutoFillBackground(true);
        QPalette palette = over->palette();
        palette.setColor(QPalette::Window, Qt::magenta);
        over->setPalette(palette);
        window.resize(760, 420);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 12000; i += 37) {
            Feed(*plot, i, i + 37);
            plot->DrawNow();
        }
        QVERIFY(!plot->LastDrawSmooth());
        const QImage shown = OnScreen(window);
        const qreal scale = window.devicePixelRatioF();
        const QRect covered(cover.topLeft() * scale, cover.size() * scale);
        int foreign = 0;
        for (int y = covered.top(); y <= covered.bottom(); ++y)
            for (int x = covered.left(); x <= covered.right(); ++x)
                if (shown.pixel(x, y) != QColor(Qt::magenta).rgb()) ++foreign;
        QCOMPARE(foreign, 0);
    }

    // Live channels' legend entries lay their titles out once; they look as
    // the library's own entries do.
    void legendEntriesLookAsTheLibrarys() {
        Plot plot;
        plot.resize(500, 300);
        plot.AddChannel("speed [rpm]");
        plot.AddChannel("torque (%)", PlotAxis::Y2);
        plot.show();
        plot.DrawNow();
        auto* canvas = plot.findChild<QCustomPlot*>();
        const QRect legend = canvas->legend->outerRect();
        const QImage ours = canvas->grab(legend).toImage();

        for (int c = 0; c < canvas->graphCount(); ++c) {
            QCPGraph* graph = canvas->graph(c);
            canvas->legend->removeItem(canvas->legend->itemWithPlottable(graph));
            canvas->legend->addItem(new QCPPlottableLegendItem(canvas->legend, graph));
        }
        canvas->replot(QCustomPlot::rpImmediateRefresh);
        QCOMPARE(canvas->legend->outerRect(), legend);
        QCOMPARE(ours, canvas->grab(legend).toImage());
    }

    // An axis's lines stored into the frame's pixels are the library's own:
    // on all four sides, scrolled, set off from the plot, with ticks reaching
    // out, reversed, under a clip through them, and where the library draws
    // them itself (antialiased).
    void axesLookAsTheLibrarys() {
        const struct {
            const char* name;
            QSize size;
            QCPRange x, y;
            int offset, tickOut;
            bool reversed, antialiased;
            QRect clip;
        } cases[] = {
            {"as it starts", {500, 300}, {0.0, 10.0}, {0.0, 100.0}, 0, 0, false, false, {}},
            {"scrolled, an odd size",
             {333, 211},
             {0.37, 10.37},
             {5.5, 95.25},
             0,
             0,
             false,
             false,
             {}},
            {"set off, ticks out",
             {420, 260},
             {0.37, 10.37},
             {-20.0, 80.0},
             3,
             4,
             false,
             false,
             {}},
            {"reversed", {420, 260}, {0.37, 10.37}, {-20.0, 80.0}, 0, 2, true, false, {}},
            {"clipped",
             {500, 300},
             {0.37, 10.37},
             {0.0, 100.0},
             0,
             3,
             false,
             false,
             {30, 200, 300, 90}},
            {"antialiased", {420, 260}, {0.37, 10.37}, {0.0, 100.0}, 0, 0, false, true, {}},
        };
        for (const auto& c : cases) {
            QCustomPlot ours, library;
            for (QCPAxis* axis : ours.axisRect()->axes()) PlotAxisPainter::Install(axis);
            const auto set = [&](QCPAxis& axis) {
                axis.setTickLabels(true);
                axis.setRange(axis.orientation() == Qt::Horizontal ? c.x : c.y);
                axis.setRangeReversed(c.reversed);
                axis.setOffset(c.offset);
                axis.setTickLengthOut(c.tickOut);
                axis.setSubTickLengthOut(c.tickOut / 2);
                axis.setAntialiased(c.antialiased);
                axis.grid()->setVisible(false);
            };
            QVERIFY2(
                AxesPicture(ours, c.size, set, c.clip) == AxesPicture(library, c.size, set, c.clip),
                c.name);
        }
    }

    // The axes' titles, laid out once, are drawn where and as the library
    // draws them, and a click finds them where it finds the library's: after
    // tick texts outside, inside or none, with ticks reaching out, set off,
    // longer than their axis, turned along the upright axes, antialiased;
    // a title over two lines is left to the library.
    void axisTitlesLookAsTheLibrarys() {
        const struct {
            const char* name;
            QSize size;
            QString title;
            bool tickTexts, inside;
            int offset, tickOut;
            bool antialiased;
        } cases[] = {
            {"as it starts", {500, 300}, " axis", true, false, 0, 0, false},
            {"odd size, set off, ticks out", {333, 211}, " [rpm]", true, false, 3, 4, false},
            {"ticks reaching in only", {420, 260}, " (%)", true, false, 0, -3, false},
            {"no tick texts", {420, 260}, " axis", false, false, 0, 2, false},
            {"tick texts inside", {420, 260}, " axis", true, true, 0, 2, false},
            {"longer than the axis",
             {260, 180},
             QString(" title").repeated(12),
             true,
             false,
             0,
             0,
             false},
            {"over two lines", {420, 260}, " axis\nsecond line", true, false, 0, 0, false},
            {"antialiased", {420, 260}, " 속도", true, false, 0, 0, true},
        };
        const auto side = [](QCPAxis::AxisType type) {
            return QString(type == QCPAxis::atLeft    ? "left"
                           : type == QCPAxis::atRight ? "right"
                           : type == QCPAxis::atTop   ? "top"
                                                      : "bottom");
        };
        for (const auto& c : cases) {
            QCustomPlot ours, library;
            for (QCPAxis* axis : ours.axisRect()->axes()) PlotAxisPainter::Install(axis);
            const auto set = [&](QCPAxis& axis) {
                axis.setTickLabels(c.tickTexts);
                axis.setTickLabelSide(c.inside ? QCPAxis::lsInside : QCPAxis::lsOutside);
                axis.setRange(0.37, 10.37);
                axis.setOffset(c.offset);
                axis.setTickLengthOut(c.tickOut);
                axis.setSubTickLengthOut(c.tickOut / 2);
                axis.setAntialiased(c.antialiased);
                axis.setLabel(side(axis.axisType()) + c.title);
            };
            QVERIFY2(AxesPicture(ours, c.size, set) == AxesPicture(library, c.size, set), c.name);
            for (int y = 0; y < c.size.height(); ++y) {
                for (int x = 0; x < c.size.width(); ++x) {
                    for (int a = 0; a < 4; ++a) {
                        const QPointF at(x, y);
                        if (ours.axisRect()->axes()[a]->getPartAt(at) !=
                            library.axisRect()->axes()[a]->getPartAt(at))
                            QFAIL(qPrintable(QString("%1: the axes' parts differ at %2, %3")
                                                 .arg(c.name)
                                                 .arg(x)
                                                 .arg(y)));
                    }
                }
            }
        }
    }

    // The grid's dots stored into the frame's pixels are the library's own
    // grid: scrolled to fractions of a pixel, on odd sizes, with zero lines,
    // under a clip that cuts through it, and where the library draws the grid
    // itself (antialiased).
    void gridLooksAsTheLibrarys() {
        const struct {
            const char* name;
            QSize size;
            QCPRange x, y;
            bool antialiased;
            QRect clip;
        } cases[] = {
            {"as it starts", {500, 300}, {0.0, 10.0}, {0.0, 100.0}, false, {}},
            {"scrolled, an odd size", {333, 211}, {0.37, 10.37}, {5.5, 95.25}, false, {}},
            {"dense ticks", {900, 160}, {123.456, 123.556}, {-3e-4, -1e-4}, false, {}},
            {"zero lines", {500, 300}, {-5.0, 5.0}, {-20.0, 80.0}, false, {}},
            {"clipped", {500, 300}, {0.37, 10.37}, {0.0, 100.0}, false, {150, 40, 201, 120}},
            {"antialiased", {420, 260}, {0.37, 10.37}, {0.0, 100.0}, true, {}},
        };
        for (const auto& c : cases) {
            Plot plot;
            plot.AddChannel("speed");
            auto* canvas = plot.findChild<QCustomPlot*>();
            canvas->xAxis->setRange(c.x);
            canvas->yAxis->setRange(c.y);
            canvas->yAxis2->grid()->setVisible(true);
            canvas->yAxis2->setRange(c.y);
            for (QCPAxis* axis : canvas->axisRect()->axes())
                axis->grid()->setAntialiased(c.antialiased);
            const auto picture = [&] {
                QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::white);
                QCPPainter painter(&image);
                if (!c.clip.isNull()) painter.paintEngine()->setSystemClip(QRegion(c.clip));
                canvas->toPainter(&painter, c.size.width(), c.size.height());
                return image;
            };
            const QImage ours = picture();
            canvas->layer(kLibraryGridLayer)->setVisible(true);
            for (auto* grid : canvas->findChildren<PlotGrid*>()) grid->setVisible(false);
            QVERIFY2(ours == picture(), c.name);
        }
    }

    // The title lays its text out once and draws what the library's own
    // title draws: on one line, with the text changed, on a narrow plot
    // where it wraps, over two lines, and where it does not fit.
    void titleLooksAsTheLibrarys() {
        const struct {
            const char* name;
            QString text;
            QSize size;
        } cases[] = {
            {"one line", "Monitoring", {500, 30}},
            {"a space, an odd width", "Speed feedback", {333, 31}},
            {"wrapped", "Speed feedback and a much longer torque command", {160, 60}},
            {"a blank at the end", "Torque ", {400, 30}},
            {"two lines", "Speed\nTorque", {500, 60}},
            {"too low", "Monitoring", {500, 9}},
        };
        QCustomPlot canvas;
        const QFont font(canvas.font().family(), 10, QFont::Bold);
        PlotTitle title(&canvas, font);
        QCPTextElement library(&canvas, QString(), font);
        for (const auto& c : cases) {
            for (QCPTextElement* element : {static_cast<QCPTextElement*>(&title), &library}) {
                element->setText(c.text);
                element->setOuterRect(QRect(QPoint(3, 2), c.size));
            }
            for (int flags : {int(Qt::AlignCenter), Qt::AlignCenter | Qt::TextWordWrap}) {
                title.setTextFlags(flags);
                library.setTextFlags(flags);
                for (bool antialiased : {true, false}) {
                    const QImage ours = DrawnAlone(title, antialiased);
                    QVERIFY2(ours == DrawnAlone(title, antialiased), c.name);
                    QVERIFY2(ours == DrawnAlone(library, antialiased), c.name);
                }
            }
        }
    }

    // The title keeps its measured size, but not past a change of its text,
    // font or margins: it always asks for what the library's element would.
    void titleSizeFollowsItsTextFontAndMargins() {
        Plot plot;
        plot.resize(500, 300);
        plot.show();
        auto* canvas = plot.findChild<QCustomPlot*>();
        auto* title = qobject_cast<QCPTextElement*>(canvas->plotLayout()->element(0, 0));
        QVERIFY(title);
        QCPTextElement library(canvas);
        const auto sameAsLibrary = [&] {
            library.setText(title->text());
            library.setFont(title->font());
            library.setMargins(title->margins());
            // The layout asks through the base class.
            const QCPLayoutElement *ours = title, *theirs = &library;
            return ours->minimumOuterSizeHint() == theirs->minimumOuterSizeHint() &&
                   ours->maximumOuterSizeHint() == theirs->maximumOuterSizeHint();
        };
        QVERIFY(sameAsLibrary());
        plot.SetTitle("Speed feedback");
        plot.DrawNow();
        QVERIFY(sameAsLibrary());
        plot.SetTitle("Speed feedback and a much longer torque command");
        QVERIFY(sameAsLibrary());
        QFont larger = title->font();
        larger.setPointSize(larger.pointSize() * 2);
        title->setFont(larger);
        QVERIFY(sameAsLibrary());
        title->setMargins(QMargins(9, 9, 9, 9));
        QVERIFY(sameAsLibrary());
    }
};

QTEST_MAIN(PlotLineTest)
#include "PlotLineTest.moc"
