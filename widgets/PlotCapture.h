#pragma once
// Capture files: a plot's channels with their titles, axes and points, and
// what made them, kept so an engineer can open a recording later beside live
// data and see what changed between the two.
//
// Format, version 2.0: UTF-8 text, one record a line, fields separated by
// commas and quoted like CSV where they need it; LF or CRLF line ends.
//
//   VRX5 plot capture,2.0           magic and format version MAJOR.MINOR
//   title,<plot title>
//   program,<program and version>   "VRX5 Application 1.20"
//   saved,<date and time>           ISO 8601, local time
//   motor,<motor type>              as last read from the drive; empty: not read
//   firmware,<firmware version>     as last read; empty: not read
//   axis,<axis>
//   setting,<name>,<value>          the window's settings, one line each, in words
//   parameters,<date and time read>,<count>   empty time: not read (count 0)
//   parameter,<address>,<value>     count lines: the drive's set as last read
//   channel,<Y-Axis 1|Y-Axis 2>,<channel title>      one line a channel, in order
//   points,<number of point lines that follow>
//   <channel>,<x>,<y>               channel index from 0; y empty for a gap
//   end
//
// Version 1 ("VRX5 plot capture,1") has the same records without program ..
// parameter, and still loads (with an empty context). Numbers are written with
// a decimal point, as the shortest text that reads back to the same double.
// Point lines of a channel are in x order. A reader skips records it does not
// know in a file of a newer minor version, and refuses a newer major version,
// a file without the "end" line (truncated), a count that does not match, and
// anything over the limits below.

#include <QIODevice>
#include <QString>

#include "widgets/CaptureContext.h"
#include "widgets/PlotSeries.h"

struct PlotCapture {
    QString title;
    PlotSeriesList channels;
    CaptureContext context;  // empty for a version 1 file
};

struct PlotCaptureLimits {
    qint64 maxFileBytes = 256LL << 20;
    int maxChannels = 64;
    qint64 maxPoints = 16'000'000;  // point lines, gaps included
    int maxLineBytes = 4096;
    int maxSettings = 256;
    int maxParameters = 1024;
};

inline constexpr int kPlotCaptureVersion = 2;  // major
inline constexpr int kPlotCaptureMinor = 0;

bool WritePlotCapture(QIODevice& out, const PlotCapture& capture);
// Writes the file completely or not at all; empty when done, else the reason.
QString SavePlotCapture(const QString& path, const PlotCapture& capture);

// Empty when read into `capture`; otherwise a message for the user, and
// `capture` is left as it was.
QString ReadPlotCapture(QIODevice& in, PlotCapture& capture, const PlotCaptureLimits& limits = {});
QString LoadPlotCapture(const QString& path, PlotCapture& capture,
                        const PlotCaptureLimits& limits = {});
