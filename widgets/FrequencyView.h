#pragma once
// A channel's amplitude spectrum beside the plot it came from: the samples
// taken when it opened (a snapshot: the live plot keeps running), a choice of
// channel, window and scale, the spectrum in a plot of its own with the same
// scope tools, the period it used, and the five largest peaks.

#include <QString>
#include <QWidget>
#include <vector>

#include "widgets/FrequencyMath.h"

class Plot;
class QComboBox;
class QLabel;
class QTableWidget;

class FrequencyView : public QWidget {
    Q_OBJECT
  public:
    // One channel's samples in the range the spectrum is taken over.
    struct Source {
        QString title;
        std::vector<double> x, y;
    };

    // `computed`: the chosen channel's spectrum with a Hann window, already
    // taken by the caller to see whether there is one.
    FrequencyView(std::vector<Source> sources, double period, int channel, FftResult computed,
                  QWidget* parent);

    void SetChannel(int channel);
    void SetWindow(FftWindow window);
    void SetDecibels(bool decibels);
    const FftResult& Result() const { return result_; }
    Plot* AmplitudePlot() const { return plot_; }

  private:
    void BuildUi();
    void Recompute();
    void ShowResult();
    void DrawAmplitudes();
    void ShowPeaks();

    std::vector<Source> sources_;
    double period_;
    int channel_;
    FftWindow window_ = FftWindow::Hann;
    bool decibels_ = false;
    FftResult result_;

    QComboBox* channels_ = nullptr;
    QComboBox* windows_ = nullptr;
    QComboBox* scales_ = nullptr;
    QLabel* summary_ = nullptr;
    Plot* plot_ = nullptr;
    QTableWidget* peaks_ = nullptr;
};
