#pragma once
// One plot channel's points, bounded: at most Limit() points are held and the
// oldest (smallest x) go first, so a day-long stream holds flat memory. A gap
// is kept as an entry with a NaN value, which breaks the drawn line; gaps are
// not points. Values that are not finite never get in.

#include <QSharedPointer>
#include <QVector>

#include "qcustomplot.h"

class PlotHistory {
  public:
    static constexpr int kDefaultLimit = 600000;  // 10 minutes at 1 kHz

    explicit PlotHistory(int limit = kDefaultLimit);

    void Append(double x, double y);
    // Points whose x or y is not finite are skipped; the lengths must match
    // (the extra values of the longer list are ignored).
    void Append(const QVector<double>& xs, const QVector<double>& ys);
    void AppendGap(double x);
    void Clear();

    void SetLimit(int points);  // at least 1; trims at once
    int Limit() const { return limit_; }
    int PointCount() const;
    int GapCount() const { return gaps_; }
    bool IsEmpty() const;
    // The largest x held (points and gaps), or NaN when empty.
    double LastX() const;

    // The container the drawn graph shares.
    QSharedPointer<QCPGraphDataContainer> Data() const;

    // How the entries changed, for drawings that keep what they worked out
    // from them: entries added after the last one are numbered in order (the
    // first held has number `removed`); anything else (an entry put before
    // the end, a clear) starts a new revision and the numbering again.
    struct Tally {
        quint64 revision = 0;
        quint64 appended = 0;  // the number the next entry at the end gets
        quint64 removed = 0;   // entries trimmed from the front
    };
    const Tally& Changes() const { return tally_; }

  private:
    class Container;
    void Trim();
    void NoteAdded(int count, bool atEnd);

    QSharedPointer<Container> data_;
    int limit_;
    int gaps_ = 0;
    Tally tally_;
};
