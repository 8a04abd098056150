#pragma once
// A channel's entries reduced to what a one-pixel line can show of them: for
// each pixel column its first, last, lowest and highest value, kept across
// frames. Columns are aligned to absolute x, so a view that scrolls with the
// stream reuses every column but the newest; a change of the column width,
// a clear or an entry put before the end builds them again.

#include <QtGlobal>
#include <deque>

class PlotHistory;

class PlotColumns {
  public:
    struct Column {
        qint64 index;        // floor(x / width)
        quint64 firstEntry;  // the history's number of its first entry
        double first, last;  // values in x order
        double low, high;
        int count;
        bool joined;  // the line comes from the column before (no gap between)
    };

    // Brings the columns of `width` x units up to date with what `history`
    // holds from the entry before `lower` to the one after `upper`.
    void Update(const PlotHistory& history, double width, double lower, double upper);
    const std::deque<Column>& Columns() const { return columns_; }
    double Width() const { return width_; }  // of the columns kept (x units)

  private:
    void Restart(double width, quint64 revision, quint64 from);
    void Add(double x, double y, quint64 entry);

    std::deque<Column> columns_;
    double width_ = 0.0;
    quint64 revision_ = 0;
    quint64 from_ = 0;     // the first entry the columns stand for
    quint64 next_ = 0;     // the first entry not yet added
    bool broken_ = false;  // a gap came after the last column's last value
};
